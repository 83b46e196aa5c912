import QtQuick
import Brimlow.Scan

// The food scan sheet's component for one user's shell, bound to that session's scan service.
// The shell makes this by file when a tab that offers scanning is first built.
QtObject {
    id: maker
    required property FoodScanService service
    readonly property Component sheet: Component {
        // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
        FoodScanSheet { service: maker.service } // qmllint disable unqualified
    }
}
