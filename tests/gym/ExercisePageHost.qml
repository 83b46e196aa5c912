import QtQuick
import QtQuick.Window
import Brimlow.Gym

Window {
    id: window
    width: 390
    height: 360
    visible: true
    color: "#0e1117"
    property string result
    property alias card: card
    Exercise3DCard {
        id: card
        width: 358
        cardHeight: 320
        exerciseId: "pullup"
        exerciseName: "Pull \"ups\" </script> \\ \u2028 end"
        icon: "figure.strengthtraining.traditional"
        showName: true
    }
    function probe(page) {
        page.runJavaScript("JSON.stringify({ exercise: window.EXERCISE, name: window.EXERCISE_NAME, state: window.exercise3d })",
                           function (r) { window.result = r || "" })
    }
}
