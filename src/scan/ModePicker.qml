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
            // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
            delegate: Item {
                required property var modelData
                objectName: modelData.name
                width: picker.width / 2 // qmllint disable unqualified
                height: picker.height // qmllint disable unqualified
                FootnoteText {
                    anchors.centerIn: parent
                    text: parent.modelData.title
                    color: Theme.text
                    font.weight: picker.mode === parent.modelData.mode ? Font.DemiBold : Font.Normal // qmllint disable unqualified
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: if (picker.mode !== parent.modelData.mode) picker.picked(parent.modelData.mode) // qmllint disable unqualified
                }
            }
        }
    }
}
