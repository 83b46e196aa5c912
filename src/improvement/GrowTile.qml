import QtQuick
import QtQuick.Layouts
import Brimlow.Kit

// One tile of the hub's "Grow" grid: a symbol chip (and an optional badge), a title and a
// detail line of at most two lines, in a card at least 128 high.
GlowButton {
    id: tile
    property string icon
    property color color: Theme.accent
    property string title
    property string detail
    property string badge

    radius: 18
    Layout.fillWidth: true
    Layout.preferredWidth: 1
    Layout.fillHeight: true
    implicitHeight: body.implicitHeight

    Card {
        id: body
        padding: 14
        radius: 18
        implicitHeight: Math.max(128, implicitContentHeight + topPadding + bottomPadding)

        ColumnLayout {
            spacing: 10
            RowLayout {
                Layout.fillWidth: true
                IconChip {
                    Layout.alignment: Qt.AlignTop
                    systemName: tile.icon
                    color: tile.color
                    size: 40
                }
                Item { Layout.fillWidth: true }
                Rectangle {
                    objectName: "tileBadge"
                    Layout.alignment: Qt.AlignTop
                    visible: tile.badge !== ""
                    implicitWidth: badgeText.implicitWidth + 16
                    implicitHeight: badgeText.implicitHeight + 8
                    radius: height / 2
                    color: Theme.warn
                    Text {
                        id: badgeText
                        anchors.centerIn: parent
                        text: tile.badge
                        textFormat: Text.PlainText
                        color: Theme.bg
                        font.pixelSize: Theme.Tiny
                        font.weight: Font.ExtraBold
                        font.letterSpacing: 0.8
                    }
                }
            }
            Text {
                Layout.fillWidth: true
                text: tile.title
                textFormat: Text.PlainText
                color: Theme.text
                font.pixelSize: Theme.Callout
                font.weight: Font.ExtraBold
                wrapMode: Text.Wrap
            }
            Caption2Text {
                objectName: "tileDetail"
                Layout.fillWidth: true
                text: tile.detail
                textFormat: Text.PlainText
                color: Theme.muted
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            Item { Layout.fillHeight: true }
        }
    }
}
