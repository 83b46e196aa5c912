import QtQuick
import Brimlow.Kit

// A flame with the number of streak days, on a card tile 36 high.
Surface {
    id: badge
    property int days: 0
    implicitWidth: row.implicitWidth + 20
    implicitHeight: 36
    height: 36

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 5
        Symbol {
            name: "flame.fill"
            size: 17
            color: Theme.orange
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            text: String(badge.days)
            color: Theme.text
            font.pixelSize: Theme.LargeFootnote
            font.weight: Font.ExtraBold
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
