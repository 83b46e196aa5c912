import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimlow.Kit
import Brimlow.Nutrition

// Holds a tab's place until its screen exists. Given the user's food log, it already shows
// the nutrition card on the tab's own navigation stack, which the card's buttons push the
// calculator and the tracker onto.
Item {
    id: tab
    property string title
    property string symbol
    property QtObject tracker: null
    // Handed to the tracker: makes the food-scan sheet (null: the tracker's own stand-in).
    property Component scanSheet: null
    default property alias extra: column.data

    Rectangle { anchors.fill: parent; color: Theme.bg }
    ColumnLayout {
        id: column
        visible: tab.tracker === null
        anchors.centerIn: parent
        width: parent.width - 48
        spacing: 12
        Symbol {
            Layout.alignment: Qt.AlignHCenter
            name: tab.symbol
            size: 40
            color: Theme.muted
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: tab.title
            color: Theme.text
            font.pixelSize: 22
            font.weight: Font.Bold
        }
    }

    Loader {
        anchors.fill: parent
        active: tab.tracker !== null
        sourceComponent: StackView {
            id: stack
            objectName: "pendingStack"
            initialItem: Item {
                Flickable {
                    id: flick
                    anchors.fill: parent
                    contentHeight: page.implicitHeight + 32
                    boundsBehavior: Flickable.StopAtBounds
                    ColumnLayout {
                        id: page
                        x: 16
                        y: 16
                        width: flick.width - 32
                        spacing: 16
                        RowLayout {
                            spacing: 10
                            Symbol { name: tab.symbol; size: 22; color: Theme.accent }
                            Text {
                                text: tab.title
                                textFormat: Text.PlainText
                                color: Theme.text
                                font.pixelSize: 26
                                font.weight: Font.Black
                            }
                        }
                        NutritionHubCard {
                            objectName: "pendingHubCard"
                            tracker: tab.tracker
                            onOpenCalculator: stack.push(calculator)
                            onOpenTracker: stack.push(trackerPage)
                        }
                    }
                }
            }
            Component { id: calculator; NutritionCalculatorView {} }
            Component { id: trackerPage; TrackerView { tracker: tab.tracker; scanSheet: tab.scanSheet } }
        }
    }
}
