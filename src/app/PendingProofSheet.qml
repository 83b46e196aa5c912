import QtQuick
import QtQuick.Layouts
import Brimlow.Kit

// Holds the proof sheet's place until it exists: today's pick and a way to close.
Item {
    id: sheet
    required property var pick
    required property QtObject store
    required property QtObject lock
    signal dismiss()

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 20
        spacing: 14
        Text {
            text: "Show proof"
            color: Theme.text
            font.pixelSize: 26
            font.weight: Font.ExtraBold
        }
        Card {
            padding: 14
            Text {
                objectName: "pickText"
                text: sheet.pick && sheet.pick.problemText ? sheet.pick.problemText : ""
                textFormat: Text.PlainText
                color: Theme.text
                font.pixelSize: 17
                font.weight: Font.Bold
                wrapMode: Text.Wrap
            }
        }
        Item { Layout.fillHeight: true }
        SecondaryButton { objectName: "closeSheet"; text: "Close"; onClicked: sheet.dismiss() }
    }
}
