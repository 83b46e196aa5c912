import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qt.labs.qmlmodels
import Brimlow.Kit
import Brimlow.Nutrition
import Brimlow.Platform.Desktop
import Brimlow.Platform.Text

// The food tracker: today against the plan, water, quick add with search, the custom and
// scan sheets, today's log and the protein of the last seven days. Pushed on a tab's
// navigation stack; its host goes back and opens the calculator on that stack.
Item {
    id: screen
    objectName: "trackerView"
    required property TrackerStore tracker
    // Makes the food-scan sheet: created with `mode` ("label" or "food") and `tracker`, it is
    // a Sheet that closes itself. The shell always hands one in; previews go without.
    property Component scanSheet: null
    // The mode of the scan sheet on show, "" while none is.
    property string scanMode: ""
    readonly property TrackerModel model: TrackerModel { tracker: screen.tracker }
    // The bar's back button and the calculator's links: the host changes its path.
    signal back()
    signal calculatorRequested()

    function openCalculator() { calculatorRequested() }
    function openCustom() {
        const sheet = customSheet.createObject(screen, { tracker: screen.tracker })
        // At teardown the sheet may already be gone when it reports closing.
        sheet.closed.connect(() => { if (sheet && typeof sheet.destroy === "function") sheet.destroy() })
        sheet.open()
        return sheet
    }
    function openScan(mode) {
        if (scanMode !== "" || !scanSheet)
            return
        const sheet = scanSheet.createObject(screen, { mode: mode, tracker: screen.tracker })
        if (!sheet)
            return
        scanMode = mode
        // At teardown the screen and the sheet may already be gone when it reports closing.
        sheet.closed.connect(() => {
            if (screen)
                screen.scanMode = ""
            if (sheet && typeof sheet.destroy === "function")
                sheet.destroy()
        })
        sheet.open()
    }

    // The scan sheet asks Qt Multimedia whether there is a camera: its libraries load while
    // this screen is read, not when a scan button is tapped.
    Component.onCompleted: if (scanSheet) MediaLibraries.loadWhenIdle(screen)

    Component { id: customSheet; CustomFoodSheet {} }

    Rectangle { anchors.fill: parent; color: Theme.bg }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        NavBar {
            objectName: "trackerNavBar"
            Layout.fillWidth: true
            title: "Food tracker"
            showBack: screen.StackView.view !== null && screen.StackView.index > 0
            onBack: screen.back()
            BarButton {
                objectName: "trackerCalculator"
                symbol: "function"
                onClicked: screen.openCalculator()
            }
        }

        // The page is one list of rows: each section is a row, and so is each quick-add food
        // and each entry of today's log. The view makes and draws only the rows in and near
        // its sight; the page is far longer than the screen.
        ListView {
            id: flick
            objectName: "trackerScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            onMovementStarted: screen.forceActiveFocus()
            ScrollIndicator.vertical: ScrollIndicator {}
            header: Item { height: 16 }
            footer: Item { height: 16 }
            model: screen.model.rows
            // Rows of a card cut into rows: the first food (or entry) row and the last.
            readonly property int firstFood: 3
            readonly property int lastFood: 2 + screen.model.foodCount
            readonly property int lastEntry: count - 2

            // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
            delegate: DelegateChooser {
                role: "kind"
                DelegateChoice {
                    roleValue: "summary"
                    PageRow {
                        gap: 20
                        Card {
                            objectName: "summaryNoPlan"
                            visible: !screen.model.hasPlan // qmllint disable unqualified
                            ColumnLayout {
                                spacing: 8
                                SubheadlineText {
                                    objectName: "summaryText"
                                    text: screen.model.summaryText // qmllint disable unqualified
                                    textFormat: Text.PlainText
                                    color: Theme.text
                                    font.weight: Font.Bold
                                }
                                DefaultButton {
                                    objectName: "summarySetUp"
                                    text: "Set up the calculator to see your targets →"
                                    fontSize: Theme.Footnote
                                    fontWeight: Font.DemiBold
                                    onClicked: screen.openCalculator() // qmllint disable unqualified
                                }
                            }
                        }
                        Card {
                            objectName: "summaryPlan"
                            visible: screen.model.hasPlan // qmllint disable unqualified
                            radius: 18
                            ColumnLayout {
                                spacing: 12
                                RowLayout {
                                    Layout.fillWidth: true
                                    spacing: 14
                                    Item { Layout.fillWidth: true }
                                    ProgressRing {
                                        objectName: "trackerProtein"
                                        size: 104
                                        progress: screen.model.proteinProgress // qmllint disable unqualified
                                        color: Theme.accent
                                        value: screen.model.proteinValue // qmllint disable unqualified
                                        label: screen.model.proteinLabel // qmllint disable unqualified
                                    }
                                    ProgressRing {
                                        objectName: "trackerKcal"
                                        size: 104
                                        progress: screen.model.kcalProgress // qmllint disable unqualified
                                        color: Theme.orange
                                        value: screen.model.kcalValue // qmllint disable unqualified
                                        label: screen.model.kcalLabel // qmllint disable unqualified
                                    }
                                    Item { Layout.fillWidth: true }
                                }
                                MacroBar { title: "Carbs"; value: screen.model.carbs; target: screen.model.carbsTarget; unit: "g"; color: Theme.chipColor(2) } // qmllint disable unqualified
                                MacroBar { title: "Fat"; value: screen.model.fat; target: screen.model.fatTarget; unit: "g"; color: Theme.warn } // qmllint disable unqualified
                                FootnoteText {
                                    objectName: "proteinStatus"
                                    Layout.alignment: Qt.AlignHCenter
                                    text: screen.model.statusText // qmllint disable unqualified
                                    textFormat: Text.PlainText
                                    color: screen.model.statusGood ? Theme.good : Theme.text // qmllint disable unqualified
                                    font.weight: Font.DemiBold
                                }
                            }
                        }
                    }
                }
                DelegateChoice {
                    roleValue: "water"
                    PageRow {
                        gap: 20
                        spacing: 10
                        SectionLabel { objectName: "waterTitle"; text: screen.model.waterTitle } // qmllint disable unqualified
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 8
                            Repeater {
                                model: [["−250", -250, "waterLess"], ["+250 ml", 250, "waterMore"], ["+500 ml", 500, "waterMost"]]
                                // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
                                SecondaryButton {
                                    required property var modelData
                                    objectName: modelData[2]
                                    Layout.preferredWidth: 1
                                    leftPadding: 6
                                    rightPadding: 6
                                    text: modelData[0]
                                    symbol: "drop.fill"
                                    textColor: Theme.chipColor(0)
                                    onClicked: screen.model.addWater(modelData[1]) // qmllint disable unqualified
                                }
                            }
                        }
                    }
                }
                DelegateChoice {
                    roleValue: "quickAdd"
                    PageRow {
                        gap: screen.model.foodCount > 0 ? 10 : 20 // qmllint disable unqualified
                        spacing: 10
                        RowLayout {
                            Layout.fillWidth: true
                            SectionLabel { text: "Add food" }
                            Item { Layout.fillWidth: true }
                            DefaultButton {
                                objectName: "customButton"
                                text: "Custom"
                                symbol: "square.and.pencil"
                                fontSize: Theme.Footnote
                                fontWeight: Font.Bold
                                onClicked: screen.openCustom() // qmllint disable unqualified
                            }
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 8
                            SecondaryButton {
                                objectName: "scanLabel"
                                Layout.preferredWidth: 1
                                text: "Scan label"
                                symbol: "doc.text.viewfinder"
                                textColor: Theme.accent
                                onClicked: screen.openScan("label") // qmllint disable unqualified
                            }
                            SecondaryButton {
                                objectName: "scanFood"
                                Layout.preferredWidth: 1
                                text: "Photo of food"
                                symbol: "camera.fill"
                                textColor: Theme.accent
                                onClicked: screen.openScan("food") // qmllint disable unqualified
                            }
                        }
                        FieldInput {
                            objectName: "foodSearch"
                            maxCharacters: TextLimits.search
                            placeholderText: "Search foods…"
                            text: screen.model.search // qmllint disable unqualified
                            onTextEdited: screen.model.search = text // qmllint disable unqualified
                        }
                        // Its line is kept from the start, empty until the first add: the
                        // list below must not move under the finger that just tapped it.
                        SymbolLabel {
                            objectName: "lastAdded"
                            opacity: screen.model.lastAdded !== "" ? 1 : 0 // qmllint disable unqualified
                            Accessible.ignored: screen.model.lastAdded === "" // qmllint disable unqualified
                            Behavior on opacity { NumberAnimation { duration: 250 } }
                            alignment: Qt.AlignLeft
                            Layout.fillWidth: true
                            text: "Added " + screen.model.lastAdded // qmllint disable unqualified
                            symbol: "checkmark.circle.fill"
                            color: Theme.good
                            fontSize: Theme.Caption
                            fontWeight: Font.DemiBold
                        }
                        // A search that keeps no food says so where the foods would be.
                        Card {
                            visible: screen.model.noMatchText !== "" // qmllint disable unqualified
                            FootnoteText {
                                objectName: "noFoodMatch"
                                text: screen.model.noMatchText // qmllint disable unqualified
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                color: Theme.muted
                            }
                        }
                    }
                }
                DelegateChoice {
                    roleValue: "food"
                    PageRow {
                        id: foodRow
                        required property int index
                        required property string name
                        required property string detail
                        readonly property bool first: index === flick.firstFood // qmllint disable unqualified
                        readonly property bool last: index === flick.lastFood // qmllint disable unqualified
                        gap: last ? 20 : 0
                        CardSlice {
                            first: foodRow.first
                            last: foodRow.last
                            ColumnLayout {
                                width: parent.width
                                spacing: 0
                                GlowButton {
                                    objectName: "food:" + foodRow.name
                                    Layout.fillWidth: true
                                    radius: 10
                                    topPadding: 9
                                    bottomPadding: 9
                                    leftPadding: 12
                                    rightPadding: 12
                                    onClicked: screen.model.quickAdd(foodRow.name) // qmllint disable unqualified
                                    RowLayout {
                                        spacing: 10
                                        ColumnLayout {
                                            Layout.fillWidth: true
                                            spacing: 1
                                            Text { Layout.fillWidth: true; text: foodRow.name; textFormat: Text.PlainText; elide: Text.ElideRight; color: Theme.text; font.pixelSize: Theme.LargeFootnote; font.weight: Font.DemiBold }
                                            Caption2Text { Layout.fillWidth: true; text: foodRow.detail; textFormat: Text.PlainText; elide: Text.ElideRight; color: Theme.muted }
                                        }
                                        Symbol { name: "plus.circle.fill"; size: 22; color: Theme.accent }
                                    }
                                }
                                Rectangle {
                                    visible: !foodRow.last
                                    Layout.fillWidth: true
                                    Layout.leftMargin: 12
                                    implicitHeight: 1
                                    color: Theme.line
                                }
                            }
                        }
                    }
                }
                DelegateChoice {
                    roleValue: "logTitle"
                    PageRow {
                        gap: screen.model.entryCount > 0 ? 10 : 20 // qmllint disable unqualified
                        spacing: 10
                        SectionLabel { objectName: "logTitle"; text: screen.model.logTitle } // qmllint disable unqualified
                        Card {
                            objectName: "logEmpty"
                            visible: screen.model.entryCount === 0 // qmllint disable unqualified
                            FootnoteText { text: "Nothing logged yet today."; textFormat: Text.PlainText; color: Theme.muted }
                        }
                    }
                }
                DelegateChoice {
                    roleValue: "entry"
                    PageRow {
                        id: entryRow
                        required property int index
                        required property string entryId
                        required property string name
                        required property string detail
                        gap: index === flick.lastEntry ? 20 : 10 // qmllint disable unqualified
                        Card {
                            objectName: "entry:" + entryRow.entryId
                            padding: 10
                            RowLayout {
                                spacing: 10
                                // Name and detail wrap; a name stops after three lines.
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 1
                                    Text { objectName: "entryName"; Layout.fillWidth: true; text: entryRow.name; textFormat: Text.PlainText; wrapMode: Text.Wrap; maximumLineCount: 3; elide: Text.ElideRight; color: Theme.text; font.pixelSize: Theme.LargeFootnote; font.weight: Font.DemiBold }
                                    Caption2Text { objectName: "entryDetail"; Layout.fillWidth: true; text: entryRow.detail; textFormat: Text.PlainText; wrapMode: Text.Wrap; color: Theme.muted }
                                }
                                GlowButton {
                                    objectName: "delete:" + entryRow.entryId
                                    implicitWidth: 34
                                    implicitHeight: 34
                                    radius: 10
                                    deleteGate: logGate // qmllint disable unqualified
                                    onClicked: screen.model.remove(entryRow.entryId) // qmllint disable unqualified
                                    Symbol { name: "trash"; color: Theme.bad }
                                }
                            }
                        }
                    }
                }
                DelegateChoice {
                    roleValue: "week"
                    PageRow {
                        spacing: 10
                        SectionLabel { text: "Protein · last 7 days" }
                        Card {
                            padding: 12
                            RowLayout {
                                implicitHeight: 130
                                spacing: 8
                                // The columns are made once; a change of the log changes
                                // their figures in place.
                                Repeater {
                                    model: screen.model.week // qmllint disable unqualified
                                    ColumnLayout {
                                        id: day
                                        required property int index
                                        required property var modelData
                                        Layout.fillWidth: true
                                        Layout.preferredWidth: 1
                                        Layout.alignment: Qt.AlignBottom
                                        spacing: 4
                                        Text { Layout.alignment: Qt.AlignHCenter; text: day.modelData.value; textFormat: Text.PlainText; color: Theme.muted; font.pixelSize: Theme.Micro; font.weight: Font.Bold }
                                        Item {
                                            objectName: "weekBar" + day.index
                                            Layout.fillWidth: true
                                            implicitHeight: day.modelData.height
                                            GradientRect { anchors.fill: parent; radius: 5; visible: day.modelData.full }
                                            Rectangle {
                                                anchors.fill: parent
                                                radius: 5
                                                visible: !day.modelData.full
                                                color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.45)
                                            }
                                        }
                                        Text { Layout.alignment: Qt.AlignHCenter; text: day.modelData.weekday; textFormat: Text.PlainText; color: Theme.muted; font.pixelSize: Theme.Tiny; font.weight: Font.DemiBold }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    // One delete tap at a time in today's log (its rows slide up when one goes).
    DeleteGate {
        id: logGate
        objectName: "logGate"
        rows: screen.model.entryCount
    }

    // A row of the page: its content in a column with the page's side margins, then `gap`
    // to the next row.
    component PageRow: Item {
        default property alias content: column.data
        property real gap: 0
        property alias spacing: column.spacing
        width: ListView.view ? ListView.view.width : 0
        implicitHeight: column.implicitHeight + gap
        ColumnLayout {
            id: column
            x: 16
            width: parent.width - 32
            spacing: 0
        }
    }

    // One row's stretch of a card that holds several rows: the card's rounded corners on the
    // first row and the last, its sides on every row.
    component CardSlice: Item {
        id: slice
        property bool first: false
        property bool last: false
        default property alias content: body.data
        Layout.fillWidth: true
        implicitHeight: body.height
        // Only a first or last row that is not both cuts its card: the others draw no corner.
        clip: first !== last
        Rectangle {
            readonly property real overhang: 20
            y: slice.first ? 0 : -overhang
            width: slice.width
            height: slice.height + (slice.first ? 0 : overhang) + (slice.last ? 0 : overhang)
            radius: 14
            color: Theme.card
            border.width: 1
            border.color: Theme.line
            visible: slice.first || slice.last
        }
        Rectangle {
            anchors.fill: parent
            visible: !slice.first && !slice.last
            color: Theme.card
            Rectangle { width: 1; height: parent.height; color: Theme.line }
            Rectangle { x: parent.width - 1; width: 1; height: parent.height; color: Theme.line }
        }
        Item {
            id: body
            width: slice.width
            height: childrenRect.height
        }
    }
}
