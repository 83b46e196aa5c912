import QtQuick
import QtQuick.Controls.Basic
import Brimlow.Kit
import Brimlow.Problems
import Brimlow.Goals

// One goal card alone on a screen, laid out as a tab lays out its cards: for trying the
// cards by hand and for their screenshots. `card` is "savings" or "goals".
Rectangle {
    id: preview
    required property ProblemStore store
    property string card: "savings"
    // Opens the card's sheet (the editor, or the new goal sheet) once the card is shown.
    property bool sheetOpen: false
    readonly property Item cardItem: loader.item as Item

    color: Theme.bg

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: loader.height + 28 + 30
        clip: true
        ScrollBar.vertical: ScrollBar {}

        Loader {
            id: loader
            x: 16
            y: 28
            width: flick.width - 32
            height: item ? (item as Item).implicitHeight : 0
            sourceComponent: preview.card === "goals" ? goals : savings
        }
    }

    // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
    Component {
        id: savings
        SavingsGoalCard {
            store: preview.store // qmllint disable unqualified
            // Once the card is in its window: a sheet cannot open before. (Qt 6.4's qmllint takes
            // Qt.callLater for a property, not a method.)
            Component.onCompleted: Qt.callLater(() => showEditor = preview.sheetOpen) // qmllint disable type
        }
    }
    // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
    Component {
        id: goals
        PersonalGoalsCard {
            store: preview.store // qmllint disable unqualified
            Component.onCompleted: Qt.callLater(() => showAdd = preview.sheetOpen) // qmllint disable type
        }
    }
}
