import QtQuick
import QtQuick.Layouts
import Brimlow.Kit
import Brimlow.Accounts
import Brimlow.Platform
import Brimlow.Goals
import Brimlow.Gym
import Brimlow.Improvement
import Brimlow.Problems
import Brimlow.Proof
import Brimlow.Profile
import Brimlow.Scan
import Brimlow.App

// The signed-in shell for one user: the user's session (their stores), the four tabs, and
// the covers and the proof sheet that the popup router opens. Built anew for every user id.
//
// Tab pages are built when first shown (a tab the user opens shows its page's header at once
// and the page once it is made; see ShellPage). Cover and sheet contents are created when they
// open and close themselves with a `dismiss()` signal.
Item {
    id: shell
    required property CurrentUser auth
    required property LockState lock
    required property var user
    // Null: the application's own scene phase (tests hand in their own).
    property ScenePhaseSource scenePhase: null
    property int tab: 0
    // Built between frames (during the switch from sign-in): what it opens as it appears (the
    // starter picker) is compiled and made between frames too.
    property bool inSteps: false
    // Whole: its first tab and the cover it opened as it appeared are there. The root switch
    // shows the shell only then, so it comes in as the screen the user lands on.
    readonly property bool ready: covers.ready && pages.children[shell.tab] !== undefined
                                  && pages.children[shell.tab].filled

    // The tracker on the gym and improvement tabs opens the food scan sheet for "Scan label" and
    // "Photo of food"; a scan runs on in the session's service after its sheet has gone. Its
    // maker is made by file when such a tab is first opened, compiled on the loader's thread
    // (the sheet and its photo picker with it) while the tab is made, not at start-up and not
    // within the tap; the tab gets the sheet once it is there (null until then).
    property QtObject _scanSheetMaker: null
    property bool _makingScanSheet: false
    property Component scanSheet: null
    function prepareScanSheet() {
        if (_makingScanSheet)
            return
        _makingScanSheet = true
        const maker = Qt.createComponent("qrc:/Brimlow/App/ScanSheetMaker.qml", Component.Asynchronous)
        const make = () => {
            if (maker.status === Component.Loading)
                return
            maker.statusChanged.disconnect(make)
            _scanSheetMaker = maker.status === Component.Ready
                    ? maker.createObject(shell, { service: userSession.foodScans }) : null
            if (!_scanSheetMaker)
                console.warn("Shell: no food scan sheet:", maker.errorString())
            else
                scanSheet = _scanSheetMaker.sheet
        }
        maker.statusChanged.connect(make)
        make()
    }
    readonly property UserSession session: userSession
    readonly property PopupRouter router: popupRouter
    readonly property Item coverContent: covers.content
    readonly property Item sheetContent: sheets.content

    readonly property var tabs: [
        { title: "Tacklewise", symbol: "scope" },
        { title: "Home Gym", symbol: "dumbbell.fill" },
        { title: "Improvement", symbol: "brain.head.profile" },
        { title: "Profile", symbol: "person.crop.circle" }
    ]

    UserSession {
        id: userSession
        userId: shell.user && shell.user.id ? shell.user.id : ""
    }
    PopupRouter {
        id: popupRouter
        store: userSession.problems
        lock: shell.lock
        scenePhase: shell.scenePhase
    }
    // A cover the shell opens as it appears (the starter picker of a new user) is there from
    // its first frame: the switch to the shell shows it at once, with no bare home before it
    // and no second movement after.
    Component.onCompleted: {
        covers.presentInPlace = true
        popupRouter.shellAppeared()
        covers.presentInPlace = false
    }

    // A tab's page made between frames even where the host's engine is plain.
    WindowIncubation {}

    Rectangle { anchors.fill: parent; color: Theme.bg }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        StackLayout {
            id: pages
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: shell.tab

            ShellPage {
                objectName: "page0"
                current: pages.currentIndex === 0
                header: ({ icon: "house.fill", title: "Steadfell", subtitle: "Zezid Or Arizi" })
                // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
                sourceComponent: TacklewiseView {
                    store: userSession.problems // qmllint disable unqualified
                    lock: shell.lock // qmllint disable unqualified
                    onOpenRoll: popupRouter.openRoll() // qmllint disable unqualified
                    onOpenProof: popupRouter.openProof() // qmllint disable unqualified
                    onOpenSettings: shell.tab = 3 // qmllint disable unqualified
                    onOpenMessage: popupRouter.openMessage() // qmllint disable unqualified
                }
            }
            // The gym and improvement tabs by file too: their screens (the 3D card's page, the
            // effects of the coming-soon page) compile when the tab is first shown.
            ShellPage {
                objectName: "page1"
                current: pages.currentIndex === 1
                header: ({ icon: "dumbbell.fill", title: "Home Gym", subtitle: "Calisthenics at home" })
                pageSource: "qrc:/Brimlow/Gym/HomeGymView.qml"
                pageProperties: () => {
                    shell.prepareScanSheet()
                    return { store: userSession.gym, tracker: userSession.tracker }
                }
                // The view is loaded by file, so its property is not known here.
                onLoaded: item.scanSheet = Qt.binding(() => shell.scanSheet) // qmllint disable type
            }
            ShellPage {
                objectName: "page2"
                current: pages.currentIndex === 2
                header: ({ icon: "brain.head.profile", title: "Improvement",
                           subtitle: "Mind \u00B7 Social \u00B7 Defense \u00B7 Food" })
                pageSource: "qrc:/Brimlow/App/ImprovementTab.qml"
                pageProperties: () => {
                    shell.prepareScanSheet()
                    return { improvement: userSession.improvement, problems: userSession.problems,
                             tracker: userSession.tracker }
                }
                onLoaded: item.scanSheet = Qt.binding(() => shell.scanSheet) // qmllint disable type
            }
            ShellPage {
                objectName: "page3"
                current: pages.currentIndex === 3
                header: ({ icon: "person.fill", title: "Profile", subtitle: shell.auth.user.email })
                // By file: the profile reaches the proof log and its video player.
                pageSource: "qrc:/Brimlow/Profile/ProfileView.qml"
                pageProperties: ({ auth: shell.auth, store: userSession.problems, lock: shell.lock })
                // The view is loaded by file, so its signal is not known here.
                onLoaded: item.openStarter.connect(popupRouter.openStarter) // qmllint disable type
            }
        }
        ShellTabBar {
            objectName: "tabBar"
            Layout.fillWidth: true
            tabs: shell.tabs
            currentIndex: shell.tab
            onSelected: (index) => shell.tab = index
        }
    }

    CoverLayer {
        id: covers
        anchors.fill: parent
        z: 2
        router: popupRouter
        asynchronous: shell.inSteps
        // Every cover by file: each compiles when it first opens (the starter picker's blur
        // loads its effects module then).
        coverSource: (route) => {
            if (route === PopupRouter.Starter)
                return { url: "qrc:/Brimlow/Problems/StarterProblemsView.qml",
                         properties: { store: userSession.problems } }
            if (route === PopupRouter.Message)
                return { url: "qrc:/Brimlow/Goals/DailyMessageView.qml",
                         properties: { message: DailyMessages.today() } }
            if (route === PopupRouter.RollIntro || route === PopupRouter.Roll)
                return { url: "qrc:/Brimlow/Problems/RollFlowView.qml",
                         properties: { showIntro: route === PopupRouter.RollIntro, store: userSession.problems,
                                       lock: shell.lock } }
            return null
        }
    }

    SheetLayer {
        id: sheets
        anchors.fill: parent
        z: 1
        router: popupRouter
        // By file: the proof sheet's camera, video and file dialog load their modules when
        // it first opens.
        sheetSource: "qrc:/Brimlow/Proof/ProofView.qml"
        sheetProperties: (pick) => ({ pick: pick, store: userSession.problems, lock: shell.lock,
                                      checker: userSession.proofChecks,
                                      milestoneVideo: userSession.milestoneVideo })
    }
}
