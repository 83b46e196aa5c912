import QtQuick
import Brimlow.Kit

// The home gym header's chip: a bolt and the number of workouts this week.
Surface {
    id: chip
    objectName: "weekChip"
    required property int count

    radius: 12
    implicitWidth: weekRow.implicitWidth + 20
    implicitHeight: 36
    Row {
        id: weekRow
        anchors.centerIn: parent
        spacing: 5
        Symbol { name: "bolt.fill"; color: Theme.accent; size: 14; anchors.verticalCenter: parent.verticalCenter }
        Text {
            objectName: "weekCount"
            text: chip.count
            color: Theme.text
            font.pixelSize: Theme.LargeFootnote
            font.weight: Font.Black
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
