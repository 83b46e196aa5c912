import QtQuick
import QtQuick.Layouts
import Brimlow.Kit
import Brimlow.Problems

// The tips for a problem text as a card: numbered tips under "How to fix it", with a
// footnote saying where they came from. The compact form (roll flow) shows at most three
// tips, tighter, and no footnote.
Card {
    id: card
    property string text
    property bool compact: false

    padding: compact ? 12 : 14
    radius: 14

    ColumnLayout {
        spacing: card.compact ? 8 : 12

        ProblemTipsCardModel {
            id: advice
            text: card.text
            compact: card.compact
        }

        RowLayout {
            spacing: 6
            Symbol { name: "lightbulb.fill"; color: Theme.warn; size: 12 }
            SectionLabel { text: "How to fix it" }
        }

        Repeater {
            model: advice.tips
            // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
            RowLayout {
                id: tipRow
                required property int index
                required property string modelData
                Layout.fillWidth: true
                spacing: 10

                GradientRect {
                    Layout.alignment: Qt.AlignTop
                    Layout.preferredWidth: 20
                    Layout.preferredHeight: 20
                    radius: 10
                    Caption2Text {
                        anchors.centerIn: parent
                        text: tipRow.index + 1
                        color: "white"
                        font.weight: Font.ExtraBold
                        textFormat: Text.PlainText
                    }
                }
                Text {
                    Layout.fillWidth: true
                    text: tipRow.modelData
                    color: Theme.text
                    font.pixelSize: card.compact ? Theme.Footnote : Theme.LargeFootnote // qmllint disable unqualified
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                }
            }
        }

        Caption2Text {
            Layout.fillWidth: true
            visible: advice.footnote !== ""
            text: advice.footnote
            color: Theme.muted
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
    }
}
