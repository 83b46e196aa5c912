import QtQuick
import QtQuick.Layouts
import Brimlow.Kit

// The white button on gradient cards, with violet bold text.
FeedbackButton {
    id: button
    // Items declared inside lay over the label; assign contentItem to replace the label.
    default property alias decorations: button.extras
    radius: 12
    glowColor: "white"
    rippleColor: Theme.accent
    textColor: Theme.accent2
    fontSize: Theme.Subheadline
    fontWeight: Font.Bold
    implicitHeight: 46
    Layout.fillWidth: true
    leftPadding: 16
    rightPadding: 16
    background: Rectangle {
        color: "white"
        radius: 12
    }
}
