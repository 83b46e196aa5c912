import QtQuick
import QtQuick.Layouts
import Brimlow.Kit
import Brimlow.Goals

// The small card on the problems tab that reopens today's message.
GlowButton {
    id: card
    // Called when the card is tapped.
    signal open()

    radius: 14
    Layout.fillWidth: true
    onClicked: card.open()

    Card {
        padding: 12
        radius: 14
        RowLayout {
            spacing: 12
            Rectangle {
                implicitWidth: 34
                implicitHeight: 34
                radius: 10
                color: "black"
                border.color: Theme.line
                border.width: 1
                Symbol {
                    anchors.centerIn: parent
                    name: "quote.opening"
                    size: 16
                    font.weight: Font.Bold
                    color: "white"
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                CaptionText {
                    text: "Today's message"
                    color: Theme.muted
                    font.weight: Font.DemiBold
                    textFormat: Text.PlainText
                }
                Text {
                    objectName: "cardMessage"
                    Layout.fillWidth: true
                    // Read again whenever the app comes back to the front: the day may have changed.
                    // (Qt 6.4's qmllint knows Qt.application only as QtQml's, which has no state.)
                    text: { Qt.application.state; return DailyMessages.todayAsParagraph() } // qmllint disable type
                    color: Theme.text
                    font.pixelSize: Theme.LargeFootnote
                    font.weight: Font.Bold
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                }
            }
            Symbol {
                name: "chevron.right"
                size: 12
                font.weight: Font.Bold
                color: Theme.muted
            }
        }
    }
}
