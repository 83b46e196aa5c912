import QtQuick
import Brimlow.Kit

// The upper-case caption above a group.
CaptionText {
    color: Theme.muted
    font.weight: Font.Bold
    font.letterSpacing: 0.6
    font.capitalization: Font.AllUppercase
    textFormat: Text.PlainText
}
