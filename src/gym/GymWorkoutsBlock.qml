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
        GlowButton {
            required property var modelData
            objectName: "workout-" + modelData.id
            radius: 14
            Layout.fillWidth: true
            implicitHeight: wrow.implicitHeight
            onClicked: block.openWorkout(modelData.id)
            WorkoutRow { id: wrow; workout: modelData }
        }
    }
}
