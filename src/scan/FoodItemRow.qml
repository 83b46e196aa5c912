import QtQuick
import QtQuick.Layouts
import Brimlow.Kit
import Brimlow.Scan

// One food of the plate, inside the card's middle: its values, − and + for the grams, and
// removal. The step and remove buttons act at once.
CardPart {
    id: row
    required property FoodItemsModel items
    required property string itemId
    required property string name
    required property string line
    required property string warning
    required property string amount
    // One removal at a time: the rows below move up under the pointer.
    property DeleteGate deleteGate: null

    objectName: "foodItemRow"
    height: box.height + 10

    Rectangle {
        id: box
        x: 14
        width: parent.width - 28
        height: content.implicitHeight + 20
        radius: 12
        color: Theme.card2

        RowLayout {
            id: content
            x: 10
            y: 10
            width: parent.width - 20
            spacing: 8

            Column {
                Layout.fillWidth: true
                spacing: 3
                SubheadlineText {
                    width: parent.width
                    text: row.name
                    textFormat: Text.PlainText
                    color: Theme.text
                    font.weight: Font.Bold
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
                CaptionText {
                    objectName: "itemLine"
                    width: parent.width
                    // Wraps only after a " · ": each pair ("P 12", "C 0") stays on one line.
                    text: row.line.split(" · ").map(part => part.replace(/ /g, "\u00a0")).join("\u00a0· ")
                    color: Theme.muted
                    wrapMode: Text.Wrap
                }
                Caption2Text {
                    visible: row.warning !== ""
                    width: parent.width
                    text: row.warning
                    color: Theme.warn
                    wrapMode: Text.Wrap
                }
            }

            Item { Layout.minimumWidth: 4; Layout.preferredWidth: 4 }

            StepButton {
                objectName: "stepMinus"
                symbol: "minus"
                onTapped: row.items.change(row.itemId, -1)
            }
            Text {
                objectName: "itemAmount"
                Layout.minimumWidth: 54
                horizontalAlignment: Text.AlignHCenter
                text: row.amount
                color: Theme.text
                font.pixelSize: Theme.LargeFootnote
                font.weight: Font.Black
            }
            StepButton {
                objectName: "stepPlus"
                symbol: "plus"
                onTapped: row.items.change(row.itemId, 1)
            }
            Item {
                objectName: "removeItem"
                implicitWidth: 28
                implicitHeight: 28
                Symbol {
                    anchors.centerIn: parent
                    name: "xmark"
                    size: 12
                    color: Theme.muted
                    font.weight: Font.Bold
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: {
                        if (!row.deleteGate || row.deleteGate.pass())
                            row.items.remove(row.itemId)
                    }
                }
            }
        }
    }

    component StepButton: Rectangle {
        property string symbol
        signal tapped()
        implicitWidth: 30
        implicitHeight: 30
        radius: 15
        color: Theme.accent
        Symbol {
            anchors.centerIn: parent
            name: parent.symbol
            size: 13
            color: "white"
            font.weight: Font.Bold
        }
        MouseArea {
            anchors.fill: parent
            onClicked: parent.tapped()
        }
    }
}
