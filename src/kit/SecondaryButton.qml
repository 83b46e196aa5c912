import QtQuick
import QtQuick.Layouts
import Brimlow.Kit

// A quieter full-width button on a card surface; `textColor` colours its label.
FeedbackButton {
    id: button
    // Items declared inside lay over the label; assign contentItem to replace the label.
    default property alias decorations: button.extras
    radius: 12
    glowColor: Theme.accent
    textColor: Theme.text
    fontSize: Theme.Subheadline
    fontWeight: Font.DemiBold
    implicitHeight: 48
    Layout.fillWidth: true
    leftPadding: 16
    rightPadding: 16
    background: Surface {}
}
