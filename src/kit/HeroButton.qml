import QtQuick
import QtQuick.Layouts
import Brimlow.Kit

// The white button on gradient cards, with violet bold text.
FeedbackButton {
    radius: 12
    glowColor: "white"
    rippleColor: Theme.accent
    textColor: Theme.accent2
    fontSize: 15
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
