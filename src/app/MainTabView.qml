import QtQuick
import QtQuick.Layouts
import Brimlow.Kit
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
// Tab pages are built when first shown. Cover and sheet contents are created when they
// open and close themselves with a `dismiss()` signal.
Item {
    id: shell
    required property QtObject auth
    required property QtObject lock
    required property var user
    // Null: the application's own scene phase (tests hand in their own).
    property ScenePhaseSource scenePhase: null
    property int tab: 0

    // The tracker on the gym and improvement tabs opens this for "Scan label" and "Photo of food";
    // a scan runs on in the session's service after its sheet has gone.
    Component {
        id: foodScanSheet
        FoodScanSheet { service: userSession.foodScans }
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
    Component.onCompleted: popupRouter.shellAppeared()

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
                sourceComponent: TacklewiseView {
                    store: userSession.problems
                    lock: shell.lock
                    onOpenRoll: popupRouter.openRoll()
                    onOpenProof: popupRouter.openProof()
                    onOpenSettings: shell.tab = 3
                    onOpenMessage: popupRouter.openMessage()
                }
            }
            ShellPage {
                objectName: "page1"
                sourceComponent: HomeGymView {
                    store: userSession.gym
                    tracker: userSession.tracker
                    scanSheet: foodScanSheet
                }
            }
            ShellPage {
                objectName: "page2"
                sourceComponent: ImprovementView {
                    improvement: userSession.improvement
                    problems: userSession.problems
                    tracker: userSession.tracker
                    scanSheet: foodScanSheet
                }
            }
            ShellPage {
                objectName: "page3"
                // By file: the profile reaches the proof log and its video player.
                pageSource: "qrc:/Brimlow/Profile/ProfileView.qml"
                pageProperties: ({ auth: shell.auth, store: userSession.problems, lock: shell.lock })
                onLoaded: item.openStarter.connect(popupRouter.openStarter)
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
        rollCover: RollFlowView {
            showIntro: covers.shownRoute === "roll-true"
            store: userSession.problems
            lock: shell.lock
        }
        // By file: the starter picker's blur loads its effects module when it first opens.
        coverSource: (route) => route === "starter"
            ? { url: "qrc:/Brimlow/Problems/StarterProblemsView.qml", properties: { store: userSession.problems } }
            : null
        messageCover: DailyMessageView { message: DailyMessages.today() }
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
                                      checker: userSession.proofChecks })
    }
}
