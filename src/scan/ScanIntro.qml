import QtQuick
import Brimlow.Kit
import Brimlow.Scan
import Brimlow.Platform.Text

// The pick screen: what this kind of scan does, tips, the note for the AI (plates only) and
// the two ways to a photo.
Card {
    id: intro
    required property FoodScanModel model
    property bool cameraPresent: false
    signal takePhoto()
    signal choosePhoto()

    objectName: "scanIntro"

    Column {
        spacing: 14

        Row {
            spacing: 12
            width: parent.width
            GradientRect {
                width: 52
                height: 52
                radius: 14
                Symbol {
                    anchors.centerIn: parent
                    name: intro.model.pickSymbol
                    size: 24
                    color: "white"
                    font.weight: Font.DemiBold
                }
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 64
                spacing: 3
                Text {
                    objectName: "pickTitle"
                    width: parent.width
                    text: intro.model.pickTitle
                    color: Theme.text
                    font.pixelSize: Theme.Body
                    font.weight: Font.Bold
                    wrapMode: Text.Wrap
                }
                FootnoteText {
                    width: parent.width
                    text: intro.model.pickSubtitle
                    color: Theme.muted
                    wrapMode: Text.Wrap
                }
            }
        }

        Column {
            width: parent.width
            spacing: 6
            Repeater {
                model: intro.model.tips
                delegate: SymbolLabel {
                    required property string modelData
                    width: parent.width
                    alignment: Qt.AlignLeft
                    symbol: "checkmark"
                    text: modelData
                    fontSize: Theme.Footnote
                    color: Theme.text
                }
            }
        }

        // Plates only; made when the plate mode is first chosen.
        Loader {
            active: intro.model.mode === FoodScanModel.Food
            visible: active
            width: parent.width
            // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
            sourceComponent: Column {
                spacing: 6
                SectionLabel { text: "Help the AI (optional)" }
                FieldInput {
                    objectName: "hintField"
                    maxCharacters: TextLimits.scanNote
                    width: parent.width
                    placeholderText: "e.g. 2 eggs, toast with butter"
                    text: intro.model.hint // qmllint disable unqualified
                    onTextEdited: intro.model.hint = text // qmllint disable unqualified
                }
            }
        }

        PrimaryButton {
            objectName: "takePhoto"
            visible: intro.cameraPresent
            width: parent.width
            text: "Take photo"
            symbol: "camera.fill"
            onClicked: intro.takePhoto()
        }

        SecondaryButton {
            objectName: "choosePhoto"
            width: parent.width
            text: "Choose from photos"
            symbol: "photo.on.rectangle"
            textColor: Theme.text
            enabled: !intro.model.loading
            onClicked: intro.choosePhoto()
        }

        CaptionText {
            objectName: "pickNote"
            width: parent.width
            text: intro.model.note
            color: Theme.muted
            wrapMode: Text.Wrap
        }
    }
}
