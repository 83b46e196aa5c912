import QtQuick
import QtQuick.Layouts
import Brimlow.Kit
import Brimlow.Gym

// Recent workouts, newest first, under their total minutes; a card says so while there are none.
ColumnLayout {
    id: block
    required property HomeGymModel model

    spacing: 10
    SectionLabel { objectName: "historyLabel"; text: block.model.historyLabel }
    Card {
        objectName: "historyEmpty"
        visible: block.model.history.count === 0
        padding: 14
        radius: 14
        FootnoteText {
            text: "Finish a workout and it shows up here."
            color: Theme.muted
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
    }
    Repeater {
        objectName: "historyRows"
        model: block.model.history
        Card {
            id: logRow
            required property var modelData
            padding: 10
            radius: 14
            RowLayout {
                spacing: 12
                Chip {
                    text: logRow.modelData.code
                    color: GymCatalog.levelColor(logRow.modelData.level)
                    size: 30
                }
                ColumnLayout {
                    spacing: 1
                    Layout.fillWidth: true
                    Text {
                        text: logRow.modelData.name
                        color: Theme.text
                        font.pixelSize: Theme.LargeFootnote
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                        Layout.fillWidth: true
                    }
                    Caption2Text {
                        text: logRow.modelData.subtitle
                        color: Theme.muted
                        textFormat: Text.PlainText
                    }
                }
                Symbol { name: "checkmark.circle.fill"; color: Theme.good }
            }
        }
    }
}
