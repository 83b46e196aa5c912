import QtQuick
import Brimlow.Scan

// The food scan sheet's component for one user's shell, bound to that session's scan service.
// The shell makes this by file when a tab that offers scanning is first built.
QtObject {
    id: maker
    required property FoodScanService service
    readonly property Component sheet: Component {
        FoodScanSheet { service: maker.service }
    }
}
