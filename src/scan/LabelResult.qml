import QtQuick
import QtQuick.Layouts
import Brimlow.Kit
import Brimlow.Scan
import Brimlow.Platform.Text

// The result for a package: what was read, how much was eaten, and the button that logs it.
Column {
    id: result
    required property FoodScanModel model
    objectName: "labelResult"
    spacing: 14

    Card {
        width: parent.width
        Column {
            spacing: 10
            SymbolLabel {
                objectName: "labelSource"
                width: parent.width
                alignment: Qt.AlignLeft
                symbol: result.model.labelSourceSymbol
                text: result.model.labelSource
                color: Theme.good
                fontSize: Theme.Footnote
                fontWeight: Font.Bold
            }
            FootnoteText {
                objectName: "basisText"
                text: result.model.basisText
                color: Theme.muted
                font.weight: Font.DemiBold
            }
            MacroTiles {
                objectName: "readTiles"
                width: parent.width
                kcal: result.model.readKcal
                protein: result.model.readProtein
                carbs: result.model.readCarbs
                fat: result.model.readFat
            }
            Caption2Text {
                width: parent.width
                text: result.model.labelNote
                color: Theme.muted
                wrapMode: Text.Wrap
            }
        }
    }

    Card {
        width: parent.width
        Column {
            spacing: 10
            SectionLabel { text: "What is it?" }
            FieldInput {
                objectName: "nameField"
                maxCharacters: TextLimits.title
                width: parent.width
                placeholderText: "e.g. Protein yoghurt"
                text: result.model.name
                onTextEdited: result.model.name = text
            }

            SectionLabel {
                visible: result.model.per100
                text: "How much did you eat? (grams)"
            }
            RowLayout {
                visible: result.model.per100
                width: parent.width
                spacing: 8
                NumberInput {
                    objectName: "gramsField"
                    Layout.fillWidth: true
                    placeholderText: "100"
                    text: result.model.gramsText
                    onTextEdited: result.model.gramsText = text
                }
                SecondaryButton {
                    objectName: "oneServing"
                    visible: result.model.hasServing
                    Layout.fillWidth: false
                    Layout.preferredWidth: 120
                    text: "1 serving"
                    textColor: Theme.accent
                    onClicked: result.model.useServing()
                }
            }

            SectionLabel {
                visible: !result.model.per100
                text: "How many servings?"
            }
            Stepper {
                objectName: "servingsStepper"
                visible: !result.model.per100
                width: parent.width
                value: result.model.servings
                from: 0.5
                to: 20
                stepSize: 0.5
                text: result.model.servingsText
                onStepped: v => result.model.servings = v
            }

            SectionLabel { text: "You ate" }
            MacroTiles {
                objectName: "ateTiles"
                width: parent.width
                kcal: result.model.ateKcal
                protein: result.model.ateProtein
                carbs: result.model.ateCarbs
                fat: result.model.ateFat
            }

            PrimaryButton {
                objectName: "addToToday"
                width: parent.width
                text: "Add to today"
                enabled: result.model.canAddLabel
                onClicked: result.model.addLabel()
            }
        }
    }

    RetakeButton {
        width: parent.width
        onClicked: result.model.reset()
    }
}
