import QtQuick
import QtQuick.Layouts
import Brimlow.Kit

// The main call to action: white bold text on the accent gradient, full width, 52 high.
FeedbackButton {
    id: button
    // Items declared inside lay over the label; assign contentItem to replace the label.
    default property alias decorations: button.extras
    radius: 14
    glowColor: Theme.accent2
    rippleColor: "white"
    textColor: "white"
    fontSize: Theme.Callout
    fontWeight: Font.Bold
    disabledOpacity: 0.45
    implicitHeight: 52
    Layout.fillWidth: true
    leftPadding: 16
    rightPadding: 16
    background: GradientRect { radius: 14 }
}
