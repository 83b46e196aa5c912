import QtQuick
import Brimlow.Kit

// The roll flow's round buttons (close, back): a symbol in a small ringed disc.
GlowButton {
    id: button
    property string systemName
    radius: 18

    Rectangle {
        implicitWidth: 36
        implicitHeight: 36
        radius: 18
        color: Theme.card
        border.width: 1
        border.color: Theme.line
        Symbol {
            anchors.centerIn: parent
            name: button.systemName
            size: 14
            color: Theme.muted
            font.weight: Font.Bold
        }
    }
}
