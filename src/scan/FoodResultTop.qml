import QtQuick
import Brimlow.Kit
import Brimlow.Scan
import Brimlow.Platform.Text

// The upper part of a plate's result: the banner asking for a check, and the card down to
// the foods, which follow as the list's rows.
Column {
    id: resultTop
    required property FoodScanModel model
    objectName: "foodResult"
    spacing: 14

    Rectangle {
        objectName: "checkBanner"
        width: parent.width
        height: bannerRow.implicitHeight + 28
        radius: 16
        color: Qt.rgba(Theme.warn.r, Theme.warn.g, Theme.warn.b, 0.1)
        border.color: Qt.rgba(Theme.warn.r, Theme.warn.g, Theme.warn.b, 0.45)
        border.width: 1
        Row {
            id: bannerRow
            x: 14
            y: 14
            width: parent.width - 28
            spacing: 10
            Symbol {
                name: "hand.point.up.left.fill"
                size: 18
                color: Theme.warn
            }
            Column {
                width: parent.width - 38
                spacing: 6
                Text {
                    text: "Check the amounts"
                    color: Theme.text
                    font.pixelSize: Theme.LargeFootnote
                    font.weight: Font.Bold
                }
                CaptionText {
                    width: parent.width
                    text: "The grams are a guess from the photo. Fix them with − and +, remove what's wrong, add what's missing. The numbers follow."
                    color: Theme.muted
                    wrapMode: Text.Wrap
                }
                Item { width: 1; height: 2 }
                DefaultButton {
                    objectName: "scanBarcodeInstead"
                    text: "Packaged? Scan the barcode instead"
                    symbol: "barcode.viewfinder"
                    textColor: Theme.warn
                    fontSize: Theme.Footnote
                    fontWeight: Font.Bold
                    padding: 0
                    onClicked: resultTop.model.mode = FoodScanModel.Label
                }
            }
        }
    }

    CardPart {
        upper: true
        width: parent.width
        // The card's row spacing runs on below its last part, before the first food.
        height: cardTop.implicitHeight + 14 + 10
        Column {
            id: cardTop
            x: 14
            y: 14
            width: parent.width - 28
            spacing: 10
            SymbolLabel {
                objectName: "foodSource"
                width: parent.width
                alignment: Qt.AlignLeft
                symbol: resultTop.model.foodSourceSymbol
                text: resultTop.model.foodSource
                color: Theme.accent
                fontSize: Theme.Footnote
                fontWeight: Font.Bold
            }
            CaptionText {
                objectName: "estimateNote"
                visible: resultTop.model.estimateNote !== ""
                width: parent.width
                text: resultTop.model.estimateNote
                textFormat: Text.PlainText
                color: Theme.muted
                wrapMode: Text.Wrap
                // The note comes cut to one short sentence; this bounds its drawing too.
                maximumLineCount: 4
                elide: Text.ElideRight
            }
            SectionLabel { text: "What is it?" }
            FieldInput {
                objectName: "nameField"
                maxCharacters: TextLimits.title
                width: parent.width
                placeholderText: "Meal"
                text: resultTop.model.name
                onTextEdited: resultTop.model.name = text
            }
            SectionLabel { text: "On your plate" }
            FootnoteText {
                objectName: "nothingLeft"
                visible: resultTop.model.items.count === 0
                text: "Nothing left. Add a food below."
                color: Theme.muted
            }
        }
    }
}
