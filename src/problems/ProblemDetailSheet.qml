import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimlow.Kit
import Brimlow.Problems
import Brimlow.Platform.Text

// A problem as a sheet: its section, text and badges, tips for it, the user's plan and the
// solved switch. Create it anew for each problem and open() it; it saves the plan on Done
// and whenever it closes (Escape, or dragged down by its top), then emits closed().
Sheet {
    id: sheet
    required property ProblemStore store
    required property string sectionID
    required property string problemID
    // The problem's text when the sheet was opened; shown should the problem go.
    required property string fallbackText
    readonly property ProblemDetailModel model: detail

    onAboutToShow: detail.appear()
    onClosed: detail.saveNotes()
    Component.onDestruction: detail.saveNotes()

    ProblemDetailModel {
        id: detail
        store: sheet.store
        sectionID: sheet.sectionID
        problemID: sheet.problemID
        fallbackText: sheet.fallbackText
        onDismissRequested: sheet.close()
    }

    NavBar {
        id: bar
        objectName: "sheetBar"
        width: parent.width
        title: "Problem"
        BarButton {
            objectName: "doneButton"
            confirm: true
            text: "Done"
            onClicked: detail.done()
        }
    }

    Flickable {
        id: flick
        objectName: "sheetFlick"
        anchors.fill: parent
        anchors.topMargin: bar.height
        contentWidth: width
        contentHeight: column.implicitHeight + 40
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ColumnLayout {
            id: column
            x: 20
            y: 20
            width: flick.width - 40
            spacing: 18

            RowLayout {
                Layout.fillWidth: true
                spacing: 12

                Chip {
                    objectName: "sheetChip"
                    Layout.alignment: Qt.AlignTop
                    visible: detail.exists
                    size: 40
                    text: detail.initials
                    color: Theme.chipColor(detail.colorIndex)
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    spacing: 4

                    CaptionText {
                        objectName: "sheetSectionName"
                        Layout.fillWidth: true
                        visible: detail.exists
                        text: detail.sectionName
                        color: Theme.muted
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                    }
                    // The whole text, in a box of its own that scrolls once it is long, so
                    // the plan and the buttons below stay a short way down.
                    Flickable {
                        id: textBox
                        objectName: "sheetProblemBox"
                        Layout.fillWidth: true
                        Layout.preferredHeight: Math.min(problemText.implicitHeight, Math.max(120, flick.height * 0.4))
                        contentWidth: width
                        contentHeight: problemText.implicitHeight
                        boundsBehavior: Flickable.StopAtBounds
                        interactive: contentHeight > height
                        clip: true
                        Text {
                            id: problemText
                            objectName: "sheetProblemText"
                            width: textBox.width
                            text: detail.text
                            color: Theme.text
                            font.pixelSize: Theme.Title3
                            font.weight: Font.ExtraBold
                            wrapMode: Text.Wrap
                            textFormat: Text.PlainText
                        }
                    }
                    Row {
                        objectName: "sheetBadges"
                        spacing: 6
                        visible: detail.workedText !== "" || detail.solved || detail.isToday
                        Badge {
                            objectName: "workedBadge"
                            visible: detail.workedText !== ""
                            text: detail.workedText
                            color: Theme.accent
                        }
                        Badge {
                            objectName: "solvedBadge"
                            visible: detail.solved
                            text: "Solved"
                            color: Theme.good
                        }
                        Badge {
                            objectName: "todayBadge"
                            visible: detail.isToday
                            text: "Today"
                            color: Theme.warn
                        }
                    }
                }
            }

            ProblemTipsCard {
                objectName: "tipsCard"
                text: detail.text
                compact: false
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 8
                SectionLabel { text: "My plan" }
                FieldArea {
                    id: notesField
                    objectName: "notesField"
                    maxCharacters: TextLimits.note
                    minLines: 3
                    maxLines: 8
                    placeholderText: "What will you do about it? e.g. alarm across the room, in bed by 22:30"
                    text: detail.notes
                    onTextChanged: detail.notes = text
                }
            }

            SecondaryButton {
                objectName: "solvedButton"
                visible: detail.exists
                text: detail.solved ? "Mark as not solved" : "Mark as solved"
                symbol: detail.solved ? "arrow.uturn.backward" : "checkmark.circle.fill"
                textColor: detail.solved ? Theme.muted : Theme.good
                onClicked: detail.toggleSolved()
            }
        }
    }
}
