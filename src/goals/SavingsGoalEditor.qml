import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Brimlow.Kit
import Brimlow.Goals
import Brimlow.Platform.Text

// The form that creates the savings goal or changes it: purpose, how often, currency and
// amount, an optional total with how many periods it takes, and when the reminder comes.
// Create it anew for each presentation: on its first appearance it takes the store's goal.
Item {
    id: editor
    required property GoalBook store
    // Asked by the save button once the goal is stored.
    signal dismiss()

    readonly property SavingsEditorModel model: editorModel

    SavingsEditorModel {
        id: editorModel
        store: editor.store
        onDismissRequested: editor.dismiss()
    }
    Component.onCompleted: editorModel.appear()

    Rectangle { anchors.fill: parent; color: Theme.bg }

    Flickable {
        id: flick
        objectName: "editorFlick"
        anchors.fill: parent
        contentWidth: width
        contentHeight: form.implicitHeight + 40
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: form
            x: 20
            y: 20
            width: flick.width - 40
            spacing: 14

            SectionLabel { text: "What are you saving for? (optional)" }
            FieldInput {
                objectName: "nameField"
                maxCharacters: TextLimits.name
                text: editorModel.name
                placeholderText: "e.g. new phone, gym shoes, holiday"
                onTextEdited: editorModel.name = text
            }

            SectionLabel { text: "How often" }
            PeriodPicker {
                objectName: "periodPicker"
                options: editorModel.periods
                selection: editorModel.period
                onPicked: (period) => editorModel.period = period
            }

            SectionLabel {
                objectName: "amountLabel"
                text: editorModel.amountLabel
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Row {
                    spacing: 4
                    Repeater {
                        model: editorModel.currencies
                        // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
                        GlowButton {
                            id: currencyButton
                            required property string modelData
                            readonly property bool chosen: modelData === editorModel.currency // qmllint disable unqualified
                            objectName: "currency_" + index
                            required property int index
                            radius: 10
                            width: 40
                            height: 40
                            implicitWidth: 40
                            implicitHeight: 40
                            onClicked: editorModel.chooseCurrency(modelData) // qmllint disable unqualified
                            Item {
                                Rectangle {
                                    anchors.fill: parent
                                    radius: 10
                                    color: Theme.card
                                    visible: !currencyButton.chosen
                                }
                                GradientRect {
                                    anchors.fill: parent
                                    radius: 10
                                    visible: currencyButton.chosen
                                }
                                Text {
                                    anchors.centerIn: parent
                                    text: currencyButton.modelData
                                    textFormat: Text.PlainText
                                    color: currencyButton.chosen ? "white" : Theme.muted
                                    font.pixelSize: Theme.Callout
                                    font.weight: Font.ExtraBold
                                }
                            }
                        }
                    }
                }
                NumberInput {
                    objectName: "amountField"
                    text: editorModel.amountText
                    placeholderText: "10"
                    font.pixelSize: Theme.Title3
                    font.weight: Font.ExtraBold
                    onTextEdited: editorModel.amountText = text
                }
            }

            SectionLabel { text: "Total goal (optional)" }
            NumberInput {
                objectName: "targetField"
                text: editorModel.targetText
                placeholderText: "e.g. 300"
                onTextEdited: editorModel.targetText = text
            }

            // Its line is kept while it is hidden, so the save button never moves under a
            // finger as the total is typed.
            CaptionText {
                objectName: "periodsHint"
                Layout.fillWidth: true
                Layout.minimumHeight: Math.ceil(Theme.Caption * 1.25)
                text: editorModel.hint
                textFormat: Text.PlainText
                color: Theme.muted
                wrapMode: Text.Wrap
            }

            PrimaryButton {
                objectName: "saveGoalButton"
                Layout.topMargin: 6
                text: editorModel.saveLabel
                enabled: editorModel.canSave
                onClicked: editorModel.save()
            }

            Caption2Text {
                objectName: "reminderNote"
                Layout.fillWidth: true
                text: editorModel.reminderNote
                textFormat: Text.PlainText
                color: Theme.muted
                wrapMode: Text.Wrap
            }
        }
    }
}
