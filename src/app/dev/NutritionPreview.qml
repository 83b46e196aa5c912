import QtQuick
import Brimlow.Kit
import Brimlow.Nutrition

// For the screenshot mode: the hub card as a tab shows it, or the tracker with the custom
// food sheet open and typed in.
Item {
    id: preview
    required property TrackerStore tracker
    property string show: "card"

    Rectangle { anchors.fill: parent; color: Theme.bg }

    Loader {
        active: preview.show === "card"
        x: 16
        y: 16
        width: parent.width - 32
        // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
        sourceComponent: NutritionHubCard { tracker: preview.tracker } // qmllint disable unqualified
    }
    Loader {
        active: preview.show === "custom"
        anchors.fill: parent
        // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
        sourceComponent: TrackerView {
            id: screen
            tracker: preview.tracker // qmllint disable unqualified
            // Opened once the screen is in its window.
            Timer {
                running: true
                repeat: true
                interval: 10
                onTriggered: if (screen.Window.window) { stop(); screen.typeSample() }
            }
            function typeSample() {
                const sheet = screen.openCustom()
                sheet.model.name = "Mom's lasagna"
                sheet.model.kcal = "612,7"
                sheet.model.protein = "31.4"
            }
        }
    }
}
