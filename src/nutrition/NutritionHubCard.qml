import QtQuick
import QtQuick.Layouts
import Brimlow.Kit
import Brimlow.Nutrition

// Today's nutrition against the plan, or an invitation to set the plan up. It never
// navigates: the host decides what the two signals open.
Card {
    id: card
    required property TrackerStore tracker
    signal openCalculator()
    signal openTracker()

    readonly property NutritionHubModel model: NutritionHubModel { tracker: card.tracker }

    padding: 16
    radius: 20

    Item {
        implicitHeight: card.model.hasPlan ? filled.implicitHeight : empty.implicitHeight
        implicitWidth: 300

        ColumnLayout {
            id: empty
            objectName: "hubEmpty"
            visible: !card.model.hasPlan
            width: parent.width
            spacing: 12
            RowLayout {
                spacing: 12
                IconChip { systemName: "fork.knife"; color: Theme.chipColor(5); size: 44 }
                ColumnLayout {
                    spacing: 2
                    SectionLabel { text: "Nutrition" }
                    Text {
                        text: "Protein & calorie calculator"
                        textFormat: Text.PlainText
                        color: Theme.text
                        font.pixelSize: Theme.Title3
                        font.weight: Font.Black
                    }
                }
            }
            FootnoteText {
                Layout.fillWidth: true
                text: "Fill in your weight, height and goal once. Then you see how much protein (eiwitten), carbs (koolhydraten), fat and calories you need, and you can track what you eat."
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.muted
            }
            PrimaryButton {
                objectName: "hubSetUp"
                text: "Set it up (30 sec)"
                symbol: "arrow.right"
                onClicked: card.openCalculator()
            }
        }

        ColumnLayout {
            id: filled
            objectName: "hubFilled"
            visible: card.model.hasPlan
            width: parent.width
            spacing: 16
            RowLayout {
                Layout.fillWidth: true
                ColumnLayout {
                    spacing: 2
                    SectionLabel { text: "Nutrition today" }
                    Text {
                        text: "Protein & calories"
                        textFormat: Text.PlainText
                        color: Theme.text
                        font.pixelSize: Theme.Title2
                        font.weight: Font.Black
                    }
                }
                Item { Layout.fillWidth: true }
                Badge { objectName: "hubGoal"; text: card.model.goalText; color: Theme.accent }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 14
                Item { Layout.fillWidth: true }
                ProgressRing {
                    objectName: "hubProtein"
                    size: 118
                    progress: card.model.proteinProgress
                    color: Theme.accent
                    value: card.model.proteinValue
                    label: "Protein"
                }
                ProgressRing {
                    objectName: "hubKcal"
                    size: 118
                    progress: card.model.kcalProgress
                    color: Theme.orange
                    value: card.model.kcalValue
                    label: card.model.kcalLabel
                }
                Item { Layout.fillWidth: true }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 10
                MacroBar {
                    title: "Carbs (koolhydraten)"
                    value: card.model.carbs
                    target: card.model.carbsTarget
                    unit: "g"
                    color: Theme.chipColor(2)
                }
                MacroBar {
                    title: "Fat (vetten)"
                    value: card.model.fat
                    target: card.model.fatTarget
                    unit: "g"
                    color: Theme.warn
                }
                MacroBar {
                    objectName: "hubWater"
                    title: "Water"
                    value: card.model.water
                    target: card.model.waterTarget
                    unit: "× 100 ml"
                    color: Theme.chipColor(0)
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                PrimaryButton {
                    objectName: "hubLogFood"
                    text: "Log food"
                    symbol: "plus.circle.fill"
                    onClicked: card.openTracker()
                }
                SecondaryButton {
                    objectName: "hubCalculator"
                    text: "Calculator"
                    symbol: "function"
                    textColor: Theme.accent
                    onClicked: card.openCalculator()
                }
            }
        }
    }
}
