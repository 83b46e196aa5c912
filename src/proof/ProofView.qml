import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Brimlow.Kit
import Brimlow.Platform
import Brimlow.Problems
import Brimlow.Proof
import Brimlow.Platform.Text

// The proof sheet for today's pick: photos and videos, a note, the check with its overlay
// and cards, and after a logged proof the celebration (and on every seventh worked day the
// milestone). Asks to close through `dismiss()`.
Item {
    id: sheet
    required property todaypick pick
    required property ProblemStore store
    required property LockState lock
    required property ProofCheckService checker
    // Asks the web site for the milestone video (the session's).
    required property MilestoneVideoCheck milestoneVideo
    signal dismiss()

    readonly property ProofSheetModel model: sheetModel
    // The shell lets the sheet be swiped away only with nothing pending.
    readonly property bool canSwipeAway: sheetModel.canSwipeAway

    ProofSheetModel {
        id: sheetModel
        store: sheet.store
        lock: sheet.lock
        checker: sheet.checker
        pick: sheet.pick
        onDismissRequested: sheet.dismiss()
    }

    Rectangle { anchors.fill: parent; color: Theme.bg }

    Flickable {
        id: flick
        objectName: "proofForm"
        anchors.fill: parent
        visible: !sheetModel.submitted
        contentWidth: width
        contentHeight: form.implicitHeight + 40
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        onMovementStarted: forceActiveFocus()
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: form
            x: 20
            y: 20
            width: flick.width - 40
            spacing: 18

            RowLayout {
                Layout.fillWidth: true
                DefaultButton {
                    objectName: "cancelButton"
                    text: "Cancel"
                    textColor: Theme.muted
                    enabled: !sheetModel.checking
                    onClicked: sheetModel.cancel()
                }
                Item { Layout.fillWidth: true }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 6
                SectionLabel { text: "Show proof" }
                Text {
                    Layout.fillWidth: true
                    text: "Prove you worked it"
                    color: Theme.text
                    font.pixelSize: Theme.Title
                    font.weight: Font.ExtraBold
                    wrapMode: Text.Wrap
                }
                ColumnLayout {
                    objectName: "workAdvice"
                    Layout.fillWidth: true
                    Layout.topMargin: 2
                    spacing: 5
                    Repeater {
                        model: sheetModel.tips
                        RowLayout {
                            id: tip
                            required property string modelData
                            Layout.fillWidth: true
                            spacing: 7
                            Symbol {
                                Layout.alignment: Qt.AlignTop
                                Layout.topMargin: 3
                                name: "lightbulb.fill"
                                size: 11
                                color: Theme.warn
                            }
                            FootnoteText {
                                Layout.fillWidth: true
                                text: tip.modelData
                                textFormat: Text.PlainText
                                color: Theme.muted
                                wrapMode: Text.Wrap
                            }
                        }
                    }
                }
            }

            Card {
                padding: 14
                radius: 14
                RowLayout {
                    spacing: 12
                    Chip {
                        Layout.alignment: Qt.AlignTop
                        text: Fmt.initials(sheetModel.pick.sectionName || "")
                        color: Theme.chipColor(sheetModel.pick.sectionColor || 0)
                        size: 34
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 3
                        CaptionText {
                            Layout.fillWidth: true
                            text: sheetModel.pick.sectionName || ""
                            textFormat: Text.PlainText
                            color: Theme.muted
                            font.weight: Font.DemiBold
                            elide: Text.ElideRight
                        }
                        Text {
                            objectName: "pickText"
                            Layout.fillWidth: true
                            text: sheetModel.pick.problemText || ""
                            textFormat: Text.PlainText
                            color: Theme.text
                            font.pixelSize: Theme.Callout
                            font.weight: Font.Bold
                            wrapMode: Text.Wrap
                            maximumLineCount: 4
                            elide: Text.ElideRight
                        }
                    }
                }
            }

            SectionLabel { text: "Photo or video" }

            Grid {
                id: grid
                objectName: "mediaGrid"
                visible: sheetModel.media.count > 0
                Layout.fillWidth: true
                readonly property int cols: Math.max(1, Math.floor((form.width + 8) / 108))
                columns: cols
                columnSpacing: 8
                rowSpacing: 8
                DeleteGate {
                    id: mediaGate
                    rows: sheetModel.media.count
                }
                Repeater {
                    model: sheetModel.media
                    // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
                    ProofThumbnail {
                        required property var modelData
                        width: (form.width - 8 * (grid.cols - 1)) / grid.cols // qmllint disable unqualified
                        item: modelData
                        deleteGate: mediaGate // qmllint disable unqualified
                        onRemove: sheetModel.remove(modelData.id) // qmllint disable unqualified
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                SecondaryButton {
                    objectName: "cameraButton"
                    visible: sheetModel.hasCamera
                    Layout.preferredWidth: 1
                    text: "Camera"
                    symbol: "camera.fill"
                    textColor: Theme.accent
                    onClicked: cameraCover.active = true
                }
                SecondaryButton {
                    objectName: "libraryButton"
                    Layout.preferredWidth: 1
                    text: "Library"
                    symbol: "photo.on.rectangle"
                    textColor: Theme.accent
                    onClicked: library.open()
                }
            }

            RowLayout {
                objectName: "importing"
                visible: sheetModel.importing
                spacing: 8
                BusyIndicator { implicitWidth: 20; implicitHeight: 20; padding: 0; running: visible }  // Basic's padding would leave no dots
                FootnoteText { text: "Loading…"; color: Theme.muted }
            }

            SectionLabel { text: "What did you do?" }
            FieldArea {
                id: noteField
                objectName: "noteField"
                maxCharacters: TextLimits.note
                Layout.fillWidth: true
                minLines: 3
                maxLines: 6
                placeholderText: "e.g. Did 45 minutes of math homework without my phone"
                text: sheetModel.note
                onTextChanged: sheetModel.note = text
            }

            Card {
                padding: 14
                radius: 14
                RowLayout {
                    spacing: 10
                    Symbol { name: "checkmark.seal.fill"; size: 20; color: Theme.good }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        SubheadlineText {
                            text: "Marked as fully solved"
                            color: Theme.text
                            font.weight: Font.Bold
                        }
                        CaptionText {
                            Layout.fillWidth: true
                            text: "When your proof is accepted, this problem counts as solved and leaves the roll."
                            color: Theme.muted
                            wrapMode: Text.Wrap
                        }
                    }
                }
            }

            ProofRejectionCard {
                objectName: "rejectionCard"
                visible: sheetModel.hasRejection
                Layout.fillWidth: true
                reason: sheetModel.rejectionReason
                tip: sheetModel.rejectionTip
            }

            ProofErrorCard {
                objectName: "errorCard"
                visible: sheetModel.hasError
                Layout.fillWidth: true
                text: sheetModel.errorText
                offerUnchecked: sheetModel.offerUncheckedSubmit
                onSubmitWithoutCheck: sheetModel.submitWithoutCheck()
            }

            PrimaryButton {
                objectName: "checkButton"
                text: sheetModel.submitTitle
                symbol: sheetModel.locked ? "lock.open.fill" : "checkmark.shield.fill"
                enabled: sheetModel.canCheck
                onClicked: sheetModel.check()
            }

            CaptionText {
                objectName: "footnote"
                Layout.fillWidth: true
                text: sheetModel.footnote
                color: Theme.muted
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }
        }
    }

    ProofCelebration {
        objectName: "celebration"
        anchors.fill: parent
        active: sheetModel.submitted
        visible: sheetModel.submitted
        model: sheetModel
        onDone: sheetModel.done()
    }

    ProofCheckingOverlay {
        objectName: "checkingOverlay"
        anchors.fill: parent
        opacity: sheetModel.checking ? 1 : 0
        visible: opacity > 0
        // While it fades out it no longer stands in the way.
        enabled: sheetModel.checking
        Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
        stageTitle: sheetModel.stageTitle
        problemText: sheetModel.pick.problemText || ""
    }

    PhotoPicker {
        id: library
        objectName: "photoLibrary"
        title: "Add photos or videos"
        limit: 6
        onPicked: (urls) => sheetModel.addFiles(urls)
    }

    // Full-screen covers lie over the whole window, not only the sheet.
    Loader {
        id: cameraCover
        active: false
        parent: sheet.Window.contentItem ? sheet.Window.contentItem : sheet
        anchors.fill: parent
        z: 100
        // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
        sourceComponent: ProofCamera {
            model: sheetModel // qmllint disable unqualified
            onClosed: cameraCover.active = false // qmllint disable unqualified
        }
    }

    Loader {
        id: milestoneCover
        objectName: "milestoneCover"
        active: sheetModel.showMilestone
        parent: sheet.Window.contentItem ? sheet.Window.contentItem : sheet
        anchors.fill: parent
        z: 100
        // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
        sourceComponent: MilestoneView {
            days: sheetModel.milestone > 0 ? sheetModel.milestone : 7 // qmllint disable unqualified
            videoCheck: sheet.milestoneVideo // qmllint disable unqualified
            onDismiss: sheetModel.showMilestone = false // qmllint disable unqualified
        }
    }
}
