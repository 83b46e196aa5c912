import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimlow.Kit
import Brimlow.Nutrition
import Brimlow.Platform.Desktop

// The nutrition calculator: the personal inputs, each stored the moment it changes, and the
// daily targets they make. Pushed on a tab's navigation stack; its host goes back.
Item {
    id: screen
    objectName: "nutritionCalculator"
    readonly property NutritionCalculatorModel model: NutritionCalculatorModel {}
    // True while the weight or the cm field has the keyboard.
    readonly property bool typing: weightField.activeFocus || cmField.activeFocus
    // The bar's back button: the host changes its path.
    signal back()

    Rectangle { anchors.fill: parent; color: Theme.bg }

    component Segmented: Rectangle {
        id: seg
        property var options: []
        property int selected: 0
        property string name
        signal chosen(int index)
        Layout.fillWidth: true
        implicitHeight: 44
        radius: 14
        color: Theme.card
        border.width: 1
        border.color: Theme.line
        RowLayout {
            anchors.fill: parent
            anchors.margins: 4
            spacing: 4
            Repeater {
                model: seg.options
                // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
                GlowButton {
                    id: option
                    required property int index
                    required property string modelData
                    objectName: seg.name + index // qmllint disable unqualified
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    implicitHeight: 36
                    radius: 14
                    background: Item {
                        GradientRect {
                            anchors.fill: parent
                            radius: 10
                            opacity: seg.selected === option.index ? 1 : 0 // qmllint disable unqualified
                            Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
                        }
                    }
                    text: modelData
                    fontSize: Theme.Footnote
                    fontWeight: Font.Bold
                    textColor: seg.selected === option.index ? "white" : Theme.muted // qmllint disable unqualified
                    onClicked: {
                        Haptics.light()
                        seg.chosen(option.index) // qmllint disable unqualified
                    }
                }
            }
        }
    }

    component InputRow: RowLayout {
        id: inputRow
        property string title
        default property alias content: trailing.data
        Layout.fillWidth: true
        Layout.leftMargin: 14
        Layout.rightMargin: 14
        Layout.minimumHeight: 50
        spacing: 8
        SubheadlineText {
            text: inputRow.title
            textFormat: Text.PlainText
            color: Theme.text
            font.weight: Font.DemiBold
        }
        Item { Layout.fillWidth: true }
        RowLayout { id: trailing; spacing: 8 }
    }

    component Divider: Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.line }

    // A number field without the field look, at the row's trailing edge.
    component MeasureInput: NumberInput {
        Layout.fillWidth: false
        horizontalAlignment: TextInput.AlignRight
        font.pixelSize: Theme.Body
        background: null
        padding: 0
        implicitWidth: 120
    }

    component Tile: Rectangle {
        id: tile
        property string title
        property string value
        property string sub
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: tileColumn.implicitHeight + 20
        radius: 12
        color: Qt.rgba(1, 1, 1, 0.14)
        ColumnLayout {
            id: tileColumn
            anchors.fill: parent
            anchors.margins: 10
            spacing: 2
            Caption2Text { text: tile.title; textFormat: Text.PlainText; color: Qt.rgba(1, 1, 1, 0.8); font.weight: Font.DemiBold }
            Text {
                Layout.fillWidth: true
                text: tile.value
                textFormat: Text.PlainText
                color: "white"
                font.pixelSize: Theme.Headline
                font.weight: Font.Black
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 13
                maximumLineCount: 1
            }
            Text { text: tile.sub; textFormat: Text.PlainText; color: Qt.rgba(1, 1, 1, 0.75); font.pixelSize: Theme.Tiny }
        }
    }

    component Legend: RowLayout {
        property color dot
        property string text
        spacing: 5
        Rectangle { implicitWidth: 8; implicitHeight: 8; radius: 4; color: parent.dot }
        Caption2Text { text: parent.text; textFormat: Text.PlainText; color: Qt.rgba(1, 1, 1, 0.9); font.weight: Font.DemiBold }
    }

    component Fact: Rectangle {
        property string symbol
        property string text
        implicitWidth: factLabel.implicitWidth + 20
        implicitHeight: factLabel.implicitHeight + 12
        radius: height / 2
        color: Qt.rgba(1, 1, 1, 0.18)
        SymbolLabel {
            id: factLabel
            anchors.centerIn: parent
            symbol: parent.symbol
            text: parent.text
            color: "white"
            fontSize: Theme.Caption
            fontWeight: Font.DemiBold
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        NavBar {
            objectName: "calculatorNavBar"
            Layout.fillWidth: true
            title: "Nutrition calculator"
            showBack: screen.StackView.view !== null && screen.StackView.index > 0
            onBack: screen.back()
        }

        Flickable {
            id: flick
            objectName: "calculatorScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: page.implicitHeight + 32
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            onMovementStarted: screen.forceActiveFocus()
            ScrollIndicator.vertical: ScrollIndicator {}

            ColumnLayout {
                id: page
                x: 16
                y: 16
                width: flick.width - 32
                spacing: 18

                // Results
                Item {
                    objectName: "calcResults"
                    Layout.fillWidth: true
                    implicitHeight: (screen.model.hasPlan ? results.implicitHeight : ask.implicitHeight) + 32
                    SoftShadow {
                        visible: screen.model.hasPlan
                        anchors.fill: parent
                        anchors.margins: -margin
                        anchors.topMargin: -margin + 10
                        anchors.bottomMargin: -margin - 10
                        margin: 30
                        blur: 12
                        radius: 20
                        color: Theme.accent2
                        opacity: 0.35
                    }
                    GradientRect { anchors.fill: parent; radius: 20 }
                    ColumnLayout {
                        id: ask
                        objectName: "calcAsk"
                        visible: !screen.model.hasPlan
                        x: 16; y: 16
                        width: parent.width - 32
                        spacing: 6
                        Text { text: "Fill in your weight and height"; textFormat: Text.PlainText; color: "white"; font.pixelSize: Theme.Body; font.weight: Font.Black }
                        FootnoteText {
                            Layout.fillWidth: true
                            text: "Then you see how much protein (eiwitten), carbs (koolhydraten), fat (vetten) and calories you need per day."
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            color: Qt.rgba(1, 1, 1, 0.88)
                        }
                    }
                    ColumnLayout {
                        id: results
                        visible: screen.model.hasPlan
                        x: 16; y: 16
                        width: parent.width - 32
                        spacing: 14
                        ColumnLayout {
                            spacing: 2
                            CaptionText { text: "Protein per day (eiwitten)"; textFormat: Text.PlainText; color: Qt.rgba(1, 1, 1, 0.85); font.weight: Font.DemiBold }
                            Row {
                                spacing: 6
                                Text { id: proteinBig; objectName: "calcProtein"; text: screen.model.proteinText; textFormat: Text.PlainText; color: "white"; font.pixelSize: Theme.Display; font.weight: Font.Black }
                                FootnoteText {
                                    objectName: "calcPerMeal"
                                    anchors.baseline: proteinBig.baseline
                                    text: screen.model.perMealText
                                    textFormat: Text.PlainText
                                    color: Qt.rgba(1, 1, 1, 0.85)
                                    font.weight: Font.DemiBold
                                }
                            }
                            CaptionText {
                                objectName: "calcRange"
                                Layout.fillWidth: true
                                text: screen.model.rangeText
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                color: Qt.rgba(1, 1, 1, 0.8)
                            }
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 8
                            Tile { objectName: "calcKcal"; title: "Calories"; value: screen.model.kcalText; sub: "kcal" }
                            Tile { objectName: "calcCarbs"; title: "Carbs"; value: screen.model.carbsText; sub: "koolhydraten" }
                            Tile { objectName: "calcFat"; title: "Fat"; value: screen.model.fatText; sub: "vetten" }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 6
                            Item {
                                id: split
                                Layout.fillWidth: true
                                implicitHeight: 10
                                // Three parts with 2-point gaps, clipped to a capsule.
                                readonly property real avail: Math.max(0, width - 4)
                                Rectangle {
                                    anchors.fill: parent
                                    radius: 5
                                    color: "transparent"
                                    clip: true
                                    layer.enabled: true
                                    Row {
                                        spacing: 2
                                        height: parent.height
                                        Rectangle { height: 10; width: split.avail * screen.model.proteinShare; color: "white"; radius: 5 }
                                        Rectangle { height: 10; width: split.avail * screen.model.carbsShare; color: Qt.rgba(1, 1, 1, 0.6) }
                                        Rectangle { height: 10; width: Math.max(0, split.avail * (1 - screen.model.proteinShare - screen.model.carbsShare)); color: Qt.rgba(1, 1, 1, 0.3); radius: 5 }
                                    }
                                }
                            }
                            RowLayout {
                                spacing: 12
                                Legend { dot: "white"; text: screen.model.proteinPercent }
                                Legend { dot: Qt.rgba(1, 1, 1, 0.6); text: screen.model.carbsPercent }
                                Legend { dot: Qt.rgba(1, 1, 1, 0.3); text: screen.model.fatPercent }
                            }
                        }
                        RowLayout {
                            spacing: 8
                            Fact { objectName: "calcWater"; symbol: "drop.fill"; text: screen.model.waterText }
                            Fact { objectName: "calcFiber"; symbol: "leaf.fill"; text: screen.model.fiberText }
                        }
                        CaptionText {
                            objectName: "calcBurn"
                            Layout.fillWidth: true
                            text: screen.model.burnText
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            color: Qt.rgba(1, 1, 1, 0.8)
                        }
                        CaptionText {
                            objectName: "calcTeenNote"
                            visible: screen.model.showTeenNote
                            Layout.fillWidth: true
                            text: "Under 18: you're still growing, so this uses a small deficit. Focus on protein, training and steps — not on eating as little as possible."
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            color: "white"
                            font.weight: Font.DemiBold
                        }
                    }
                }

                // Inputs
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 14
                    SectionLabel { text: "About you" }
                    Segmented {
                        name: "units"
                        options: screen.model.unitsLabels
                        selected: screen.model.units
                        onChosen: (i) => screen.model.units = i
                    }
                    Segmented {
                        name: "sex"
                        options: screen.model.sexLabels
                        selected: screen.model.sex
                        onChosen: (i) => screen.model.sex = i
                    }
                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: measurements.implicitHeight
                        radius: 14
                        color: Theme.card
                        border.width: 1
                        border.color: Theme.line
                        ColumnLayout {
                            id: measurements
                            width: parent.width
                            spacing: 0
                            InputRow {
                                title: "Weight"
                                MeasureInput {
                                    id: weightField
                                    objectName: "weightField"
                                    placeholderText: screen.model.units === 1 ? "lb" : "kg"
                                    text: screen.model.weightText
                                    onTextEdited: screen.model.weightText = text
                                }
                                Text { text: screen.model.units === 1 ? "lb" : "kg"; color: Theme.muted; font.pixelSize: Theme.Body }
                            }
                            Divider {}
                            InputRow {
                                title: "Height"
                                Stepper {
                                    visible: screen.model.units === 1
                                    decrementName: "feetMinus"
                                    incrementName: "feetPlus"
                                    value: screen.model.heightFt
                                    from: 3; to: 7
                                    text: Fmt.whole(value) + " ft"
                                    onStepped: (v) => screen.model.setHeightFt(v)
                                }
                                Stepper {
                                    visible: screen.model.units === 1
                                    decrementName: "inchesMinus"
                                    incrementName: "inchesPlus"
                                    value: screen.model.heightIn
                                    from: 0; to: 11
                                    text: Fmt.whole(value) + " in"
                                    onStepped: (v) => screen.model.setHeightIn(v)
                                }
                                MeasureInput {
                                    id: cmField
                                    objectName: "cmField"
                                    decimal: false
                                    visible: screen.model.units !== 1
                                    placeholderText: "cm"
                                    text: screen.model.heightCmText
                                    onTextEdited: screen.model.heightCmText = text
                                }
                                Text { visible: screen.model.units !== 1; text: "cm"; color: Theme.muted; font.pixelSize: Theme.Body }
                            }
                            Divider {}
                            InputRow {
                                title: "Age"
                                Stepper {
                                    decrementName: "ageMinus"
                                    incrementName: "agePlus"
                                    value: screen.model.age
                                    from: 10; to: 90
                                    text: Fmt.whole(value) + " years"
                                    onStepped: (v) => screen.model.setAge(v)
                                }
                            }
                        }
                    }
                    SectionLabel { text: "Goal" }
                    Segmented {
                        name: "goal"
                        options: screen.model.goalLabels
                        selected: screen.model.goal
                        onChosen: (i) => screen.model.goal = i
                    }
                    SectionLabel { text: "How active are you?" }
                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: activities.implicitHeight
                        radius: 14
                        color: Theme.card
                        border.width: 1
                        border.color: Theme.line
                        ColumnLayout {
                            id: activities
                            width: parent.width
                            spacing: 0
                            Repeater {
                                model: screen.model.activityLabels
                                // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
                                ColumnLayout {
                                    id: activityRow
                                    required property int index
                                    required property string modelData
                                    readonly property bool chosen: screen.model.activity === index // qmllint disable unqualified
                                    Layout.fillWidth: true
                                    spacing: 0
                                    GlowButton {
                                        objectName: "activity" + activityRow.index
                                        Layout.fillWidth: true
                                        radius: 14
                                        padding: 12
                                        onClicked: screen.model.chooseActivity(activityRow.index) // qmllint disable unqualified
                                        RowLayout {
                                            spacing: 8
                                            Text {
                                                Layout.fillWidth: true
                                                text: activityRow.modelData
                                                textFormat: Text.PlainText
                                                wrapMode: Text.Wrap
                                                color: activityRow.chosen ? Theme.text : Theme.muted
                                                font.pixelSize: Theme.LargeFootnote
                                                font.weight: activityRow.chosen ? Font.Bold : Font.Normal
                                            }
                                            Symbol {
                                                name: activityRow.chosen ? "checkmark.circle.fill" : "circle"
                                                color: activityRow.chosen ? Theme.accent : Theme.line
                                            }
                                        }
                                    }
                                    Divider { visible: activityRow.index < screen.model.activityLabels.length - 1 } // qmllint disable unqualified
                                }
                            }
                        }
                    }
                }

                Caption2Text {
                    Layout.fillWidth: true
                    text: "Estimates, not medical advice. Your real needs can differ — check how your body responds over 2–3 weeks and adjust."
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.muted
                }
            }
        }

        // Over the keyboard while a number field has it.
        Rectangle {
            objectName: "doneBar"
            visible: screen.typing
            Layout.fillWidth: true
            implicitHeight: 44
            color: Theme.navBarBackground
            TouchShield {}
            Rectangle { width: parent.width; height: 1; color: Theme.navBarShadow }
            BarButton {
                objectName: "doneButton"
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                text: "Done"
                confirm: true
                onClicked: screen.forceActiveFocus()
            }
        }
    }
}
