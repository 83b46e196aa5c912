import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Brimlow.Kit
import Brimlow.Improvement

// The diet guide: the user's daily targets (or a way to the calculator), six rules, a
// sample day for the plan's goal and how far it is from the target, a grocery list, things
// to eat less of, and a way to the food tracker. Follows the calculator's settings.
Rectangle {
    id: page
    objectName: "dietGuideView"
    readonly property DietGuideModel model: guide
    signal back()
    signal openCalculator()
    signal openTracker()

    color: Theme.bg

    DietGuideModel { id: guide }
    // Back from the calculator or the tracker: read the plan again.
    StackView.onActivated: guide.refresh()

    NavBar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        z: 1
        title: "Make a good diet"
        showBack: true
        onBack: page.back()
    }

    Flickable {
        id: flick
        anchors.fill: parent
        anchors.topMargin: bar.height
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        clip: true
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }

        ColumnLayout {
            id: column
            x: 16
            y: 16
            width: flick.width - 32
            spacing: 18

            Card {
                objectName: "targetsCard"
                visible: guide.hasPlan
                padding: 14
                radius: 14
                ColumnLayout {
                    spacing: 6
                    SectionLabel { text: "Your targets" }
                    Text {
                        objectName: "targetsLine"
                        Layout.fillWidth: true
                        text: guide.targets
                        textFormat: Text.PlainText
                        color: Theme.text
                        font.pixelSize: Theme.Title3
                        font.weight: Font.ExtraBold
                        wrapMode: Text.Wrap
                    }
                    CaptionText {
                        objectName: "goalLine"
                        Layout.fillWidth: true
                        text: guide.goalLine
                        textFormat: Text.PlainText
                        color: Theme.muted
                        wrapMode: Text.Wrap
                    }
                }
            }

            GlowButton {
                objectName: "noPlanCard"
                visible: !guide.hasPlan
                Layout.fillWidth: true
                radius: 14
                implicitHeight: visible ? noPlan.implicitHeight : 0
                onClicked: page.openCalculator()
                Card {
                    id: noPlan
                    padding: 14
                    radius: 14
                    SymbolLabel {
                        text: "Set up your calculator first to get your own targets"
                        symbol: "function"
                        color: Theme.accent
                        fontSize: Theme.LargeFootnote
                        fontWeight: Font.DemiBold
                        alignment: Qt.AlignLeft
                    }
                }
            }

            SectionLabel { text: "6 rules" }

            Repeater {
                model: guide.rules
                Card {
                    id: rule
                    required property var modelData
                    objectName: "ruleCard"
                    padding: 12
                    radius: 14
                    RowLayout {
                        spacing: 12
                        IconChip {
                            Layout.alignment: Qt.AlignTop
                            systemName: rule.modelData.icon
                            color: Theme.chipColor(4)
                            size: 34
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            Layout.alignment: Qt.AlignTop
                            spacing: 2
                            SubheadlineText {
                                Layout.fillWidth: true
                                text: rule.modelData.title
                                textFormat: Text.PlainText
                                color: Theme.text
                                font.weight: Font.Bold
                                wrapMode: Text.Wrap
                            }
                            CaptionText {
                                Layout.fillWidth: true
                                text: rule.modelData.text
                                textFormat: Text.PlainText
                                color: Theme.muted
                                wrapMode: Text.Wrap
                            }
                        }
                    }
                }
            }

            SectionLabel {
                objectName: "sampleHeading"
                text: guide.sampleHeading
            }

            Rectangle {
                objectName: "mealList"
                Layout.fillWidth: true
                implicitHeight: meals.implicitHeight
                color: Theme.card
                radius: 14
                border.width: 1
                border.color: Theme.line
                // Rows sized from their own texts (no nested layouts), so a wrapped name
                // grows its row and the rule follows it.
                Column {
                    id: meals
                    width: parent.width
                    Repeater {
                        model: guide.meals
                        // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
                        Column {
                            id: meal
                            required property var modelData
                            required property int index
                            width: meals.width // qmllint disable unqualified
                            Item {
                                objectName: "mealRow"
                                width: parent.width
                                height: Math.max(left.height, right.height) + 24
                                Column {
                                    id: left
                                    x: 12
                                    y: 12
                                    width: parent.width - 24 - right.width - 8
                                    spacing: 2
                                    Text {
                                        text: meal.modelData.time
                                        textFormat: Text.PlainText
                                        color: Theme.accent
                                        font.pixelSize: Theme.Tiny
                                        font.weight: Font.ExtraBold
                                        font.capitalization: Font.AllUppercase
                                    }
                                    Text {
                                        objectName: "mealName"
                                        width: parent.width
                                        text: meal.modelData.name
                                        textFormat: Text.PlainText
                                        color: Theme.text
                                        font.pixelSize: Theme.LargeFootnote
                                        font.weight: Font.DemiBold
                                        wrapMode: Text.Wrap
                                    }
                                }
                                Column {
                                    id: right
                                    x: parent.width - 12 - width
                                    y: 12
                                    spacing: 2
                                    CaptionText {
                                        anchors.right: parent.right
                                        text: meal.modelData.kcal
                                        textFormat: Text.PlainText
                                        color: Theme.text
                                        font.weight: Font.Bold
                                    }
                                    Caption2Text {
                                        anchors.right: parent.right
                                        text: meal.modelData.protein
                                        textFormat: Text.PlainText
                                        color: Theme.muted
                                    }
                                }
                            }
                            Rectangle {
                                objectName: "mealRule"
                                visible: meal.index < guide.meals.count - 1 // qmllint disable unqualified
                                width: parent.width
                                height: 1
                                color: Theme.line
                            }
                        }
                    }
                }
            }

            CaptionText {
                objectName: "ratioLine"
                Layout.fillWidth: true
                visible: guide.hasPlan
                text: guide.ratio
                textFormat: Text.PlainText
                color: Theme.muted
                wrapMode: Text.Wrap
            }

            SectionLabel { text: "Grocery list" }

            Card {
                objectName: "groceryCard"
                padding: 14
                radius: 14
                ColumnLayout {
                    spacing: 10
                    Repeater {
                        model: guide.groceries
                        ColumnLayout {
                            id: group
                            required property var modelData
                            Layout.fillWidth: true
                            spacing: 2
                            FootnoteText {
                                text: group.modelData.title
                                textFormat: Text.PlainText
                                color: Theme.text
                                font.weight: Font.Bold
                            }
                            CaptionText {
                                Layout.fillWidth: true
                                text: group.modelData.items
                                textFormat: Text.PlainText
                                color: Theme.muted
                                wrapMode: Text.Wrap
                            }
                        }
                    }
                }
            }

            SectionLabel { text: "Eat less of" }

            Card {
                objectName: "limitCard"
                padding: 14
                radius: 14
                ColumnLayout {
                    spacing: 6
                    Repeater {
                        model: guide.limit
                        SymbolLabel {
                            required property string modelData
                            Layout.fillWidth: true
                            text: modelData
                            symbol: "minus.circle.fill"
                            color: Theme.text
                            fontSize: Theme.Footnote
                            alignment: Qt.AlignLeft
                        }
                    }
                }
            }

            PrimaryButton {
                objectName: "trackButton"
                text: "Track what you eat today"
                symbol: "plus.circle.fill"
                onClicked: page.openTracker()
            }
        }
    }
}
