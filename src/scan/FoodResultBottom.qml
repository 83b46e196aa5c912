import QtQuick
import Brimlow.Kit
import Brimlow.Scan

// The lower part of a plate's result, under its foods: adding a food by hand, the totals,
// logging, and a new photo.
Column {
    id: resultBottom
    required property FoodScanModel model
    signal addFood()
    leftPadding: 20
    rightPadding: 20
    bottomPadding: 20
    spacing: 14
    readonly property real inner: width - 40

    CardPart {
        lower: true
        width: resultBottom.inner
        height: cardBottom.implicitHeight + 14
        Column {
            id: cardBottom
            x: 14
            width: parent.width - 28
            spacing: 10
            SecondaryButton {
                objectName: "addAFood"
                width: parent.width
                text: "Add a food"
                symbol: "plus"
                textColor: Theme.accent
                onClicked: resultBottom.addFood()
            }
            SectionLabel { text: "Total" }
            MacroTiles {
                objectName: "totalTiles"
                width: parent.width
                kcal: resultBottom.model.items.totalKcal
                protein: resultBottom.model.items.totalProtein
                carbs: resultBottom.model.items.totalCarbs
                fat: resultBottom.model.items.totalFat
            }
            PrimaryButton {
                objectName: "addToToday"
                width: parent.width
                text: "Add to today"
                enabled: resultBottom.model.items.count > 0
                onClicked: resultBottom.model.addFood()
            }
        }
    }

    RetakeButton {
        width: resultBottom.inner
        onClicked: resultBottom.model.reset()
    }
}
