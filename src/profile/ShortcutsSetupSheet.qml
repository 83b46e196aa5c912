import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Brimlow.Kit
import Brimlow.Profile
import Brimlow.Platform.Desktop

// The one-time guide to the Shortcuts automation that bounces the user back here while
// locked. Checks whether Shortcuts can be opened when it is shown and whenever the app
// comes back to the front, and offers to get it when it cannot. "I've set it up" sets
// `done` and asks to close; "Later" only asks to close.
Rectangle {
    id: sheet
    property bool done: false
    signal dismiss()
    color: Theme.bg

    readonly property ShortcutsSetupModel model: setup
    ShortcutsSetupModel { id: setup }
    Component.onCompleted: setup.check()

    // One numbered step. The text gets an explicit width: rich text measured by a layout
    // before it has one reports the height of a far narrower column.
    component Step: Item {
        id: step
        property int number
        property string text
        implicitHeight: Math.max(22, body.implicitHeight)
        GradientRect {
            width: 22
            height: 22
            radius: 11
            CaptionText {
                anchors.centerIn: parent
                text: String(step.number)
                textFormat: Text.PlainText
                color: "white"
                font.weight: Font.ExtraBold
            }
        }
        FootnoteText {
            id: body
            x: 32
            width: step.width - 32
            text: step.text
            textFormat: Text.MarkdownText
            color: Theme.text
            wrapMode: Text.Wrap
        }
    }

    // The bar: "Later" where a cancel button goes, no title.
    NavBar {
        id: bar
        width: parent.width
        z: 1
        leading: BarButton {
            objectName: "shortcutsLater"
            text: "Later"
            onClicked: sheet.dismiss()
        }
    }

    Flickable {
        id: flick
        anchors.fill: parent
        anchors.topMargin: bar.height
        contentWidth: width
        contentHeight: column.implicitHeight + 40
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            x: 20
            y: 20
            width: flick.width - 40
            spacing: 16

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 6
                Text {
                    Layout.fillWidth: true
                    text: "Strong lock setup"
                    textFormat: Text.PlainText
                    color: Theme.text
                    font.pixelSize: Theme.SmallTitle
                    font.weight: Font.ExtraBold
                    wrapMode: Text.Wrap
                }
                Text {
                    Layout.fillWidth: true
                    text: "Do this once. After that, the strong lock switch in Profile turns the bounce-back on and off by itself. It uses Shortcuts, Apple's own app that's already on every iPhone: nothing extra to install."
                    textFormat: Text.PlainText
                    color: Theme.muted
                    font.pixelSize: Theme.LargeFootnote
                    wrapMode: Text.Wrap
                }
            }

            Card {
                objectName: "shortcutsMissing"
                visible: !setup.hasShortcuts
                padding: 14
                radius: 14
                ColumnLayout {
                    spacing: 10
                    SymbolLabel {
                        Layout.fillWidth: true
                        alignment: Qt.AlignLeft
                        text: "Shortcuts isn't on this iPhone"
                        symbol: "exclamationmark.triangle.fill"
                        color: Theme.warn
                        fontSize: Theme.Subheadline
                        fontWeight: Font.Bold
                    }
                    FootnoteText {
                        Layout.fillWidth: true
                        text: "It's Apple's free built-in app; it was probably deleted. Get it back in one tap, then come back here."
                        textFormat: Text.PlainText
                        color: Theme.text
                        wrapMode: Text.Wrap
                    }
                    SecondaryButton {
                        objectName: "getShortcuts"
                        text: "Get Shortcuts (free, from Apple)"
                        symbol: "arrow.down.app.fill"
                        textColor: Theme.warn
                        onClicked: setup.getShortcuts()
                    }
                }
            }

            Card {
                padding: 14
                radius: 14
                ColumnLayout {
                    spacing: 12
                    Repeater {
                        model: setup.steps
                        Step {
                            objectName: "shortcutsStep"
                            required property int index
                            required property string modelData
                            Layout.fillWidth: true
                            number: index + 1
                            text: modelData
                        }
                    }
                }
            }

            CaptionText {
                objectName: "shortcutsHint"
                Layout.preferredWidth: column.width
                visible: setup.hint !== ""
                text: setup.hint
                textFormat: Text.MarkdownText
                color: Theme.muted
                wrapMode: Text.Wrap
            }

            PrimaryButton {
                objectName: "openShortcuts"
                text: "Open Shortcuts"
                symbol: "arrow.up.forward.app.fill"
                onClicked: setup.openShortcuts()
            }
            SecondaryButton {
                objectName: "shortcutsDone"
                text: "I've set it up"
                symbol: "checkmark"
                textColor: Theme.good
                onClicked: {
                    sheet.done = true
                    Haptics.success()
                    sheet.dismiss()
                }
            }
            Caption2Text {
                Layout.fillWidth: true
                text: "Tip: when the strong lock is off or your apps are free, the automation does nothing. No need to delete it. Already made the old 6-step version? That keeps working too."
                textFormat: Text.PlainText
                color: Theme.muted
                wrapMode: Text.Wrap
            }
        }
    }
}
