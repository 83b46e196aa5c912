import QtQuick
import QtQuick.Layouts
import Brimlow.Kit
import Brimlow.Goals
import Brimlow.Platform.Text

// The user's own habit goals: per goal whether it was done today, this week or this month,
// with its streak and count; a sheet adds goals and each row's menu takes an answer back or
// deletes the goal.
ColumnLayout {
    id: card
    objectName: "personalGoalsCard"
    required property GoalBook store
    property bool showAdd: false
    readonly property PersonalGoalsModel model: goalsModel

    spacing: 10
    Layout.fillWidth: true

    PersonalGoalsModel {
        id: goalsModel
        store: card.store
    }
    // Rows follow the clock when the card is shown again.
    onVisibleChanged: if (visible) goalsModel.reevaluate()

    RowLayout {
        Layout.fillWidth: true
        SectionLabel {
            objectName: "goalsHeader"
            text: goalsModel.header
        }
        Item { Layout.fillWidth: true }
        DefaultButton {
            objectName: "newGoalButton"
            text: "New goal"
            symbol: "plus"
            fontSize: Theme.Footnote
            fontWeight: Font.Bold
            onClicked: card.showAdd = true
        }
    }

    Card {
        objectName: "goalsExplainer"
        visible: goalsModel.count === 0
        padding: 14
        radius: 14
        FootnoteText {
            text: "Set your own goals: \"Read 10 pages every day\", \"Gym 3× every week\", \"Call grandma every month\". Then you check them off."
            textFormat: Text.PlainText
            color: Theme.muted
            wrapMode: Text.Wrap
        }
    }

    Repeater {
        model: goalsModel
        // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
        Card {
            id: row
            required property string goalId
            required property string title
            required property int answer
            required property string summary
            required property string didItLabel
            required property string undoLabel
            objectName: "goalRow_" + title
            padding: 12
            radius: 14

            ColumnLayout {
                spacing: 10
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 10
                    Symbol {
                        objectName: "goalMark"
                        size: 22
                        name: row.answer === PersonalGoalsModel.Done ? "checkmark.circle.fill"
                              : row.answer === PersonalGoalsModel.NotDone ? "xmark.circle.fill" : "circle"
                        color: row.answer === PersonalGoalsModel.Done ? Theme.good
                               : row.answer === PersonalGoalsModel.NotDone ? Theme.bad : Theme.line
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 1
                        SubheadlineText {
                            objectName: "goalTitle"
                            Layout.fillWidth: true
                            text: row.title
                            textFormat: Text.PlainText
                            color: Theme.text
                            font.weight: Font.Bold
                            wrapMode: Text.Wrap
                            maximumLineCount: 3
                            elide: Text.ElideRight
                        }
                        Caption2Text {
                            objectName: "goalSummary"
                            Layout.fillWidth: true
                            text: row.summary
                            textFormat: Text.PlainText
                            color: Theme.muted
                            elide: Text.ElideRight
                        }
                    }
                    DefaultButton {
                        id: rowMenuButton
                        objectName: "goalMenuButton"
                        symbol: "ellipsis.circle"
                        fontSize: Theme.Headline
                        textColor: Theme.muted
                        onClicked: rowMenu.popup(rowMenuButton, rowMenuButton.width - rowMenu.width, rowMenuButton.height + 4)
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    visible: row.answer === PersonalGoalsModel.None
                    spacing: 8
                    PrimaryButton {
                        objectName: "didItButton"
                        text: row.didItLabel
                        symbol: "checkmark"
                        onClicked: goalsModel.didIt(row.goalId) // qmllint disable unqualified
                    }
                    SecondaryButton {
                        objectName: "notYetButton"
                        Layout.maximumWidth: 110
                        text: "Not yet"
                        textColor: Theme.text
                        onClicked: goalsModel.notYet(row.goalId) // qmllint disable unqualified
                    }
                }
                ActionMenu {
                    id: rowMenu
                    objectName: "goalMenu"
                    GoalMenuItem {
                        objectName: "undoGoalAction"
                        visible: row.answer !== PersonalGoalsModel.None
                        text: row.undoLabel
                        symbol: "arrow.uturn.backward"
                        onTriggered: goalsModel.undo(row.goalId) // qmllint disable unqualified
                    }
                    GoalMenuItem {
                        objectName: "deleteGoalAction"
                        text: "Delete goal"
                        symbol: "trash"
                        destructive: true
                        last: true
                        onTriggered: goalsModel.remove(row.goalId) // qmllint disable unqualified
                    }
                }
            }
        }
    }

    Sheet {
        id: addSheet
        objectName: "addGoalSheet"
        detents: ["medium"]
        visible: card.showAdd
        onClosed: card.showAdd = false

        NavBar {
            id: addBar
            width: parent.width
            title: "New goal"
            leading: BarButton {
                objectName: "sheetCancel"
                text: "Cancel"
                onClicked: card.showAdd = false
            }
        }
        ColumnLayout {
            x: 20
            y: addBar.height + 20
            width: parent.width - 40
            spacing: 14

            SectionLabel { text: "Your goal" }
            FieldInput {
                objectName: "goalTitleField"
                maxCharacters: TextLimits.title
                text: goalsModel.newTitle
                placeholderText: "e.g. Read 10 pages"
                onTextEdited: goalsModel.newTitle = text
            }
            SectionLabel { text: "How often" }
            PeriodPicker {
                objectName: "goalPeriodPicker"
                options: goalsModel.periods
                selection: goalsModel.newPeriod
                onPicked: (period) => goalsModel.newPeriod = period
            }
            PrimaryButton {
                objectName: "addGoalButton"
                text: "Add goal"
                enabled: goalsModel.canAdd
                onClicked: if (goalsModel.add()) card.showAdd = false
            }
        }
    }
}
