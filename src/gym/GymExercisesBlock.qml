import QtQuick
import QtQuick.Layouts
import Brimlow.Kit
import Brimlow.Gym

// The exercises of one level in one card, a rule between rows; a row shows its exercise.
ColumnLayout {
    id: block
    required property int level
    required property string label
    signal showExercise(string exerciseId)

    spacing: 10
    SectionLabel { objectName: "exercisesLabel"; text: block.label }
    Surface {
        radius: 14
        Layout.fillWidth: true
        implicitHeight: exerciseColumn.implicitHeight
        Column {
            id: exerciseColumn
            width: parent.width
            Repeater {
                id: exerciseRows
                model: GymCatalog.exercises(block.level)
                // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
                Column {
                    id: exerciseRow
                    required property var modelData
                    required property int index
                    width: exerciseColumn.width // qmllint disable unqualified
                    GlowButton {
                        objectName: "exercise-" + exerciseRow.modelData.id
                        radius: 14
                        width: parent.width
                        implicitHeight: erow.implicitHeight + 20
                        onClicked: block.showExercise(exerciseRow.modelData.id) // qmllint disable unqualified
                        Item {
                            RowLayout {
                                id: erow
                                x: 12
                                y: 10
                                width: parent.width - 24
                                spacing: 12
                                Symbol {
                                    name: exerciseRow.modelData.icon
                                    size: 17
                                    color: GymCatalog.levelColor(block.level) // qmllint disable unqualified
                                    font.weight: Font.DemiBold
                                    Layout.preferredWidth: 28
                                }
                                ColumnLayout {
                                    spacing: 1
                                    Layout.fillWidth: true
                                    Text {
                                        text: exerciseRow.modelData.name
                                        color: Theme.text
                                        font.pixelSize: Theme.LargeFootnote
                                        font.weight: Font.DemiBold
                                        elide: Text.ElideRight
                                        textFormat: Text.PlainText
                                        Layout.fillWidth: true
                                    }
                                    Caption2Text {
                                        text: exerciseRow.modelData.muscles
                                        color: Theme.muted
                                        elide: Text.ElideRight
                                        textFormat: Text.PlainText
                                        Layout.fillWidth: true
                                    }
                                }
                                Symbol { name: "info.circle"; color: Theme.muted }
                            }
                        }
                    }
                    Rectangle {
                        objectName: "exerciseDivider"
                        visible: exerciseRow.index < exerciseRows.count - 1 // qmllint disable unqualified
                        x: 52
                        width: parent.width - 52
                        height: 1
                        color: Theme.line
                    }
                }
            }
        }
    }
}
