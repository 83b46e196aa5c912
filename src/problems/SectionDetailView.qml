import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Brimlow.Kit
import Brimlow.Problems
import Brimlow.Platform.Speech
import Brimlow.Platform.Text

// The screen of one section: its open and solved problems with their swipe actions and
// context menu, the add bar for typed and dictated problems, and the section's own rename
// and delete. Everything it changes goes through the store. Dictation stops whenever the
// screen goes away.
Item {
    id: view
    required property ProblemStore store
    property string sectionID
    // The dictation engine (transcript, isRecording, errorMessage, toggle(), stop()). Left
    // null, the screen makes its own.
    property QtObject recognizer: null
    // The section was deleted: the presenter should pop this screen.
    signal dismiss()

    // The screen's state. Screenshots hand in one already set up.
    property SectionDetailModel model: SectionDetailModel {
        store: view.store
        sectionID: view.sectionID
        recognizer: view.recognizer
    }
    readonly property SectionDetailModel detail: model

    Connections {
        target: view.detail
        function onDismissRequested() { view.dismiss() }
    }

    Component {
        id: ownRecognizer
        SpeechRecognizer {}
    }
    Component.onCompleted: {
        if (view.recognizer === null && view.detail.recognizer === null)
            view.recognizer = ownRecognizer.createObject(view)
    }
    Component.onDestruction: view.detail.stopSpeech()
    onVisibleChanged: if (!visible) view.detail.stopSpeech()

    Rectangle {
        anchors.fill: parent
        color: Theme.bg
    }

    // ---- Navigation bar ----

    NavBar {
        id: navBar
        objectName: "sectionNavBar"
        width: parent.width
        z: 2
        title: view.detail.title
        titleName: "sectionPageTitle"
        showBack: true
        backName: "sectionBack"
        onBack: view.dismiss()
        DefaultButton {
            id: menuButton
            objectName: "sectionMenuButton"
            anchors.verticalCenter: parent.verticalCenter
            symbol: "ellipsis.circle"
            fontSize: Theme.LargeHeadline
            onClicked: sectionMenu.popup(menuButton, menuButton.width - sectionMenu.width, menuButton.height + 4)
        }
    }

    // ---- The list ----

    Flickable {
        id: list
        objectName: "sectionList"
        visible: view.detail.exists
        anchors.top: navBar.bottom
        anchors.bottom: addBar.top
        width: parent.width
        contentWidth: width
        contentHeight: rows.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ColumnLayout {
            id: rows
            width: list.width
            spacing: 0

            // Header: the chip, the name and the counts.
            ColumnLayout {
                objectName: "sectionHeader"
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.topMargin: 14
                Layout.bottomMargin: 10
                spacing: 12

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    Chip {
                        size: 44
                        text: view.detail.initials
                        color: Theme.chipColor(view.detail.colorIndex)
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Text {
                            objectName: "sectionName"
                            Layout.fillWidth: true
                            text: view.detail.name
                            color: Theme.text
                            font.pixelSize: Theme.Title3
                            font.weight: Font.ExtraBold
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            textFormat: Text.PlainText
                        }
                        FootnoteText {
                            objectName: "countsText"
                            text: view.detail.countsText
                            color: Theme.muted
                            textFormat: Text.PlainText
                        }
                    }
                }
                CaptionText {
                    Layout.fillWidth: true
                    text: "The daily roll picks from all your sections together."
                    color: Theme.muted
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                }
            }

            SectionLabel {
                objectName: "openLabel"
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.topMargin: 12
                Layout.bottomMargin: 4
                text: view.detail.openLabel
            }

            Card {
                objectName: "emptyCard"
                visible: view.detail.openCount === 0
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.topMargin: 5
                Layout.bottomMargin: 5
                padding: 14
                radius: 14
                Text {
                    text: "Nothing here yet. Type or tap the mic below and say your problems in English."
                    color: Theme.muted
                    font.pixelSize: Theme.LargeFootnote
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                }
            }

            Repeater {
                model: view.detail.openProblems
                // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
                SwipeRow {
                    required property int index
                    objectName: "openRow" + index
                    leadingText: "Solved"
                    leadingSymbol: "checkmark"
                    leadingColor: Theme.good
                    hasMenu: true
                    onTapped: view.detail.openProblem(problemId) // qmllint disable unqualified
                    onLeadingSwiped: view.detail.swipeSolved(problemId) // qmllint disable unqualified
                    onTrailingSwiped: view.detail.deleteProblem(problemId) // qmllint disable unqualified
                    onMenuRequested: (item) => view.openRowMenu(item, problemId)
                }
            }

            GlowButton {
                id: solvedToggle
                objectName: "solvedToggle"
                visible: view.detail.solvedCount > 0
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.topMargin: 16
                Layout.bottomMargin: 4
                radius: 14
                onClicked: view.detail.toggleSolvedGroup()

                RowLayout {
                    SectionLabel {
                        objectName: "solvedLabel"
                        text: view.detail.solvedLabel
                    }
                    Item { Layout.fillWidth: true }
                    Symbol {
                        objectName: "solvedChevron"
                        name: view.detail.showSolved ? "chevron.up" : "chevron.down"
                        size: 12
                        font.weight: Font.Bold
                        color: Theme.muted
                    }
                }
            }

            Repeater {
                model: view.detail.showSolved ? view.detail.solvedProblems : null
                // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
                SwipeRow {
                    required property int index
                    objectName: "solvedRow" + index
                    NumberAnimation on opacity { from: 0; to: 1; duration: 250; easing.type: Easing.InOutQuad }
                    leadingText: "Reopen"
                    leadingSymbol: "arrow.uturn.backward"
                    leadingColor: Theme.accent
                    onTapped: view.detail.openProblem(problemId) // qmllint disable unqualified
                    onLeadingSwiped: view.detail.reopen(problemId) // qmllint disable unqualified
                    onTrailingSwiped: view.detail.deleteProblem(problemId) // qmllint disable unqualified
                }
            }

            Caption2Text {
                objectName: "hintFooter"
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.topMargin: 14
                Layout.bottomMargin: 20
                text: "Tap = tips to fix it · swipe right = solved · swipe left = delete · hold = edit"
                color: Theme.muted
                opacity: 0.7
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.PlainText
            }
        }
    }

    // One problem: tap for its sheet; swipe right for the leading action, left to delete;
    // hold (open problems only) for the context menu. A full swipe acts at once.
    component SwipeRow: T.SwipeDelegate {
        id: swipeRow
        required property string problemId
        required property string problemText
        required property bool solved
        required property bool isToday
        required property bool hasPlan
        required property real timesWorked
        property string leadingText
        property string leadingSymbol
        property color leadingColor
        property bool hasMenu: false
        signal tapped()
        signal leadingSwiped()
        signal trailingSwiped()
        signal menuRequested(Item item)

        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.topMargin: 5
        Layout.bottomMargin: 5
        implicitHeight: rowButton.implicitHeight
        padding: 0
        background: Item {}

        contentItem: GlowButton {
            id: rowButton
            radius: 14
            // The row takes the touches; the button only draws their feedback and keeps the
            // 0.4 s rule.
            enabled: false
            held: swipeRow.pressed
            onClicked: swipeRow.tapped()
            ProblemRow {
                text: swipeRow.problemText
                solved: swipeRow.solved
                isToday: swipeRow.isToday
                hasPlan: swipeRow.hasPlan
                timesWorked: swipeRow.timesWorked
            }
        }

        // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
        swipe.left: Rectangle {
            width: swipeRow.width // qmllint disable unqualified
            height: swipeRow.height // qmllint disable unqualified
            radius: 14
            color: swipeRow.leadingColor // qmllint disable unqualified
            SymbolLabel {
                anchors.left: parent.left
                anchors.leftMargin: 18
                anchors.verticalCenter: parent.verticalCenter
                text: swipeRow.leadingText // qmllint disable unqualified
                symbol: swipeRow.leadingSymbol // qmllint disable unqualified
                color: "white"
                fontSize: Theme.Subheadline
                fontWeight: Font.DemiBold
            }
        }
        // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
        swipe.right: Rectangle {
            width: swipeRow.width // qmllint disable unqualified
            height: swipeRow.height // qmllint disable unqualified
            radius: 14
            color: Theme.bad
            SymbolLabel {
                anchors.right: parent.right
                anchors.rightMargin: 18
                anchors.verticalCenter: parent.verticalCenter
                text: "Delete"
                symbol: "trash"
                color: "white"
                fontSize: Theme.Subheadline
                fontWeight: Font.DemiBold
            }
        }
        swipe.onCompleted: {
            const leading = swipe.position > 0
            swipe.close()
            if (leading)
                swipeRow.leadingSwiped()
            else
                swipeRow.trailingSwiped()
        }

        onClicked: rowButton.tap()
        // Press and hold: the context menu, opened as the finger lifts so that lifting it
        // does not close the menu again. A held press is no tap.
        property bool _held: false
        onPressAndHold: _held = swipeRow.hasMenu
        onCanceled: _held = false
        onReleased: {
            if (!_held)
                return
            _held = false
            swipeRow.menuRequested(rowButton)
        }
    }

    function openRowMenu(item, problemId) {
        rowMenu.problemId = problemId
        rowMenu.popup(item, Math.max(0, item.width - rowMenu.width), item.height + 4)
    }

    // ---- The add bar ----

    Item {
        id: addBar
        objectName: "addBar"
        visible: view.detail.exists
        anchors.bottom: parent.bottom
        width: parent.width
        height: visible ? barColumn.implicitHeight + 20 : 0

        TouchShield {}
        // Stands in for the thin material: the background, mostly opaque.
        Rectangle {
            anchors.fill: parent
            color: Theme.bg
            opacity: 0.8
        }
        Rectangle {
            anchors.fill: parent
            color: Qt.rgba(1, 1, 1, 0.03)
        }
        Rectangle {
            width: parent.width
            height: 1
            color: Theme.line
        }

        ColumnLayout {
            id: barColumn
            x: 12
            y: 10
            width: parent.width - 24
            spacing: 8

            RowLayout {
                id: listening
                objectName: "listeningRow"
                Layout.fillWidth: true
                spacing: 8
                visible: opacity > 0
                opacity: view.detail.isRecording ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.OutQuad } }
                Rectangle {
                    width: 8
                    height: 8
                    radius: 4
                    color: Theme.bad
                }
                CaptionText {
                    text: "Listening… say your problem in English"
                    color: Theme.muted
                    font.weight: Font.DemiBold
                    textFormat: Text.PlainText
                }
                Item { Layout.fillWidth: true }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 8

                FieldArea {
                    id: draftField
                    objectName: "draftField"
                    maxCharacters: TextLimits.problem
                    Layout.alignment: Qt.AlignBottom
                    minLines: 1
                    maxLines: 5
                    placeholderText: "Type a problem…"
                    text: view.detail.draft
                    onTextChanged: view.detail.draft = text
                }

                GlowButton {
                    objectName: "micButton"
                    Layout.alignment: Qt.AlignBottom
                    radius: 14
                    implicitWidth: 48
                    implicitHeight: 48
                    onClicked: view.detail.toggleSpeech()
                    Rectangle {
                        radius: 12
                        color: view.detail.isRecording ? Theme.bad : Theme.card
                        border.width: 1
                        border.color: Theme.line
                        Symbol {
                            anchors.centerIn: parent
                            name: view.detail.isRecording ? "stop.fill" : "mic.fill"
                            size: 17
                            font.weight: Font.Bold
                            color: view.detail.isRecording ? "white" : Theme.accent
                        }
                    }
                }

                GlowButton {
                    objectName: "sendButton"
                    Layout.alignment: Qt.AlignBottom
                    radius: 14
                    implicitWidth: 48
                    implicitHeight: 48
                    enabled: view.detail.canSend
                    disabledOpacity: 0.4
                    onClicked: view.detail.addDraft()
                    GradientRect {
                        radius: 12
                        Symbol {
                            anchors.centerIn: parent
                            name: "arrow.up"
                            size: 18
                            font.weight: Font.ExtraBold
                            color: "white"
                        }
                    }
                }
            }
        }
    }

    // ---- Menus ----

    // Unlike a goal card's rows these keep their height while the menu is closed, so the menu
    // is measured at its full height when it opens under a row.
    component ActionItem: T.MenuItem {
        id: item
        property string symbol
        property bool destructive: false
        property bool last: false
        implicitWidth: 250
        implicitHeight: 44
        leftPadding: 16
        rightPadding: 16
        contentItem: RowLayout {
            spacing: 8
            Text {
                Layout.fillWidth: true
                text: item.text
                color: item.destructive ? Theme.bad : Theme.text
                font.pixelSize: Theme.Body
                elide: Text.ElideRight
                textFormat: Text.PlainText
            }
            Symbol {
                name: item.symbol
                size: 17
                color: item.destructive ? Theme.bad : Theme.text
            }
        }
        background: Rectangle {
            color: item.down || item.highlighted ? Qt.rgba(1, 1, 1, 0.08) : "transparent"
            Rectangle {
                visible: !item.last
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: Theme.line
            }
        }
    }

    ActionMenu {
        id: sectionMenu
        objectName: "sectionMenu"
        ActionItem {
            objectName: "renameAction"
            text: "Rename section"
            symbol: "pencil"
            onTriggered: view.detail.beginRename()
        }
        ActionItem {
            objectName: "deleteSectionAction"
            text: "Delete section"
            symbol: "trash"
            destructive: true
            last: true
            onTriggered: view.detail.askDeleteSection()
        }
    }

    ActionMenu {
        id: rowMenu
        objectName: "rowMenu"
        property string problemId
        ActionItem {
            objectName: "menuEdit"
            text: "Edit"
            symbol: "pencil"
            onTriggered: view.detail.beginEdit(rowMenu.problemId)
        }
        ActionItem {
            objectName: "menuSolved"
            text: "Mark solved"
            symbol: "checkmark.circle"
            onTriggered: view.detail.markSolved(rowMenu.problemId)
        }
        ActionItem {
            objectName: "menuDelete"
            text: "Delete"
            symbol: "trash"
            destructive: true
            last: true
            onTriggered: view.detail.deleteProblem(rowMenu.problemId)
        }
    }

    // ---- Alerts ----

    Alert {
        id: renameAlert
        objectName: "renameAlert"
        title: "Rename section"
        hasField: true
        fieldPlaceholder: "Name"
        fieldMaxCharacters: TextLimits.name
        fieldText: view.detail.renameText
        onFieldTextChanged: view.detail.renameText = fieldText
        buttons: [{ text: "Cancel", name: "renameCancel", role: "cancel" }, { text: "Save", name: "renameSave" }]
        visible: view.detail.showRename
        onChosen: (name) => {
            if (name === "renameSave")
                view.detail.saveRename()
            else
                view.detail.cancelRename()
        }
        onDismissed: view.detail.cancelRename()
    }

    Alert {
        objectName: "editAlert"
        title: "Edit problem"
        hasField: true
        fieldPlaceholder: "Problem"
        fieldMaxCharacters: TextLimits.problem
        fieldText: view.detail.editText
        onFieldTextChanged: view.detail.editText = fieldText
        buttons: [{ text: "Cancel", name: "editCancel", role: "cancel" }, { text: "Save", name: "editSave" }]
        visible: view.detail.isEditing
        onChosen: (name) => {
            if (name === "editSave")
                view.detail.saveEdit()
            else
                view.detail.cancelEdit()
        }
        onDismissed: view.detail.cancelEdit()
    }

    Alert {
        objectName: "micAlert"
        title: "Microphone"
        message: view.detail.errorMessage
        buttons: [{ text: "OK", name: "micOk", role: "cancel" }]
        visible: view.detail.hasError
        onChosen: view.detail.clearError()
        onDismissed: view.detail.clearError()
    }

    // The section delete confirmation, as a sheet of choices at the bottom.
    ConfirmationDialog {
        objectName: "deleteConfirm"
        title: "Delete this section and all its problems?"
        actions: [{ text: "Delete section", name: "confirmDeleteSection", role: "destructive" }]
        cancelName: "cancelDeleteSection"
        visible: view.detail.showDeleteConfirm
        onChosen: view.detail.deleteSection()
        onDismissed: view.detail.cancelDeleteSection()
    }

    // ---- The problem sheet ----

    Loader {
        id: sheetLoader
        objectName: "problemSheetLoader"
        // A sheet opens in a window: wait for one when the screen starts with a sheet open.
        active: view.detail.openedProblemID !== "" && view.Window.window !== null
        // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
        sourceComponent: ProblemDetailSheet {
            objectName: "problemSheet"
            store: view.store // qmllint disable unqualified
            sectionID: view.sectionID // qmllint disable unqualified
            problemID: view.detail.openedProblemID // qmllint disable unqualified
            fallbackText: view.detail.openedProblemText // qmllint disable unqualified
            onClosed: view.detail.closeProblem() // qmllint disable unqualified
            Component.onCompleted: open()
        }
    }
}
