import QtQuick
import QtQuick.Layouts
import Brimlow.Kit
import Brimlow.Gym

// The workouts of one level, each row opening its workout.
ColumnLayout {
    id: block
    required property int level
    required property string label
    signal openWorkout(string workoutId)

    spacing: 10
    SectionLabel { objectName: "workoutsLabel"; text: block.label }
    Repeater {
        model: GymCatalog.workouts(block.level)
        // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
        GlowButton {
            id: workoutRow
            required property var modelData
            objectName: "workout-" + workoutRow.modelData.id
            radius: 14
            Layout.fillWidth: true
            implicitHeight: wrow.implicitHeight
            onClicked: block.openWorkout(workoutRow.modelData.id) // qmllint disable unqualified
            WorkoutRow { id: wrow; workout: workoutRow.modelData }
        }
    }
}
