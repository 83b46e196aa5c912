import QtQuick
import Brimlow.Dev
import Brimlow.Kit
import Brimlow.Nutrition
import Brimlow.Scan

// The scan sheet open over a plain screen in a sample state, for screenshots and the
// self-test. "addFood" shows the food picker over a plate result.
Item {
    id: preview
    required property TrackerStore tracker
    required property FoodScanService service
    required property string mode
    required property string sample
    property alias sheet: scanSheet

    Rectangle { anchors.fill: parent; color: Theme.bg }

    FoodScanSheet {
        id: scanSheet
        mode: preview.mode
        tracker: preview.tracker
        service: preview.service
        // The sample state first; the sheet opens once the preview is in its window.
        // (Qt 6.4's qmllint takes Qt.callLater for a property, not a method.)
        Component.onCompleted: {
            ScanSamples.show(scanSheet.model, preview.sample === "addFood" ? "food" : preview.sample)
            Qt.callLater(() => { // qmllint disable type
                scanSheet.open()
                if (preview.sample === "addFood")
                    scanSheet.openPicker()
            })
        }
    }
}
