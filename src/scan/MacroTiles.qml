import QtQuick
import QtQuick.Layouts
import Brimlow.Kit
import Brimlow.Scan

// Four number tiles: kcal, protein, carbs and fat. A value left undefined (or null) is not
// known and shows "–".
RowLayout {
    id: tiles
    property var kcal
    property var protein
    property var carbs
    property var fat

    spacing: 8

    component Tile: Rectangle {
        id: tile
        property var value
        property string unit
        property string title
        property color valueColor
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: column.implicitHeight + 20
        radius: 12
        color: Theme.card2
        Column {
            id: column
            anchors.centerIn: parent
            width: parent.width - 8
            spacing: 2
            Text {
                objectName: "tileValue"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: tile.value === undefined || tile.value === null ? "–" : ScanFmt.fmt(tile.value) + tile.unit
                color: tile.valueColor
                font.pixelSize: Theme.Body
                font.weight: Font.Black
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 12
                maximumLineCount: 1
                textFormat: Text.PlainText
            }
            Caption2Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: tile.title
                color: Theme.muted
                font.weight: Font.DemiBold
            }
        }
    }

    Tile { title: "kcal"; value: tiles.kcal; unit: ""; valueColor: Theme.accent }
    Tile { title: "Protein"; value: tiles.protein; unit: " g"; valueColor: Theme.good }
    Tile { title: "Carbs"; value: tiles.carbs; unit: " g"; valueColor: Theme.warn }
    Tile { title: "Fat"; value: tiles.fat; unit: " g"; valueColor: Qt.rgba(234 / 255, 88 / 255, 12 / 255, 1) }
}
