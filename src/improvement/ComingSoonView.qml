import QtQuick
import QtQuick.Layouts
import Qt5Compat.GraphicalEffects
import Brimlow.Kit

// A page announcing a feature that is not there yet: a large symbol tile, "COMING SOON",
// the title and a message, about a third of the way down, under a navigation bar with the
// title and the way back. It has no other buttons.
Rectangle {
    id: page
    objectName: "comingSoonView"
    property string icon
    property string title
    property string message
    property bool showBack: true
    signal back()
    color: Theme.bg

    NavBar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        title: page.title
        showBack: page.showBack
        onBack: page.back()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: bar.height
        spacing: 18

        Item { Layout.fillHeight: true; Layout.preferredHeight: 1 }

        Item {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 96
            implicitHeight: 96
            RectangularGlow {
                anchors.fill: tile
                glowRadius: 12
                spread: 0
                cornerRadius: tile.radius + glowRadius
                color: Qt.rgba(Theme.accent2.r, Theme.accent2.g, Theme.accent2.b, 0.45)
            }
            GradientRect {
                id: tile
                anchors.fill: parent
                radius: 28
                Symbol {
                    anchors.centerIn: parent
                    name: page.icon
                    size: 40
                    color: "white"
                    font.weight: Font.DemiBold
                }
            }
        }
        FootnoteText {
            Layout.alignment: Qt.AlignHCenter
            text: "COMING SOON"
            textFormat: Text.PlainText
            color: Theme.warn
            font.weight: Font.ExtraBold
            font.letterSpacing: 2
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: page.width - 32
            text: page.title
            textFormat: Text.PlainText
            color: Theme.text
            font.pixelSize: Theme.LargeTitle
            font.weight: Font.ExtraBold
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
        SubheadlineText {
            Layout.fillWidth: true
            Layout.leftMargin: 30
            Layout.rightMargin: 30
            text: page.message
            textFormat: Text.PlainText
            color: Theme.muted
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }

        Item { Layout.fillHeight: true; Layout.preferredHeight: 1 }
        Item { Layout.fillHeight: true; Layout.preferredHeight: 1 }
    }
}
