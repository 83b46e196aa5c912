import QtQuick
import QtQuick.Layouts
import QtQuick.Shapes
import Brimlow.Kit
import Brimlow.Platform
import Brimlow.Problems

// Rolling today's problem, as a full-screen cover: the locked-apps introduction, the menu,
// the section chooser, the empty state, and the reel. The roll and its spin belong to the
// store's RollSpin, so closing this screen never loses a pick that is on its way.
Item {
    id: view
    required property bool showIntro
    required property ProblemStore store
    required property LockState lock
    // Asks the presenter to close the cover.
    signal dismiss()
    // Screenshot mode only: open on the section chooser.
    property bool previewChooser: false

    readonly property RollFlowModel flow: flowModel
    // Phase changes fade once the first phase is on show.
    property bool _ready: false

    RollFlowModel {
        id: flowModel
        store: view.store
        showIntro: view.showIntro
    }
    Component.onCompleted: {
        flowModel.setUp()
        if (previewChooser)
            flowModel.openChooser()
        _ready = true
    }

    Rectangle { anchors.fill: parent; color: Theme.bg }

    // A violet glow from the middle of the top edge.
    Shape {
        anchors.fill: parent
        ShapePath {
            strokeWidth: -1
            fillGradient: RadialGradient {
                centerX: view.width / 2; centerY: 0; centerRadius: 460
                focalX: view.width / 2; focalY: 0; focalRadius: 0
                GradientStop { position: 0; color: Qt.alpha(Theme.accent2, 0.28) }
                GradientStop { position: 1; color: "transparent" }
            }
            startX: 0; startY: 0
            PathLine { x: view.width; y: 0 }
            PathLine { x: view.width; y: view.height }
            PathLine { x: 0; y: view.height }
            PathLine { x: 0; y: 0 }
        }
    }

    // One layer per screen; each fades in and out with its phases. A screen is made from its
    // file when its phase comes, and compiled then: a start that opens on the introduction
    // does not compile the reel and the other screens.
    // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
    component PhaseLayer: FileLoader {
        property var phases: []
        property real padding: 20
        property string screen
        readonly property bool shown: phases.indexOf(flowModel.phase) >= 0 // qmllint disable unqualified
        x: padding
        y: padding
        width: view.width - 2 * padding // qmllint disable unqualified
        height: view.height - 2 * padding // qmllint disable unqualified
        opacity: shown ? 1 : 0
        visible: opacity > 0
        Behavior on opacity {
            enabled: view._ready // qmllint disable unqualified
            NumberAnimation { duration: 250; easing.type: Easing.InOutQuad }
        }
        wanted: shown || opacity > 0
        file: Qt.resolvedUrl(screen)
        properties: ({ flow: flowModel }) // qmllint disable unqualified
        // Made from its file: its signal is not known here.
        onLoaded: item.close.connect(view.dismiss) // qmllint disable type
    }

    PhaseLayer {
        objectName: "introLayer"
        phases: [RollFlowModel.Intro]
        padding: 24
        screen: "RollIntroScreen.qml"
        properties: ({ flow: flowModel, lock: view.lock })
    }
    PhaseLayer {
        objectName: "menuLayer"
        phases: [RollFlowModel.Menu]
        screen: "RollMenuScreen.qml"
    }
    PhaseLayer {
        objectName: "chooserLayer"
        phases: [RollFlowModel.ChooseSection]
        screen: "RollSectionChooser.qml"
    }
    PhaseLayer {
        objectName: "emptyLayer"
        phases: [RollFlowModel.Empty]
        padding: 24
        screen: "RollEmptyScreen.qml"
    }
    PhaseLayer {
        objectName: "rollerLayer"
        phases: [RollFlowModel.Rolling, RollFlowModel.Landed]
        screen: "RollerScreen.qml"
        properties: ({ flow: flowModel, lock: view.lock })
    }

    Loader {
        anchors.fill: parent
        active: flowModel.showConfetti
        sourceComponent: ConfettiView {}
    }
}
