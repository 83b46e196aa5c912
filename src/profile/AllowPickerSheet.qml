import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Brimlow.Kit
import Brimlow.Platform
import Brimlow.Profile

// Picks the always-open apps: the app categories and this desktop's applications, each
// with a check mark. Every tap is written to the lock manager at once; "Done" closes.
Rectangle {
    id: picker
    required property LockState lock
    signal dismiss()
    color: Theme.bg

    AllowPickerModel {
        id: choices
        lock: picker.lock
    }

    NavBar {
        id: bar
        width: parent.width
        z: 1
        title: "Always open"
        BarButton {
            objectName: "allowPickerDone"
            confirm: true
            text: "Done"
            onClicked: picker.dismiss()
        }
    }

    CaptionText {
        id: summary
        objectName: "allowPickerSummary"
        anchors.top: bar.bottom
        x: 16
        width: parent.width - 32
        topPadding: 8
        text: choices.summary
        textFormat: Text.PlainText
        color: Theme.muted
        wrapMode: Text.Wrap
    }

    ListView {
        id: list
        objectName: "allowPickerList"
        anchors.fill: parent
        anchors.topMargin: bar.height + summary.height + 8
        clip: true
        model: choices
        ScrollBar.vertical: ScrollBar {}
        section.property: "kind"
        section.delegate: SectionLabel {
            required property string section
            x: 16
            topPadding: 14
            bottomPadding: 6
            text: section
        }
        // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
        footer: Item { width: list.width; height: 24 } // qmllint disable unqualified
        spacing: 6
        // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
        delegate: Rectangle {
            id: row
            objectName: "allowRow:" + token
            required property int index
            required property string token
            required property string name
            required property string icon
            required property string kind
            required property bool selected
            x: 16
            width: list.width - 32 // qmllint disable unqualified
            height: 48
            color: Theme.card
            border.width: 1
            border.color: Theme.line
            radius: 12
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 14
                anchors.rightMargin: 14
                spacing: 12
                // An application shows its icon as the desktop does; one without an icon
                // (or that is gone) shows its first letter.
                Item {
                    visible: row.kind === "Apps"
                    Layout.preferredWidth: 28
                    Layout.preferredHeight: 28
                    Image {
                        id: appIcon
                        objectName: "allowIcon"
                        anchors.fill: parent
                        source: row.icon
                        sourceSize.width: 56
                        sourceSize.height: 56
                        fillMode: Image.PreserveAspectFit
                        asynchronous: true
                        visible: status === Image.Ready
                    }
                    Rectangle {
                        anchors.fill: parent
                        visible: appIcon.status !== Image.Ready
                        radius: 7
                        color: Theme.card2
                        border.width: 1
                        border.color: Theme.line
                        Text {
                            anchors.centerIn: parent
                            text: row.name.charAt(0).toUpperCase()
                            textFormat: Text.PlainText
                            color: Theme.muted
                            font.pixelSize: Theme.LargeFootnote
                            font.weight: Font.Bold
                        }
                    }
                }
                SubheadlineText {
                    Layout.fillWidth: true
                    text: row.name
                    textFormat: Text.PlainText
                    color: Theme.text
                    elide: Text.ElideRight
                }
                Symbol {
                    name: row.selected ? "checkmark.circle.fill" : "circle"
                    size: 17
                    color: row.selected ? Theme.accent : Theme.muted
                }
            }
            // A MouseArea takes the touch for itself, so nothing under the sheet sees it.
            MouseArea { anchors.fill: parent; onClicked: choices.toggle(row.index) } // qmllint disable unqualified
        }
    }
}
