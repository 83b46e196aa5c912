import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimlow.Kit
import Brimlow.Nutrition
import Brimlow.Platform.Text

// Logs a food that is not in the quick-add list: a name and the numbers of the portion.
// Every opening starts empty (the tracker makes a new sheet each time); one add at most.
Sheet {
    id: sheet
    objectName: "customFoodSheet"
    required property TrackerStore tracker
    readonly property CustomFoodModel model: CustomFoodModel { tracker: sheet.tracker }
    detents: ["medium", "large"]

    component NumberField: ColumnLayout {
        id: numberField
        property string caption
        property string value
        property alias inputName: input.objectName
        signal edited(string text)
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        spacing: 4
        Caption2Text { text: numberField.caption; textFormat: Text.PlainText; color: Theme.muted; font.weight: Font.DemiBold }
        NumberInput {
            id: input
            placeholderText: "0"
            text: numberField.value
            onTextEdited: numberField.edited(text)
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        NavBar {
            Layout.fillWidth: true
            title: "Custom food"
            leading: BarButton {
                objectName: "customCancel"
                text: "Cancel"
                onClicked: sheet.close()
            }
        }
        Flickable {
            id: flick
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: form.implicitHeight + 40
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollIndicator.vertical: ScrollIndicator {}
            ColumnLayout {
                id: form
                x: 20
                y: 20
                width: flick.width - 40
                spacing: 12
                SectionLabel { text: "What did you eat?" }
                FieldInput {
                    objectName: "customName"
                    maxCharacters: TextLimits.title
                    placeholderText: "e.g. Mom's lasagna"
                    text: sheet.model.name
                    onTextEdited: sheet.model.name = text
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 10
                    NumberField { caption: "kcal"; inputName: "customKcal"; value: sheet.model.kcal; onEdited: (t) => sheet.model.kcal = t }
                    NumberField { caption: "Protein g"; inputName: "customProtein"; value: sheet.model.protein; onEdited: (t) => sheet.model.protein = t }
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 10
                    NumberField { caption: "Carbs g"; inputName: "customCarbs"; value: sheet.model.carbs; onEdited: (t) => sheet.model.carbs = t }
                    NumberField { caption: "Fat g"; inputName: "customFat"; value: sheet.model.fat; onEdited: (t) => sheet.model.fat = t }
                }
                Caption2Text {
                    Layout.fillWidth: true
                    text: "Tip: the numbers are on the package (per portion), or guess. Close enough is fine."
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.muted
                }
                FootnoteText {
                    objectName: "customError"
                    visible: sheet.model.error !== ""
                    Layout.fillWidth: true
                    text: sheet.model.error
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.bad
                    font.weight: Font.DemiBold
                }
                PrimaryButton {
                    objectName: "customAdd"
                    Layout.topMargin: 6
                    text: "Add to today"
                    enabled: sheet.model.canAdd
                    onClicked: if (sheet.model.add()) sheet.close()
                }
            }
        }
    }
}
