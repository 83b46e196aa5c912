import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Qt5Compat.GraphicalEffects
import Brimlow.Kit
import Brimlow.Problems

// Onboarding: the user taps the starter problems that apply to them and adopts them into
// sections in one step, or skips. Either way the user is onboarded and the cover closes.
Item {
    id: view
    required property ProblemStore store
    // Asks the presenter to close the cover.
    signal dismiss()

    readonly property StarterPickerModel picker: model

    StarterPickerModel {
        id: model
        store: view.store
        onFinished: view.dismiss()
    }

    Rectangle { anchors.fill: parent; color: Theme.bg }

    Flickable {
        id: scroller
        objectName: "starterScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 20 + 150
        boundsBehavior: Flickable.StopAtBounds
        // The rows scroll on under the bar; the scroll bar stops above it.
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded; bottomPadding: bar.height + 2 }

        ColumnLayout {
            id: column
            x: 16
            y: 20
            width: scroller.width - 32
            spacing: 22

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 8
                Text {
                    Layout.fillWidth: true
                    text: "What are you dealing with?"
                    color: Theme.text
                    font.pixelSize: Theme.Title
                    font.weight: Font.ExtraBold
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                }
                SubheadlineText {
                    Layout.fillWidth: true
                    text: "Tap every problem you have. We'll put them into sections for you. You can add your own later — typed or spoken."
                    color: Theme.muted
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                }
            }

            Repeater {
                model: view.picker.categories

                // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
                ColumnLayout {
                    id: block
                    required property var modelData
                    readonly property color tint: Theme.chipColor(modelData.colorIndex)
                    readonly property int pickedHere: { view.picker.total; return view.picker.countIn(modelData.category) } // qmllint disable unqualified
                    objectName: "block-" + modelData.category
                    Layout.fillWidth: true
                    spacing: 8

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 10
                        Chip { text: block.modelData.initials; color: block.tint; size: 28 }
                        SectionLabel { text: block.modelData.title }
                        Item { Layout.fillWidth: true }
                        Badge {
                            objectName: "badge"
                            visible: block.pickedHere > 0
                            text: block.pickedHere + " picked"
                            color: block.tint
                        }
                    }

                    Repeater {
                        model: block.modelData.entries

                        // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
                        GlowButton {
                            id: row
                            required property var modelData
                            readonly property bool selected: { view.picker.total; return view.picker.isPicked(modelData.key) } // qmllint disable unqualified
                            objectName: "row"
                            Layout.fillWidth: true
                            radius: 14
                            onClicked: view.picker.toggle(modelData.key) // qmllint disable unqualified

                            Rectangle {
                                implicitHeight: rowContent.implicitHeight + 24
                                radius: 12
                                color: row.selected ? Qt.alpha(block.tint, 0.12) : Theme.card // qmllint disable unqualified
                                border.width: 1
                                border.color: row.selected ? Qt.alpha(block.tint, 0.7) : Theme.line // qmllint disable unqualified
                                Behavior on color { ColorAnimation { duration: 150; easing.type: Easing.OutQuad } }
                                Behavior on border.color { ColorAnimation { duration: 150; easing.type: Easing.OutQuad } }

                                RowLayout {
                                    id: rowContent
                                    anchors.fill: parent
                                    anchors.margins: 12
                                    spacing: 12
                                    Symbol {
                                        name: row.selected ? "checkmark.circle.fill" : "circle"
                                        size: 22
                                        color: row.selected ? block.tint : Theme.line // qmllint disable unqualified
                                        Layout.preferredWidth: 24
                                    }
                                    SubheadlineText {
                                        Layout.fillWidth: true
                                        text: row.modelData.text
                                        color: row.selected ? Theme.text : Theme.muted
                                        font.weight: row.selected ? Font.DemiBold : Font.Normal
                                        wrapMode: Text.Wrap
                                        maximumLineCount: 3
                                        elide: Text.ElideRight
                                        textFormat: Text.PlainText
                                        Behavior on color { ColorAnimation { duration: 150; easing.type: Easing.OutQuad } }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    // The bottom bar over the list. A tap anywhere on it, the greyed add button included,
    // stays on the bar.
    Item {
        id: bar
        objectName: "bottomBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        implicitHeight: barColumn.implicitHeight + 14 + 8

        TouchShield {}

        // The platform's thin material: the rows behind the bar, blurred so that their text
        // does not read through the skip button, under the nearly opaque background.
        ShaderEffectSource {
            id: behindBar
            anchors.fill: parent
            sourceItem: scroller
            sourceRect: Qt.rect(0, bar.y, bar.width, bar.height)
            visible: false
        }
        Rectangle { anchors.fill: parent; color: Theme.bg }
        FastBlur { anchors.fill: parent; source: behindBar; radius: 48 }
        Rectangle { anchors.fill: parent; color: Theme.bg; opacity: 0.8 }
        Rectangle { anchors.fill: parent; color: Qt.rgba(1, 1, 1, 0.03) }
        Rectangle { anchors.left: parent.left; anchors.right: parent.right; height: 1; color: Theme.line }

        ColumnLayout {
            id: barColumn
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            anchors.topMargin: 14
            spacing: 10

            PrimaryButton {
                objectName: "addButton"
                text: view.picker.addText
                enabled: view.picker.total > 0
                onClicked: view.picker.save()
            }
            DefaultButton {
                objectName: "skipButton"
                Layout.alignment: Qt.AlignHCenter
                text: "Skip — I'll add my own"
                textColor: Theme.muted
                fontSize: Theme.LargeFootnote
                fontWeight: Font.DemiBold
                topPadding: 4
                bottomPadding: 4
                onClicked: view.picker.skip()
            }
        }
    }
}
