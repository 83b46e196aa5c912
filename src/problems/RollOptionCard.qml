import QtQuick
import QtQuick.Layouts
import Brimlow.Kit

// One choice of the roll menu: a coloured symbol tile, a title over a subtitle, a chevron.
GlowButton {
    id: option
    property string systemName
    property string title
    property string subtitle
    property color tint: Theme.accent
    radius: 18
    disabledOpacity: 0.4
    Layout.fillWidth: true

    Card {
        padding: 16
        radius: 18
        RowLayout {
            spacing: 14
            Rectangle {
                Layout.preferredWidth: 52
                Layout.preferredHeight: 52
                radius: 14
                color: option.tint
                Symbol {
                    anchors.centerIn: parent
                    name: option.systemName
                    size: 22
                    color: "white"
                    font.weight: Font.Bold
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 3
                Text {
                    Layout.fillWidth: true
                    text: option.title
                    color: Theme.text
                    font.pixelSize: Theme.Headline
                    font.weight: Font.ExtraBold
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                }
                FootnoteText {
                    objectName: "subtitle"
                    Layout.fillWidth: true
                    text: option.subtitle
                    color: Theme.muted
                    wrapMode: Text.Wrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                }
            }
            Symbol {
                name: "chevron.right"
                size: 14
                color: Theme.muted
                font.weight: Font.Bold
            }
        }
    }
}
