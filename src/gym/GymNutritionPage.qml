import QtQuick
import Brimlow.Kit
import Brimlow.Nutrition

// The nutrition screens on the gym tab's stack, under a bar with the way back. The tracker's
// bar carries the calculator's symbol, which pushes the calculator.
Item {
    id: page
    property string route: "calculator"  // or "tracker"
    property QtObject tracker: null
    property Component scanSheet: null
    signal back()
    signal openCalculator()

    Rectangle { anchors.fill: parent; color: Theme.bg }

    NavBar {
        id: bar
        objectName: route + "NavBar"
        width: parent.width
        z: 1
        title: page.route === "tracker" ? "Food tracker" : "Nutrition calculator"
        showBack: true
        onBack: page.back()
        BarButton {
            objectName: "trackerCalculator"
            visible: page.route === "tracker"
            symbol: "function"
            onClicked: page.openCalculator()
        }
    }

    Loader {
        anchors.fill: parent
        anchors.topMargin: bar.height
        sourceComponent: page.route === "tracker" ? (page.tracker ? trackerScreen : null) : calculatorScreen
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
