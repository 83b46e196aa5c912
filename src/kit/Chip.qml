import QtQuick
import Brimlow.Kit

// A square chip with one or two letters: a section's initials on its colour.
Rectangle {
    id: chip
    property string text
    property real size: 40
    width: size
    height: size
    radius: 0.28 * size
    color: Theme.chipColor(0)

    Text {
        anchors.centerIn: parent
        text: chip.text
        color: "white"
        font.pixelSize: Math.round(0.34 * chip.size)  // pixel sizes are whole numbers
        font.weight: Font.ExtraBold
        textFormat: Text.PlainText
    }
}
