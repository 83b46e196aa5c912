import QtQuick
import Brimlow.Kit

// A square chip with a white symbol.
Rectangle {
    id: chip
    property string systemName
    property real size: 40
    width: size
    height: size
    radius: 0.28 * size
    color: Theme.accent

    Symbol {
        anchors.centerIn: parent
        name: chip.systemName
        size: 0.42 * chip.size
        color: "white"
    }
}
