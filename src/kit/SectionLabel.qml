import QtQuick
import Brimlow.Kit

// The upper-case caption above a group.
Text {
    color: Theme.muted
    font.pixelSize: 12
    font.weight: Font.Bold
    font.letterSpacing: 0.6
    font.capitalization: Font.AllUppercase
    textFormat: Text.PlainText
}
