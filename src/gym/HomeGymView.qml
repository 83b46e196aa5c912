import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Brimlow.Kit
import Brimlow.Gym
import Brimlow.Nutrition
import Brimlow.Platform.Desktop

// The home gym tab: steps and the next workout, the level picker, the level's workouts and
// exercises, and the recent workouts. Workouts and the nutrition screens open on the tab's
// own stack, which follows the tab's path of routes; the player covers the whole window; a
// finished workout is logged only through the player's `finished`.
Item {
    id: view
    required property GymStore store
    // The food log, for the nutrition card and the screens it opens (absent in some previews).
    property TrackerStore tracker: null
    property Component scanSheet: null

    property int levelSelection: 0
    property string shownExercise: ""
    property string playing: ""
    // Screenshots: a workout page pushed at start.
    property string initialWorkout: ""
    readonly property GymPath path: routes
    readonly property alias stack: stack
    readonly property alias stepCounter: steps
    readonly property alias model: pageModel

    function appear() {
        levelSelection = store.level
        steps.start()
    }
    onVisibleChanged: if (visible) appear()
    // A new player for every run.
    onPlayingChanged: {
        if (playing !== "")
            playerLoader.setSource("WorkoutPlayerView.qml", { "workoutId": playing })
        else
            playerLoader.source = ""
    }
    Component.onCompleted: {
        appear()
        // Every 3D card opens from this tab: its first one then finds its files read.
        Exercise3DPage.prepare()
        if (initialWorkout !== "")
            openWorkout(initialWorkout)
    }

    function openWorkout(id) { routes.push(GymPath.Workout, id) }
    function selectLevel(rank) {
        Haptics.light()
        levelSelection = rank
        store.setLevelRank(rank)
    }

    StepCounter { id: steps }
    HomeGymModel {
        id: pageModel
        store: view.store
        steps: steps
    }
    GymPath { id: routes }

    Rectangle { anchors.fill: parent; color: Theme.bg }

    NavStack {
        id: stack
        objectName: "gymStack"
        anchors.fill: parent
        initialItem: rootPage
        path: routes
        // The pushed pages compile when first opened, not with the tab.
        pageFor: (kind) => {
            switch (kind) {
            case GymPath.Workout: return Qt.resolvedUrl("WorkoutDetailView.qml")
            case GymPath.Calculator: return Qt.resolvedUrl("qrc:/Brimlow/Nutrition/NutritionCalculatorView.qml")
            default: return Qt.resolvedUrl("qrc:/Brimlow/Nutrition/TrackerView.qml")
            }
        }
        propertiesFor: (kind, payload) => {
            if (kind === GymPath.Workout)
                return { "workoutId": payload }
            if (kind === GymPath.Tracker)
                return { "tracker": view.tracker, "scanSheet": view.scanSheet }
            return {}
        }
        // The pages are made from their files: their signals are not known here.
        // qmllint disable type
        onOpened: (page, kind) => {
            page.back.connect(() => routes.pop())
            if (kind === GymPath.Workout)
                page.start.connect(() => view.playing = page.workoutId)
            else if (kind === GymPath.Tracker)
                page.calculatorRequested.connect(() => routes.push(GymPath.Calculator))
        }
        // qmllint enable type
    }

    Item {
        id: rootPage
        objectName: "gymRoot"

        Flickable {
            id: flick
            objectName: "gymFlick"
            anchors.fill: parent
            contentHeight: topBar.height + 14 + column.implicitHeight + 30
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            ColumnLayout {
                id: column
                x: 16
                y: topBar.height + 14
                width: flick.width - 32
                spacing: 22

                Loader {
                    objectName: "nutritionSlot"
                    Layout.fillWidth: true
                    active: view.tracker !== null
                    visible: active
                    // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
                    sourceComponent: NutritionHubCard {
                        tracker: view.tracker // qmllint disable unqualified
                        onOpenCalculator: routes.push(GymPath.Calculator) // qmllint disable unqualified
                        onOpenTracker: routes.push(GymPath.Tracker) // qmllint disable unqualified
                    }
                }
                GymTodayCard {
                    Layout.fillWidth: true
                    model: pageModel
                    onOpenWorkout: (id) => view.openWorkout(id)
                    onStartWorkout: (id) => view.playing = id
                }
                GymLevelPicker {
                    Layout.fillWidth: true
                    selection: view.levelSelection
                    onPicked: (rank) => view.selectLevel(rank)
                }
                GymWorkoutsBlock {
                    Layout.fillWidth: true
                    level: view.levelSelection
                    label: pageModel.workoutsLabel(view.levelSelection)
                    onOpenWorkout: (id) => view.openWorkout(id)
                }
                // Below the fold: the exercises and the recent workouts are built while the
                // first frame shows.
                Loader {
                    objectName: "belowFold"
                    Layout.fillWidth: true
                    asynchronous: true
                    // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
                    sourceComponent: ColumnLayout {
                        spacing: 22
                        GymExercisesBlock {
                            Layout.fillWidth: true
                            level: view.levelSelection // qmllint disable unqualified
                            label: pageModel.exercisesLabel(view.levelSelection) // qmllint disable unqualified
                            onShowExercise: (id) => view.shownExercise = id
                        }
                        GymHistoryBlock {
                            Layout.fillWidth: true
                            model: pageModel // qmllint disable unqualified
                        }
                    }
                }
            }
        }

        TopBar {
            id: topBar
            backdrop: flick
            objectName: "gymTopBar"
            width: parent.width
            icon: "dumbbell.fill"
            title: "Home Gym"
            subtitle: "Calisthenics at home"
            GymWeekChip { count: pageModel.weekCount }
        }
    }

    Loader {
        id: sheetLoader
        objectName: "gymExerciseSheet"
        active: view.shownExercise !== ""
        source: "ExerciseSheet.qml"
        // Opened once the tab is in its window (a sheet asked for at creation loads before).
        onLoaded: {
            item.exerciseId = view.shownExercise
            Qt.callLater(() => { if (item) item.open() })
        }
        Connections {
            target: sheetLoader.item
            function onClosed() { view.shownExercise = "" }
        }
    }

    // The player covers the whole window, tab bar included.
    T.Popup {
        id: playerCover
        objectName: "playerCover"
        parent: T.Overlay.overlay
        x: 0
        y: 0
        width: parent ? parent.width : view.width
        height: parent ? parent.height : view.height
        padding: 0
        modal: true
        closePolicy: T.Popup.NoAutoClose
        visible: view.playing !== ""
        background: null
        T.Overlay.modal: Item {}
        onClosed: view.playing = ""
        contentItem: Loader {
            id: playerLoader
            // The player draws in a layer of its own, so the batches and buffers Qt Quick's
            // renderer makes for it (kept for reuse, and grown, for as long as the renderer
            // lives) go with the layer when the workout closes, instead of staying with the
            // window's renderer after every workout.
            layer.enabled: playerLoader.item !== null
            Connections {
                target: playerLoader.item
                // The player is loaded by file (see above), so its type is not known here.
                function onFinished(seconds) { view.store.logWorkout(playerLoader.item.workoutId, seconds) } // qmllint disable type
                function onDismissed() { view.playing = "" }
            }
        }
    }
}
