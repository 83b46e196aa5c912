import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Brimlow.Kit

// Covers the form while a check runs: nothing underneath can be touched.
Item {
    id: overlay
    property string stageTitle
    property string problemText

    Rectangle { anchors.fill: parent; color: "black"; opacity: 0.55 }
    TouchShield { modal: true }

    Rectangle {
        anchors.centerIn: parent
        width: Math.min(320, overlay.width - 40)
        height: box.implicitHeight + 48
        radius: 20
        color: Theme.card
        border.width: 1
        border.color: Theme.line
        ColumnLayout {
            id: box
            x: 24
            y: 24
            width: parent.width - 48
            spacing: 14
            BusyIndicator {
                Layout.alignment: Qt.AlignHCenter
                Layout.bottomMargin: 4
                implicitWidth: 48
                implicitHeight: 48
                running: overlay.visible
                palette.dark: Theme.accent
            }
            Text {
                objectName: "stageTitle"
                Layout.fillWidth: true
                text: overlay.stageTitle
                color: Theme.text
                font.pixelSize: Theme.Headline
                font.weight: Font.ExtraBold
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            // The question names the problem in a few lines at most, so the box stays on
            // screen however long the problem is.
            Column {
                Layout.fillWidth: true
                FootnoteText {
                    objectName: "stageQuestion"
                    width: parent.width
                    text: "Does it really show \"" + overlay.problemText + "\"?"
                    textFormat: Text.PlainText
                    color: Theme.muted
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    maximumLineCount: 4
                    elide: Text.ElideRight
                }
                FootnoteText {
                    width: parent.width
                    text: "The AI looks at every photo carefully. This takes about a minute, keep the app open."
                    textFormat: Text.PlainText
                    color: Theme.muted
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                }
            }
        }
    }
}
