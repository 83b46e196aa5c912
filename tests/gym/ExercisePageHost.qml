import QtQuick
import Brimlow.Gym

// The card on the app's dark ground, for tst_exercise3dpage (shown 390 x 360 by the test host).
Rectangle {
    id: host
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
                           function (r) { host.result = r || "" })
    }
}
