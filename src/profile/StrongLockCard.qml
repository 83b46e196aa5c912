import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Brimlow.Kit
import Brimlow.Profile

// "Strong lock": the switch (which only asks; the alerts change the lock), and under it
// what the strong lock needs on this machine: the always-open apps under the full lock,
// Screen Time access while it is missing, or the Shortcuts setup. Any scheduling failure
// shows under the card.
ColumnLayout {
    id: block
    required property ProfileModel model
    // The user flipped the switch towards `on`; the switch itself stays with the lock.
    signal toggleFlipped(bool on)
    signal openAllowPicker()
    signal openShortcutsSetup()

    readonly property bool strongLock: block.model.strongLock
    spacing: 10
    Layout.fillWidth: true

    SectionLabel { text: "Strong lock" }

    Card {
        padding: 14
        radius: 14
        ColumnLayout {
            spacing: 12

            T.Switch {
                id: toggle
                objectName: "strongLockToggle"
                Layout.fillWidth: true
                checked: block.strongLock
                padding: 0
                spacing: 12
                implicitWidth: implicitContentWidth + spacing + implicitIndicatorWidth
                implicitHeight: Math.max(implicitContentHeight, implicitIndicatorHeight)
                onToggled: {
                    const want = checked
                    checked = Qt.binding(() => block.strongLock)
                    block.toggleFlipped(want)
                }

                indicator: Rectangle {
                    x: toggle.width - width
                    y: (toggle.height - height) / 2
                    implicitWidth: 51
                    implicitHeight: 31
                    radius: height / 2
                    // Off, the track is the platform's grey fill, which stands out from the card.
                    color: toggle.checked ? Theme.good : Qt.rgba(120 / 255, 120 / 255, 128 / 255, 0.36)
                    Behavior on color { ColorAnimation { duration: 150 } }
                    Rectangle {
                        x: toggle.checked ? parent.width - width - 2 : 2
                        y: 2
                        width: 27
                        height: 27
                        radius: height / 2
                        color: "white"
                        Behavior on x { NumberAnimation { duration: 150; easing.type: Easing.OutCubic } }
                    }
                }
                contentItem: RowLayout {
                    spacing: 12
                    IconChip {
                        objectName: "strongLockChip"
                        size: 34
                        systemName: block.strongLock ? "lock.shield.fill" : "lock.open.fill"
                        color: block.strongLock ? Theme.good : Theme.muted
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        // Room for the switch.
                        Layout.rightMargin: toggle.indicator.width + toggle.spacing
                        spacing: 2
                        SubheadlineText {
                            Layout.fillWidth: true
                            text: "Enable strong lock"
                            textFormat: Text.PlainText
                            color: Theme.text
                            font.weight: Font.Bold
                            wrapMode: Text.Wrap
                        }
                        CaptionText {
                            objectName: "strongLockSubtitle"
                            Layout.fillWidth: true
                            text: block.model.strongLockSubtitle
                            textFormat: Text.PlainText
                            color: Theme.muted
                            wrapMode: Text.Wrap
                        }
                    }
                }
            }

            // a. The full lock is in force.
            ColumnLayout {
                objectName: "fullLockContent"
                visible: block.model.strongContent === ProfileModel.FullLock
                Layout.fillWidth: true
                spacing: 12
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 6
                    Repeater {
                        model: block.model.fullLockBullets
                        RowLayout {
                            id: point
                            required property string modelData
                            Layout.fillWidth: true
                            spacing: 8
                            Symbol {
                                Layout.alignment: Qt.AlignTop
                                Layout.topMargin: 2
                                name: "checkmark"
                                size: 11
                                color: Theme.good
                            }
                            CaptionText {
                                Layout.fillWidth: true
                                text: point.modelData
                                textFormat: Text.PlainText
                                color: Theme.text
                                wrapMode: Text.Wrap
                            }
                        }
                    }
                }
                GlowButton {
                    objectName: "allowPickerButton"
                    Layout.fillWidth: true
                    radius: 12
                    enabled: !block.model.isLocked
                    disabledOpacity: 0.5
                    implicitHeight: pickerRow.implicitHeight
                    onClicked: block.openAllowPicker()
                    Rectangle {
                        id: pickerRow
                        implicitHeight: pickerRowContent.implicitHeight + 24
                        radius: 12
                        color: Theme.card2
                        RowLayout {
                            id: pickerRowContent
                            anchors.fill: parent
                            anchors.margins: 12
                            spacing: 12
                            Symbol {
                                Layout.preferredWidth: 24
                                name: "graduationcap.fill"
                                size: 17
                                color: Theme.accent
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                Text {
                                    Layout.fillWidth: true
                                    text: "Always open (school apps)"
                                    textFormat: Text.PlainText
                                    color: Theme.text
                                    font.pixelSize: Theme.LargeFootnote
                                    font.weight: Font.DemiBold
                                    elide: Text.ElideRight
                                }
                                CaptionText {
                                    objectName: "allowSummary"
                                    Layout.fillWidth: true
                                    text: block.model.allowSummary
                                    textFormat: Text.PlainText
                                    color: Theme.muted
                                    wrapMode: Text.Wrap
                                }
                            }
                            Symbol {
                                name: "chevron.right"
                                size: 12
                                color: Theme.muted
                            }
                        }
                    }
                }
            }

            // b. Full lock possible, Screen Time access missing.
            ColumnLayout {
                objectName: "awaitingAccessContent"
                visible: block.model.strongContent === ProfileModel.AwaitingAccess
                Layout.fillWidth: true
                spacing: 12
                CaptionText {
                    objectName: "screenTimeWarning"
                    Layout.fillWidth: true
                    text: block.model.screenTimeWarning
                    textFormat: Text.PlainText
                    color: Theme.warn
                    wrapMode: Text.Wrap
                }
                PrimaryButton {
                    objectName: "allowAccessButton"
                    text: "Allow access"
                    symbol: "checkmark.shield.fill"
                    onClicked: block.model.allowAccess()
                }
            }

            // c. Shortcuts mode.
            ColumnLayout {
                objectName: "shortcutsContent"
                visible: block.model.strongContent === ProfileModel.Shortcuts
                Layout.fillWidth: true
                spacing: 12
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    Symbol {
                        name: block.model.shortcutsSetupDone ? "checkmark.circle.fill" : "exclamationmark.circle.fill"
                        size: 12
                        color: block.model.shortcutsSetupDone ? Theme.good : Theme.warn
                    }
                    CaptionText {
                        objectName: "shortcutsLine"
                        Layout.fillWidth: true
                        text: block.model.shortcutsLine
                        textFormat: Text.PlainText
                        color: block.model.shortcutsSetupDone ? Theme.text : Theme.warn
                        font.weight: Font.DemiBold
                        wrapMode: Text.Wrap
                    }
                }
                SecondaryButton {
                    objectName: "shortcutsSetupButton"
                    text: block.model.shortcutsButton
                    symbol: "square.stack.3d.up.fill"
                    textColor: Theme.accent
                    onClicked: block.openShortcutsSetup()
                }
            }
        }
    }

    CaptionText {
        objectName: "lockError"
        Layout.fillWidth: true
        visible: text !== ""
        text: block.model.lastError
        textFormat: Text.PlainText
        color: Theme.bad
        wrapMode: Text.Wrap
    }
}
