import QtQuick
import Brimlow.Kit

// The look of any button without a style of its own: its label in the accent colour, or in
// Theme.bad when `destructive`; dimmed to 0.4 while disabled.
FeedbackButton {
    id: button
    // Items declared inside lay over the label; assign contentItem to replace the label.
    default property alias decorations: button.extras
    property bool destructive: false
    radius: 10
    glowColor: Theme.accent
    textColor: destructive ? Theme.bad : Theme.accent
    disabledOpacity: 0.4
}
