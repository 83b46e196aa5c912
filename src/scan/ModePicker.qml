import QtQuick
import Brimlow.Kit
import Brimlow.Scan

// "What are you scanning?": two segments, the package or the plate.
Rectangle {
    id: picker
    property int mode
    signal picked(int mode)

    objectName: "modePicker"
    Accessible.name: "What are you scanning?"
    implicitHeight: 34
    radius: 9
    color: Theme.card2

    Rectangle {
        x: 2 + (picker.mode === FoodScanModel.Food ? (picker.width - 4) / 2 : 0)
        y: 2
        width: (picker.width - 4) / 2
        height: picker.height - 4
        radius: 7
        color: Theme.line
        Behavior on x { NumberAnimation { duration: 150; easing.type: Easing.OutCubic } }
    }

    Row {
        anchors.fill: parent
        Repeater {
            model: [{ title: "Barcode / label", mode: FoodScanModel.Label, name: "modeLabel" },
                    { title: "Photo of food", mode: FoodScanModel.Food, name: "modeFood" }]
            delegate: Item {
                required property var modelData
                objectName: modelData.name
                width: picker.width / 2
                height: picker.height
                FootnoteText {
                    anchors.centerIn: parent
                    text: parent.modelData.title
                    color: Theme.text
                    font.weight: picker.mode === parent.modelData.mode ? Font.DemiBold : Font.Normal
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: if (picker.mode !== parent.modelData.mode) picker.picked(parent.modelData.mode)
                }
            }
        }
    }
}
