import QtQuick
import Brimlow.Kit

// A capsule tag in upper case: text in `color` on the same colour at 0.15.
Item {
    id: badge
    property string text
    property color color: Theme.accent
    implicitWidth: caption.implicitWidth + 14
    implicitHeight: caption.implicitHeight + 6

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: badge.color
        opacity: 0.15
    }
    Text {
        id: caption
        anchors.centerIn: parent
        text: badge.text
        color: badge.color
        font.pixelSize: Theme.Tiny
        font.weight: Font.ExtraBold
        font.letterSpacing: 0.5
        font.capitalization: Font.AllUppercase
        textFormat: Text.PlainText
    }
}
