import QtQuick
import Brimlow.Kit

// A system-symbol name drawn from the icon font. `size` is the point size of the text the
// symbol stands beside; an unknown name draws nothing and takes no space.
Text {
    id: symbol
    property string name
    property real size: 17
    readonly property bool known: text !== ""

    text: Symbols.glyph(name)
    font.family: Symbols.fontFamily
    // The icon glyphs sit in a 24-unit square with 2 units of margin; scaling the em by 1.2
    // makes a glyph about as tall as a capital of the text beside it.
    font.pixelSize: Math.max(1, Math.round(size * 1.2))
    color: Theme.text
    textFormat: Text.PlainText
    verticalAlignment: Text.AlignVCenter
    horizontalAlignment: Text.AlignHCenter
    visible: known
    transform: Scale {
        origin.x: symbol.width / 2
        xScale: Symbols.mirrored(symbol.name) ? -1 : 1
    }
}
