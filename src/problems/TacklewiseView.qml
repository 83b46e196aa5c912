import QtQuick
import QtQuick.Layouts
import QtQuick.Shapes
import Brimlow.Kit
import Brimlow.Platform
import Brimlow.Goals
import Brimlow.Problems
import Brimlow.Platform.Text

// The problems tab: the top bar with the streak, the hero card, today's message, the card
// that asks for the strong lock, and the user's sections with a way to make one. A section's
// screen is a route of `path`, and the tab's stack follows the path. It changes data only
// through the store; rolling, proof and the lock belong to the screens the shell opens when
// the tab calls one of its four actions.
Item {
    id: view
    required property ProblemStore store
    required property LockState lock

    signal openRoll()
    signal openProof()
    signal openSettings()
    signal openMessage()

    readonly property ProblemsTabModel model: tabModel
    readonly property ProblemsPath path: routes
    // Today's pick whose problem sheet is open; null while none is.
    property var tipsPick: null
    property bool showNewSection: false

    ProblemsTabModel {
        id: tabModel
        store: view.store
    }
    Connections {
        target: view.lock
        function onRefreshed() { tabModel.reevaluate() }
    }

    function openSection(sectionID) { routes.push(ProblemsPath.Section, sectionID) }
    function openTips() {
        const pick = tabModel.currentPick()
        // A plain copy of what the sheet takes: with the pick value itself held here, Qt 6.4
        // did not open the sheet a second time.
        if (pick.problemID !== "")
            tipsPick = { sectionID: pick.sectionID, problemID: pick.problemID, problemText: pick.problemText }
    }
    function createSection() {
        // The alert is the loader's: its field is not known here.
        // qmllint disable type
        const name = newSectionAlert.item.fieldText
        newSectionAlert.item.fieldText = ""
        // qmllint enable type
        showNewSection = false
        const id = tabModel.createSection(name)
        if (id !== "")
            openSection(id)
    }
    function cancelNewSection() {
        if (newSectionAlert.item)
            newSectionAlert.item.fieldText = "" // qmllint disable type
        showNewSection = false
    }

    Rectangle { anchors.fill: parent; color: Theme.bg }

    ProblemsPath { id: routes }

    // The section screen and the problem sheet come from their files, compiled when first
    // opened, not with the tab.
    NavStack {
        id: stack
        objectName: "problemsStack"
        anchors.fill: parent
        initialItem: rootPage
        path: routes
        pageFor: (kind) => Qt.resolvedUrl("SectionDetailView.qml")
        propertiesFor: (kind, payload) => ({ objectName: "sectionPage", store: view.store, sectionID: payload })
        // Made from its file: its signal is not known here.
        onOpened: (page) => page.dismiss.connect(() => routes.pop()) // qmllint disable type
    }

    Item {
        id: rootPage
        objectName: "problemsRoot"

        // Only the rows on screen (and a little around) are built: a long-time user has
        // hundreds of sections, and building them all held up the shell's first frame.
        // Everything above the rows is the header, the "New section" button the footer.
        ListView {
            id: flick
            objectName: "problemsFlick"
            anchors.fill: parent
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            spacing: 10
            currentIndex: -1
            model: tabModel.sections

            // A list keeps its rows still when its header changes height, so the page would
            // open scrolled and jump when a card above the rows comes or goes; keep the
            // distance from the page's top instead, as a plain scrolling page does.
            property real fromTop: 0
            property bool keepingTop: false
            onContentYChanged: if (!keepingTop) fromTop = contentY - originY
            onOriginYChanged: {
                keepingTop = true
                contentY = originY + fromTop
                keepingTop = false
            }

            // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
            header: Item {
                width: flick.width // qmllint disable unqualified
                // Room for the top bar laid over the list (a top margin set after the list is
                // built would leave it scrolled), 14 above the column, and 10 below it, before
                // the first row or the footer.
                height: topBar.height + 14 + column.implicitHeight + 10 // qmllint disable unqualified

                ColumnLayout {
                    id: column
                    x: 16
                    y: topBar.height + 14 // qmllint disable unqualified
                    width: parent.width - 32
                    spacing: 22

                    HeroCard {
                        objectName: "heroCard"
                        store: view.store // qmllint disable unqualified
                        lock: view.lock // qmllint disable unqualified
                        onOpenRoll: view.openRoll() // qmllint disable unqualified
                        onOpenProof: view.openProof() // qmllint disable unqualified
                        onOpenSettings: view.openSettings() // qmllint disable unqualified
                        onOpenTips: view.openTips() // qmllint disable unqualified
                    }

                    DailyMessageCard {
                        objectName: "messageCard"
                        onOpen: view.openMessage() // qmllint disable unqualified
                    }

                    // Asks for the strong lock until it is on; admin bypass needs no lock.
                    GlowButton {
                        objectName: "strongLockCard"
                        visible: view.lock !== null && !view.lock.strongLock && !view.lock.adminBypass // qmllint disable unqualified
                        radius: 14
                        Layout.fillWidth: true
                        onClicked: view.openSettings() // qmllint disable unqualified

                        Card {
                            padding: 12
                            radius: 14
                            RowLayout {
                                spacing: 12
                                IconChip {
                                    size: 34
                                    systemName: "lock.shield.fill"
                                    color: Theme.accent2
                                }
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 2
                                    SubheadlineText {
                                        text: "Enable strong lock"
                                        color: Theme.text
                                        font.weight: Font.Bold
                                        textFormat: Text.PlainText
                                    }
                                    CaptionText {
                                        objectName: "strongLockText"
                                        Layout.fillWidth: true
                                        text: "Lock TikTok, Snap & games harder after "
                                              + (view.lock ? view.lock.lockTimeText : "") + ". Turn it on in Profile." // qmllint disable unqualified
                                        color: Theme.muted
                                        wrapMode: Text.Wrap
                                        textFormat: Text.PlainText
                                    }
                                }
                                Symbol {
                                    name: "chevron.right"
                                    size: 13
                                    font.weight: Font.Bold
                                    color: Theme.muted
                                }
                            }
                        }
                    }

                    // The sections block's head; its rows are the list's own, 10 apart.
                    ColumnLayout {
                        objectName: "sectionsBlock"
                        Layout.fillWidth: true
                        spacing: 10

                        RowLayout {
                            Layout.fillWidth: true
                            SectionLabel {
                                objectName: "sectionsHeader"
                                text: tabModel.sectionsHeader // qmllint disable unqualified
                            }
                            Item { Layout.fillWidth: true }
                            DefaultButton {
                                objectName: "newButton"
                                text: "New"
                                symbol: "plus"
                                fontSize: Theme.Footnote
                                fontWeight: Font.Bold
                                onClicked: view.showNewSection = true // qmllint disable unqualified
                            }
                        }

                        // Made only while there is no section: its texts are laid out (and its
                        // sizes' fonts made) when it shows, not hidden under every list.
                        Loader {
                            Layout.fillWidth: true
                            active: !tabModel.hasSections // qmllint disable unqualified
                            visible: active
                            sourceComponent: Card {
                                objectName: "noSectionsCard"
                                padding: 14
                                radius: 14
                                ColumnLayout {
                                    spacing: 6
                                    SubheadlineText {
                                        text: "No sections yet"
                                        color: Theme.text
                                        font.weight: Font.Bold
                                        textFormat: Text.PlainText
                                    }
                                    FootnoteText {
                                        Layout.fillWidth: true
                                        text: "Make one like “School”, “Gym” or “Mindset”, then type or speak your problems into it."
                                        color: Theme.muted
                                        wrapMode: Text.Wrap
                                        textFormat: Text.PlainText
                                    }
                                }
                            }
                        }
                    }
                }
            }

            // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
            delegate: GlowButton {
                id: sectionButton
                required property int index
                required property string sectionId
                required property string name
                required property string initials
                required property real colorIndex
                required property string countsText
                required property bool isToday
                objectName: "sectionRow" + index
                x: 16
                width: ListView.view.width - 32
                radius: 14
                onClicked: view.openSection(sectionId) // qmllint disable unqualified

                SectionRow {
                    name: sectionButton.name
                    initials: sectionButton.initials
                    colorIndex: sectionButton.colorIndex
                    countsText: sectionButton.countsText
                    isToday: sectionButton.isToday
                }
            }

            // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
            footer: Item {
                width: flick.width // qmllint disable unqualified
                // The list puts no spacing after its last row; the header already holds the
                // gap when there is none. 30 below the button.
                readonly property real gap: flick.count > 0 ? 10 : 0 // qmllint disable unqualified
                height: gap + newSectionButton.height + 30

                GlowButton {
                    id: newSectionButton
                    objectName: "newSectionButton"
                    x: 16
                    y: parent.gap
                    width: parent.width - 32
                    radius: 14
                    implicitHeight: 52
                    onClicked: view.showNewSection = true // qmllint disable unqualified

                    Item {
                        SymbolLabel {
                            anchors.centerIn: parent
                            text: "New section"
                            symbol: "plus"
                            color: Theme.muted
                            fontSize: Theme.LargeFootnote
                            fontWeight: Font.DemiBold
                        }
                        // Dashed outline, stroked inside the border.
                        Shape {
                            id: dashes
                            anchors.fill: parent
                            readonly property real inset: 0.6
                            readonly property real r: 14 - inset
                            ShapePath {
                                strokeColor: Theme.line
                                strokeWidth: 1.2
                                fillColor: "transparent"
                                strokeStyle: ShapePath.DashLine
                                // In units of the stroke width: 6 on, 5 off.
                                dashPattern: [6 / 1.2, 5 / 1.2]
                                startX: dashes.inset + dashes.r
                                startY: dashes.inset
                                PathLine { x: dashes.width - dashes.inset - dashes.r; y: dashes.inset }
                                PathArc { x: dashes.width - dashes.inset; y: dashes.inset + dashes.r; radiusX: dashes.r; radiusY: dashes.r }
                                PathLine { x: dashes.width - dashes.inset; y: dashes.height - dashes.inset - dashes.r }
                                PathArc { x: dashes.width - dashes.inset - dashes.r; y: dashes.height - dashes.inset; radiusX: dashes.r; radiusY: dashes.r }
                                PathLine { x: dashes.inset + dashes.r; y: dashes.height - dashes.inset }
                                PathArc { x: dashes.inset; y: dashes.height - dashes.inset - dashes.r; radiusX: dashes.r; radiusY: dashes.r }
                                PathLine { x: dashes.inset; y: dashes.inset + dashes.r }
                                PathArc { x: dashes.inset + dashes.r; y: dashes.inset; radiusX: dashes.r; radiusY: dashes.r }
                            }
                        }
                    }
                }
            }
        }

        TopBar {
            id: topBar
            backdrop: flick
            objectName: "problemsTopBar"
            width: parent.width
            icon: "house.fill"
            title: "Steadfell"
            subtitle: "Zezid Or Arizi"
            StreakBadge {
                objectName: "streakBadge"
                days: tabModel.streak
            }
        }
    }

    // The sheet of today's problem, made anew each time it opens.
    FileLoader {
        id: tipsSheet
        wanted: view.tipsPick !== null && view.Window.window !== null
        file: Qt.resolvedUrl("ProblemDetailSheet.qml")
        properties: () => ({ objectName: "tipsSheet", store: view.store, sectionID: view.tipsPick.sectionID,
                             problemID: view.tipsPick.problemID, fallbackText: view.tipsPick.problemText })
        onLoaded: item.open() // qmllint disable type
    }
    // Bound to the view, so it does not outlive it: a sheet still open as the tab goes is
    // closed after the view is.
    Connections {
        target: tipsSheet.item
        ignoreUnknownSignals: true
        function onClosed() { view.tipsPick = null }
    }

    // The "New section" alert: a name, then Create or Cancel; either closes it. Made when
    // first asked for, then kept.
    onShowNewSectionChanged: if (showNewSection) newSectionAlert.active = true
    Component.onCompleted: if (showNewSection) newSectionAlert.active = true
    Loader {
        id: newSectionAlert
        active: false
        // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
        sourceComponent: Alert {
            objectName: "newSectionAlert"
            visible: view.showNewSection // qmllint disable unqualified
            title: "New section"
            message: "Group your problems. Make as many sections as you want."
            hasField: true
            fieldName: "newSectionField"
            fieldPlaceholder: "e.g. School, Gym, Mindset"
            fieldMaxCharacters: TextLimits.name
            buttons: [{ text: "Create", name: "createNewSection" }, { text: "Cancel", name: "cancelNewSection", role: "cancel" }]
            onChosen: (name) => {
                if (name === "createNewSection")
                    view.createSection()
                else
                    view.cancelNewSection()
            }
            onDismissed: view.cancelNewSection() // qmllint disable unqualified
        }
    }
}
