import QtQuick
import QtQuick.Layouts
import Brimlow.Kit
import Brimlow.Goals

// The savings goal: an invitation without a goal; with one, this period's question or
// answer, the totals, the progress towards the total and the last eight periods, and a
// menu to edit or remove it. Everything shown is read from the store on every change.
ColumnLayout {
    id: card
    objectName: "savingsGoalCard"
    required property GoalBook store
    property bool showEditor: false
    property bool confirmRemove: false
    readonly property SavingsCardModel model: cardModel

    spacing: 10
    Layout.fillWidth: true

    SavingsCardModel {
        id: cardModel
        store: card.store
    }
    // A new day, week or month brings the question back when the card is shown again.
    onVisibleChanged: if (visible) cardModel.reevaluate()

    SectionLabel { text: "Saving goal" }

    GlowButton {
        objectName: "savingsInvite"
        visible: !cardModel.hasGoal
        radius: 14
        Layout.fillWidth: true
        implicitHeight: inviteCard.implicitHeight
        onClicked: card.showEditor = true
        Card {
            id: inviteCard
            padding: 12
            radius: 14
            RowLayout {
                spacing: 12
                IconChip { systemName: "eurosign.circle.fill"; color: Theme.chipColor(3); size: 34 }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    SubheadlineText {
                        Layout.fillWidth: true
                        text: "Set a saving goal"
                        textFormat: Text.PlainText
                        color: Theme.text
                        font.weight: Font.Bold
                    }
                    CaptionText {
                        Layout.fillWidth: true
                        text: "For example: save €10 every week or €40 every month. You say each time if you did it."
                        textFormat: Text.PlainText
                        color: Theme.muted
                        wrapMode: Text.Wrap
                    }
                }
                Symbol { name: "plus.circle.fill"; size: 22; color: Theme.accent }
            }
        }
    }

    component MiniStat: Rectangle {
        id: stat
        property string value
        property string label
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: statColumn.implicitHeight + 20
        radius: 10
        color: Theme.card2
        ColumnLayout {
            id: statColumn
            x: 10
            y: 10
            width: stat.width - 20
            spacing: 2
            Text {
                objectName: stat.objectName + "Value"
                Layout.fillWidth: true
                text: stat.value
                textFormat: Text.PlainText
                color: Theme.text
                font.pixelSize: Theme.Callout
                font.weight: Font.ExtraBold
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 11
                elide: Text.ElideRight
            }
            Text {
                objectName: stat.objectName + "Label"
                Layout.fillWidth: true
                text: stat.label
                textFormat: Text.PlainText
                color: Theme.muted
                font.pixelSize: Theme.Tiny
                font.weight: Font.DemiBold
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 8
                elide: Text.ElideRight
            }
        }
    }

    Card {
        objectName: "savingsGoalContent"
        visible: cardModel.hasGoal
        padding: 14
        radius: 14
        ColumnLayout {
            spacing: 14

            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                IconChip { objectName: "savingsChip"; systemName: "eurosign.circle.fill"; color: Theme.chipColor(3); size: 34 }
                // A column whose texts take their own heights: in a layout, a wrapping text got
                // the height of its first, narrower pass (three lines where one is drawn) and the
                // layout missed the change, which left the chip and the menu low over the answer
                // below until the tab was shown again.
                Column {
                    Layout.fillWidth: true
                    spacing: 2
                    SubheadlineText {
                        objectName: "savingsHeadline"
                        width: parent.width
                        text: cardModel.headline
                        textFormat: Text.PlainText
                        color: Theme.text
                        font.weight: Font.Bold
                        wrapMode: Text.Wrap
                    }
                    CaptionText {
                        objectName: "savingsFor"
                        width: parent.width
                        visible: cardModel.forLine !== ""
                        text: cardModel.forLine
                        textFormat: Text.PlainText
                        color: Theme.muted
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                    }
                }
                DefaultButton {
                    id: menuButton
                    objectName: "savingsMenuButton"
                    symbol: "ellipsis.circle"
                    fontSize: Theme.Title3
                    textColor: Theme.muted
                    onClicked: goalMenu.popup(menuButton, menuButton.width - goalMenu.width, menuButton.height + 4)
                }
            }

            // This period's question, or its answer with the way back.
            ColumnLayout {
                objectName: "checkInBox"
                Layout.fillWidth: true
                spacing: 10
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: box.implicitHeight + 24
                    radius: 12
                    color: Theme.card2
                    ColumnLayout {
                        id: box
                        x: 12
                        y: 12
                        width: parent.width - 24
                        spacing: 10

                        SubheadlineText {
                            objectName: "savingsQuestion"
                            Layout.fillWidth: true
                            visible: cardModel.answer === SavingsCardModel.None
                            text: cardModel.question
                            textFormat: Text.PlainText
                            color: Theme.text
                            font.weight: Font.ExtraBold
                            wrapMode: Text.Wrap
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            visible: cardModel.answer === SavingsCardModel.None
                            spacing: 10
                            PrimaryButton {
                                objectName: "savedButton"
                                Layout.preferredWidth: 1
                                text: "Yes, I did"
                                symbol: "checkmark"
                                onClicked: cardModel.saved()
                            }
                            SecondaryButton {
                                objectName: "notSavedButton"
                                Layout.preferredWidth: 1
                                text: cardModel.notButton
                                textColor: Theme.text
                                onClicked: cardModel.notSaved()
                            }
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            visible: cardModel.answer !== SavingsCardModel.None
                            spacing: 8
                            SymbolLabel {
                                objectName: "savingsAnswer"
                                Layout.fillWidth: true
                                alignment: Qt.AlignLeft
                                readonly property bool wasSaved: cardModel.answer === SavingsCardModel.Saved
                                text: wasSaved ? cardModel.savedLine : cardModel.skippedLine
                                symbol: wasSaved ? "checkmark.seal.fill" : "xmark.circle.fill"
                                color: wasSaved ? Theme.good : Theme.bad
                                fontSize: Theme.Subheadline
                                fontWeight: Font.Bold
                            }
                            DefaultButton {
                                objectName: "undoSavingsButton"
                                text: cardModel.answer === SavingsCardModel.Saved ? "Undo" : "Change"
                                fontSize: Theme.Caption
                                fontWeight: Font.DemiBold
                                textColor: Theme.muted
                                onClicked: cardModel.undo()
                            }
                        }
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                MiniStat { objectName: "totalStat"; value: cardModel.totalText; label: "Saved" }
                MiniStat { objectName: "streakStat"; value: cardModel.streakText; label: cardModel.streakLabel }
                MiniStat { objectName: "timesStat"; value: cardModel.timesText; label: "Times saved" }
            }

            ColumnLayout {
                objectName: "savingsProgress"
                Layout.fillWidth: true
                visible: cardModel.hasProgress
                spacing: 6
                RowLayout {
                    Layout.fillWidth: true
                    CaptionText {
                        objectName: "progressText"
                        Layout.fillWidth: true
                        text: cardModel.progressText
                        textFormat: Text.PlainText
                        color: Theme.text
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                    }
                    CaptionText {
                        objectName: "percentText"
                        text: cardModel.percentText
                        textFormat: Text.PlainText
                        color: Theme.good
                        font.weight: Font.ExtraBold
                    }
                }
                Rectangle {
                    id: track
                    Layout.fillWidth: true
                    implicitHeight: 8
                    radius: 4
                    color: Theme.card2
                    GradientRect {
                        objectName: "progressBar"
                        height: 8
                        radius: 4
                        width: Math.max(track.width * cardModel.progress, 8)
                    }
                }
            }

            RowLayout {
                objectName: "historyStrip"
                Layout.fillWidth: true
                spacing: 6
                Repeater {
                    model: cardModel.history
                    Rectangle {
                        required property int modelData
                        required property int index
                        objectName: "historyCell" + index
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        implicitHeight: 10
                        radius: 4
                        color: modelData === SavingsCardModel.SavedCell ? Theme.good
                               : modelData === SavingsCardModel.SkippedCell ? Qt.rgba(Theme.bad.r, Theme.bad.g, Theme.bad.b, 0.7)
                               : Theme.card2
                        border.width: 1
                        border.color: index === 7 ? Qt.rgba(Theme.text.r, Theme.text.g, Theme.text.b, 0.5) : "transparent"
                    }
                }
            }

            Text {
                objectName: "savingsFootnote"
                Layout.fillWidth: true
                text: cardModel.footnote
                textFormat: Text.PlainText
                color: Theme.muted
                font.pixelSize: Theme.Tiny
                wrapMode: Text.Wrap
            }
        }
    }

    ActionMenu {
        id: goalMenu
        objectName: "savingsMenu"
        GoalMenuItem {
            objectName: "editGoalAction"
            text: "Edit goal"
            symbol: "pencil"
            onTriggered: card.showEditor = true
        }
        GoalMenuItem {
            objectName: "removeGoalAction"
            text: "Remove goal"
            symbol: "trash"
            destructive: true
            last: true
            onTriggered: card.confirmRemove = true
        }
    }

    Sheet {
        id: editorSheet
        objectName: "savingsEditorSheet"
        visible: card.showEditor
        onClosed: card.showEditor = false

        NavBar {
            id: editorBar
            width: parent.width
            title: editorLoader.item ? (editorLoader.item as SavingsGoalEditor).model.title : ""
            leading: BarButton {
                objectName: "sheetCancel"
                text: "Cancel"
                onClicked: card.showEditor = false
            }
        }
        // A new editor for each presentation, so the fields start afresh.
        Loader {
            id: editorLoader
            anchors.fill: parent
            anchors.topMargin: editorBar.height
            active: card.showEditor
            // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
            sourceComponent: SavingsGoalEditor {
                objectName: "savingsEditor"
                store: card.store // qmllint disable unqualified
                onDismiss: card.showEditor = false // qmllint disable unqualified
            }
        }
    }

    ConfirmationDialog {
        objectName: "removeConfirm"
        title: "Remove your saving goal and its history?"
        actions: [{ text: "Remove goal", name: "confirmRemoveGoal", role: "destructive" }]
        cancelName: "cancelRemoveGoal"
        visible: card.confirmRemove
        onChosen: {
            card.confirmRemove = false
            cardModel.remove()
        }
        onClosed: card.confirmRemove = false
    }
}
