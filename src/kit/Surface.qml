import QtQuick
import Brimlow.Kit

// The card surface with its hairline border, as cards, fields and tiles draw it.
Rectangle {
    color: Theme.card
    radius: 12
    border.width: 1
    border.color: Theme.line
}
