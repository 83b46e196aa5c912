import QtQuick
import Brimlow.Kit

// One horizontal slice of a card that runs over several list rows: the top slice has the
// card's upper corners, the bottom slice its lower ones, the middle ones only its sides.
Item {
    id: part
    property bool upper: false
    property bool lower: false
    property real radius: 14
    clip: true
    Rectangle {
        y: part.upper ? 0 : -2 * part.radius
        width: part.width
        height: part.height + (part.upper ? 0 : 2 * part.radius) + (part.lower ? 0 : 2 * part.radius)
        radius: part.radius
        color: Theme.card
        border.color: Theme.line
        border.width: 1
    }
}
