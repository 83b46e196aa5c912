import QtQuick
import Brimlow.Kit
import Brimlow.Scan
import Brimlow.Platform.Desktop
import Brimlow.Platform.Text

// The food table to add a food to a plate by hand: a search over names and aliases, one row
// per food. A pick closes the sheet; Close adds nothing. Each opening starts with an empty
// search.
Sheet {
    id: picker
    required property FoodTableModel choices
    signal picked(int tableIndex)

    detents: ["large"]
    onAboutToShow: {
        search.text = ""
        choices.query = ""
    }

    NavBar {
        id: bar
        width: parent.width
        title: "Add a food"
        leading: BarButton {
            objectName: "addFoodClose"
            text: "Close"
            onClicked: picker.close()
        }
    }

    FieldInput {
        id: search
        objectName: "foodSearch"
        maxCharacters: TextLimits.search
        x: 16
        y: bar.height + 8
        width: parent.width - 32
        placeholderText: "Search food (English or Dutch)"
        onTextChanged: picker.choices.query = text
    }

    // A search that keeps no food says so where the foods would be.
    FootnoteText {
        objectName: "noFoodMatch"
        visible: text !== ""
        x: 24
        y: list.y + 24
        width: parent.width - 48
        text: picker.choices.noMatchText
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        color: Theme.muted
    }

    ListView {
        id: list
        objectName: "foodChoices"
        y: search.y + search.height + 12
        width: parent.width
        height: parent.height - y
        clip: true
        model: picker.choices
        // A search removes and inserts rows in place: rows that stay keep their delegates, and
        // the others are recycled, not rebuilt.
        reuseItems: true
        boundsBehavior: Flickable.StopAtBounds
        onMovementStarted: forceActiveFocus()
        // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
        delegate: Rectangle {
            id: rowItem
            required property string name
            required property string line
            required property int tableIndex
            width: list.width // qmllint disable unqualified
            height: button.implicitHeight
            color: Theme.card
            Rectangle {
                anchors.bottom: parent.bottom
                x: 16
                width: parent.width - 16
                height: 1
                color: Theme.line
            }
            FeedbackButton {
                id: button
                objectName: "foodChoice"
                width: parent.width
                radius: 0
                leftPadding: 16
                rightPadding: 16
                topPadding: 10
                bottomPadding: 10
                Column {
                    spacing: 3
                    SubheadlineText {
                        text: rowItem.name
                        textFormat: Text.PlainText
                        color: Theme.text
                        font.weight: Font.DemiBold
                    }
                    CaptionText {
                        text: rowItem.line
                        color: Theme.muted
                    }
                }
                onClicked: {
                    picker.picked(rowItem.tableIndex) // qmllint disable unqualified
                    Haptics.light()
                    picker.close()
                }
            }
        }
    }
}
