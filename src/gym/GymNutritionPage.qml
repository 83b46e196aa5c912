import QtQuick
import Brimlow.Kit
import Brimlow.Nutrition
import Brimlow.Gym

// The nutrition screens on the gym tab's stack, under a bar with the way back. The tracker's
// bar carries the calculator's symbol, which pushes the calculator.
Item {
    id: page
    // GymPath.Calculator or GymPath.Tracker.
    property int kind: GymPath.Calculator
    readonly property bool showsTracker: kind === GymPath.Tracker
    property TrackerStore tracker: null
    property Component scanSheet: null
    signal back()
    signal openCalculator()

    Rectangle { anchors.fill: parent; color: Theme.bg }

    NavBar {
        id: bar
        objectName: page.showsTracker ? "trackerNavBar" : "calculatorNavBar"
        width: parent.width
        z: 1
        title: page.showsTracker ? "Food tracker" : "Nutrition calculator"
        showBack: true
        onBack: page.back()
        BarButton {
            objectName: "trackerCalculator"
            visible: page.showsTracker
            symbol: "function"
            onClicked: page.openCalculator()
        }
    }

    Loader {
        anchors.fill: parent
        anchors.topMargin: bar.height
        sourceComponent: page.showsTracker ? (page.tracker ? trackerScreen : null) : calculatorScreen
    }
    Component {
        id: calculatorScreen
        NutritionCalculatorView { showsBar: false }
    }
    Component {
        id: trackerScreen
        TrackerView {
            showsBar: false
            tracker: page.tracker
            scanSheet: page.scanSheet
            onCalculatorRequested: page.openCalculator()
        }
    }
}
