import QtQuick
import QtQuick.Layouts
import Brimlow.Kit

// PLACEHOLDER for the savings goal card (Brimlow.Goals SavingsGoalCard), which is being
// written; the profile swaps this line for the real card once it exists.
ColumnLayout {
    id: slot
    objectName: "savingsGoalCard"
    required property QtObject store
    spacing: 10
    Layout.fillWidth: true

    SectionLabel { text: "Saving goal" }
    Card {
        padding: 14
        radius: 14
        Text {
            text: "The savings goal card comes here."
            textFormat: Text.PlainText
            color: Theme.muted
            font.pixelSize: 13
            wrapMode: Text.Wrap
        }
    }
}
