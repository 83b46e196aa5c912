import QtQuick
import Brimlow.Kit

// A system-symbol name drawn from the icon font. `size` is the point size of the text the
// symbol stands beside; an unknown name draws nothing and takes no space.
Text {
    id: symbol
    property string name
    property real size: Theme.Body
    readonly property bool known: text !== ""

    text: Symbols.glyph(name)
    font.family: Symbols.fontFamily
    font.pixelSize: Symbols.pixelSize(size)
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
