import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimlow.Kit
import Brimlow.Problems

// A problem as a sheet: its section, text and badges, tips for it, the user's plan and the
// solved switch. Create it anew for each problem and open() it; it saves the plan on Done
// and whenever it closes (Escape, or dragged down by its top), then emits closed().
Popup {
    id: sheet
    required property ProblemStore store
    required property string sectionID
    required property string problemID
    // The problem's text when the sheet was opened; shown should the problem go.
    required property string fallbackText
    readonly property ProblemDetailModel model: detail
    readonly property real topGap: 12

    parent: Overlay.overlay
    y: topGap
    width: parent ? parent.width : 390
    height: parent ? parent.height - topGap : 832
    padding: 0
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape

    enter: Transition { NumberAnimation { property: "y"; from: sheet.parent ? sheet.parent.height : 844; to: sheet.topGap; duration: 300; easing.type: Easing.OutCubic } }
    exit: Transition { NumberAnimation { property: "y"; to: sheet.parent ? sheet.parent.height : 844; duration: 250; easing.type: Easing.InCubic } }
    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.45) }
    background: Rectangle {
        color: Theme.bg
        radius: 12
    }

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

    contentItem: Item {
        objectName: sheet.objectName
        // Top bar: the grabber, the title and Done. Dragging it down far enough closes.
        Item {
            id: bar
            objectName: "sheetBar"
            width: parent.width
            height: 56
            z: 1

            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                y: 6
                width: 36
                height: 5
                radius: 2.5
                color: Theme.line
            }
            Text {
                anchors.centerIn: parent
                anchors.verticalCenterOffset: 4
                text: "Problem"
                color: Theme.text
                font.pixelSize: 17
                font.weight: Font.DemiBold
                textFormat: Text.PlainText
            }
            DefaultButton {
                objectName: "doneButton"
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                anchors.verticalCenterOffset: 4
                text: "Done"
                fontSize: 17
                fontWeight: Font.DemiBold
                onClicked: detail.done()
            }
            DragHandler {
                id: pull
                target: null
                xAxis.enabled: false
                onTranslationChanged: if (active) sheet.y = sheet.topGap + Math.max(0, translation.y)
                onActiveChanged: {
                    if (active)
                        return
                    if (translation.y > 120)
                        sheet.close()
                    else
                        sheet.y = sheet.topGap
                }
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

                        Text {
                            objectName: "sheetSectionName"
                            Layout.fillWidth: true
                            visible: detail.exists
                            text: detail.sectionName
                            color: Theme.muted
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                            elide: Text.ElideRight
                            textFormat: Text.PlainText
                        }
                        Text {
                            objectName: "sheetProblemText"
                            Layout.fillWidth: true
                            text: detail.text
                            color: Theme.text
                            font.pixelSize: 20
                            font.weight: Font.ExtraBold
                            wrapMode: Text.Wrap
                            textFormat: Text.PlainText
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
}
