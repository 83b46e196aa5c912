import QtQuick
import QtQuick.Layouts
import Brimlow.Kit
import Brimlow.Gym

// One workout in the home gym's list: level chip, name, goal badge and its length. The
// presenter wraps it in a button.
Card {
    id: row
    required property var workout
    padding: 12
    radius: 14

    readonly property color goalColor: workout.goal === 0 ? Theme.accent : workout.goal === 1 ? Theme.orange : Theme.good

    RowLayout {
        spacing: 12
        Chip {
            text: row.workout.code
            color: GymCatalog.levelColor(row.workout.level)
            size: 34
        }
        ColumnLayout {
            spacing: 4
            Layout.fillWidth: true
            SubheadlineText {
                text: row.workout.name
                color: Theme.text
                font.weight: Font.Bold
                textFormat: Text.PlainText
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            RowLayout {
                spacing: 6
                Badge {
                    text: row.workout.goalTitle
                    color: row.goalColor
                }
                Caption2Text {
                    objectName: "rowLine"
                    text: row.workout.rowLine
                    color: Theme.muted
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
            }
        }
        Symbol {
            name: "chevron.right"
            size: 13
            color: Theme.muted
            font.weight: Font.Bold
        }
    }
}
