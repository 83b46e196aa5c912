import QtQuick
import QtQuick.Layouts
import QtQuick.Controls
import QtQuick.Templates as T
import Brimlow.Platform
import Brimlow.Kit
import Brimlow.Gym
import Brimlow.Nutrition

// The home gym tab: steps and the next workout, the level picker, the level's workouts and
// exercises, and the recent workouts. Workouts open on the tab's own stack; the player
// covers the whole window; a finished workout is logged only through the player's `finished`.
Item {
    id: view
    required property GymStore store
    // The food log, for the nutrition card and the screens it opens (absent in some previews).
    property QtObject tracker: null
    property Component scanSheet: null

    property int levelSelection: 0
    property string shownExercise: ""
    property string playing: ""
    // Screenshots: a workout page pushed at start.
    property string initialWorkout: ""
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
        if (initialWorkout !== "")
            openWorkout(initialWorkout)
    }

    // The pushed pages, the sheet and the player compile when first opened, not with the tab.
    function openWorkout(id) {
        const page = stack.push(Qt.resolvedUrl("WorkoutDetailView.qml"), { "workoutId": id })
        page.back.connect(() => stack.pop())
        page.start.connect(() => view.playing = page.workoutId)
    }
    function openNutrition(route) {
        const page = stack.push(Qt.resolvedUrl("GymNutritionPage.qml"),
                                { "route": route, "tracker": view.tracker, "scanSheet": view.scanSheet })
        page.back.connect(() => stack.pop())
        page.openCalculator.connect(() => view.openNutrition("calculator"))
    }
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

    Rectangle { anchors.fill: parent; color: Theme.bg }

    StackView {
        id: stack
        objectName: "gymStack"
        anchors.fill: parent
        initialItem: rootPage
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
                    sourceComponent: NutritionHubCard {
                        tracker: view.tracker
                        onOpenCalculator: view.openNutrition("calculator")
                        onOpenTracker: view.openNutrition("tracker")
                    }
                }

                // Today: steps, the next workout and its start button.
                Item {
                    objectName: "todayCard"
                    Layout.fillWidth: true
                    implicitHeight: hero.implicitHeight + 32
                    SoftShadow {
                        anchors.fill: parent
                        anchors.margins: -margin
                        anchors.topMargin: -margin + 10
                        anchors.bottomMargin: -margin - 10
                        margin: 30
                        blur: 24
                        radius: 20
                        color: Qt.rgba(Theme.accent2.r, Theme.accent2.g, Theme.accent2.b, 0.35)
                    }
                    GradientRect { anchors.fill: parent; radius: 20 }
                    ColumnLayout {
                        id: hero
                        x: 16
                        y: 16
                        width: parent.width - 32
                        spacing: 12
                        Text {
                            text: "Today"
                            color: "white"
                            font.pixelSize: 24
                            font.weight: Font.Black
                            textFormat: Text.PlainText
                        }
                        Rectangle {
                            objectName: "stepsPanel"
                            Layout.fillWidth: true
                            implicitHeight: stepsColumn.implicitHeight + 24
                            radius: 14
                            color: Qt.rgba(1, 1, 1, 0.14)
                            border.width: 1
                            border.color: Qt.rgba(1, 1, 1, 0.22)
                            ColumnLayout {
                                id: stepsColumn
                                x: 12
                                y: 12
                                width: parent.width - 24
                                spacing: 8
                                RowLayout {
                                    Layout.fillWidth: true
                                    SymbolLabel {
                                        text: "Steps"
                                        symbol: "figure.walk"
                                        color: Qt.rgba(1, 1, 1, 0.85)
                                        fontSize: 12
                                        fontWeight: Font.DemiBold
                                    }
                                    Item { Layout.fillWidth: true }
                                    Text {
                                        objectName: "stepsText"
                                        text: pageModel.stepsText
                                        color: "white"
                                        font.pixelSize: 15
                                        font.weight: Font.Black
                                        textFormat: Text.PlainText
                                    }
                                }
                                Rectangle {
                                    id: track
                                    Layout.fillWidth: true
                                    implicitHeight: 8
                                    radius: 4
                                    color: Qt.rgba(1, 1, 1, 0.2)
                                    Rectangle {
                                        objectName: "stepsBar"
                                        height: parent.height
                                        radius: 4
                                        color: "white"
                                        width: Math.max(track.width * pageModel.stepsFraction, 8)
                                        Behavior on width { NumberAnimation { duration: 250 } }
                                    }
                                }
                                Text {
                                    objectName: "stepsMessage"
                                    visible: text !== ""
                                    text: pageModel.stepsMessage
                                    color: pageModel.stepsGoalReached ? "white" : Qt.rgba(1, 1, 1, 0.8)
                                    font.pixelSize: 11
                                    font.weight: pageModel.stepsGoalReached ? Font.DemiBold : Font.Normal
                                    wrapMode: Text.Wrap
                                    textFormat: Text.PlainText
                                    Layout.fillWidth: true
                                }
                            }
                        }
                        GlowButton {
                            objectName: "nextUpButton"
                            visible: pageModel.next.id !== undefined
                            radius: 14
                            Layout.fillWidth: true
                            implicitHeight: nextRow.implicitHeight + 24
                            onClicked: view.openWorkout(pageModel.next.id)
                            Rectangle {
                                radius: 14
                                color: Qt.rgba(1, 1, 1, 0.14)
                                border.width: 1
                                border.color: Qt.rgba(1, 1, 1, 0.22)
                                RowLayout {
                                    id: nextRow
                                    x: 12
                                    y: 12
                                    width: parent.width - 24
                                    spacing: 12
                                    Chip {
                                        text: pageModel.next.code || ""
                                        color: Qt.rgba(1, 1, 1, 0.25)
                                        size: 34
                                    }
                                    ColumnLayout {
                                        spacing: 2
                                        Layout.fillWidth: true
                                        Text {
                                            text: "Next up"
                                            color: Qt.rgba(1, 1, 1, 0.8)
                                            font.pixelSize: 11
                                            font.weight: Font.DemiBold
                                            textFormat: Text.PlainText
                                        }
                                        Text {
                                            objectName: "nextName"
                                            text: pageModel.next.name || ""
                                            color: "white"
                                            font.pixelSize: 15
                                            font.weight: Font.Bold
                                            elide: Text.ElideRight
                                            textFormat: Text.PlainText
                                            Layout.fillWidth: true
                                        }
                                    }
                                    Text {
                                        text: pageModel.next.minutesText || ""
                                        color: Qt.rgba(1, 1, 1, 0.85)
                                        font.pixelSize: 12
                                        font.weight: Font.DemiBold
                                        textFormat: Text.PlainText
                                    }
                                }
                            }
                        }
                        HeroButton {
                            objectName: "startNext"
                            visible: pageModel.next.id !== undefined
                            text: "Start workout"
                            symbol: "play.fill"
                            onClicked: {
                                Haptics.light()
                                view.playing = pageModel.next.id
                            }
                        }
                    }
                }

                // Level picker.
                ColumnLayout {
                    spacing: 10
                    Layout.fillWidth: true
                    SectionLabel { text: "Your level" }
                    Surface {
                        radius: 14
                        Layout.fillWidth: true
                        implicitHeight: 46
                        RowLayout {
                            anchors.fill: parent
                            anchors.margins: 4
                            spacing: 4
                            Repeater {
                                model: 3
                                GlowButton {
                                    required property int index
                                    objectName: "level" + index
                                    radius: 10
                                    Layout.fillWidth: true
                                    Layout.preferredWidth: 1
                                    implicitHeight: 38
                                    onClicked: view.selectLevel(index)
                                    Rectangle {
                                        radius: 10
                                        color: view.levelSelection === index ? GymCatalog.levelColor(index) : "transparent"
                                        Text {
                                            anchors.centerIn: parent
                                            text: GymCatalog.levelTitle(index)
                                            color: view.levelSelection === index ? "white" : Theme.muted
                                            font.pixelSize: 14
                                            font.weight: Font.Bold
                                            textFormat: Text.PlainText
                                        }
                                    }
                                }
                            }
                        }
                    }
                    Text {
                        objectName: "levelDescription"
                        text: GymCatalog.levelDescription(view.levelSelection)
                        color: Theme.muted
                        font.pixelSize: 12
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                        Layout.fillWidth: true
                    }
                }

                // The level's workouts.
                ColumnLayout {
                    spacing: 10
                    Layout.fillWidth: true
                    SectionLabel { objectName: "workoutsLabel"; text: pageModel.workoutsLabel(view.levelSelection) }
                    Repeater {
                        model: GymCatalog.workouts(view.levelSelection)
                        GlowButton {
                            required property var modelData
                            objectName: "workout-" + modelData.id
                            radius: 14
                            Layout.fillWidth: true
                            implicitHeight: wrow.implicitHeight
                            onClicked: view.openWorkout(modelData.id)
                            WorkoutRow { id: wrow; workout: modelData }
                        }
                    }
                }

                // Below the fold: the exercises and the recent workouts are built while the
                // first frame shows.
                Loader {
                    objectName: "belowFold"
                    Layout.fillWidth: true
                    asynchronous: true
                    sourceComponent: ColumnLayout {
                        spacing: 22
                        // The level's exercises.
                        ColumnLayout {
                            spacing: 10
                            Layout.fillWidth: true
                            SectionLabel { objectName: "exercisesLabel"; text: pageModel.exercisesLabel(view.levelSelection) }
                            Surface {
                                radius: 14
                                Layout.fillWidth: true
                                implicitHeight: exerciseColumn.implicitHeight
                                Column {
                                    id: exerciseColumn
                                    width: parent.width
                                    Repeater {
                                        id: exerciseRows
                                        model: GymCatalog.exercises(view.levelSelection)
                                        Column {
                                            required property var modelData
                                            required property int index
                                            width: exerciseColumn.width
                                            GlowButton {
                                                objectName: "exercise-" + modelData.id
                                                radius: 14
                                                width: parent.width
                                                implicitHeight: erow.implicitHeight + 20
                                                onClicked: view.shownExercise = modelData.id
                                                Item {
                                                    RowLayout {
                                                        id: erow
                                                        x: 12
                                                        y: 10
                                                        width: parent.width - 24
                                                        spacing: 12
                                                        Symbol {
                                                            name: modelData.icon
                                                            size: 17
                                                            color: GymCatalog.levelColor(view.levelSelection)
                                                            font.weight: Font.DemiBold
                                                            Layout.preferredWidth: 28
                                                        }
                                                        ColumnLayout {
                                                            spacing: 1
                                                            Layout.fillWidth: true
                                                            Text {
                                                                text: modelData.name
                                                                color: Theme.text
                                                                font.pixelSize: 14
                                                                font.weight: Font.DemiBold
                                                                elide: Text.ElideRight
                                                                textFormat: Text.PlainText
                                                                Layout.fillWidth: true
                                                            }
                                                            Text {
                                                                text: modelData.muscles
                                                                color: Theme.muted
                                                                font.pixelSize: 11
                                                                elide: Text.ElideRight
                                                                textFormat: Text.PlainText
                                                                Layout.fillWidth: true
                                                            }
                                                        }
                                                        Symbol { name: "info.circle"; color: Theme.muted }
                                                    }
                                                }
                                            }
                                            Rectangle {
                                                objectName: "exerciseDivider"
                                                visible: index < exerciseRows.count - 1
                                                x: 52
                                                width: parent.width - 52
                                                height: 1
                                                color: Theme.line
                                            }
                                        }
                                    }
                                }
                            }
                        }

                        // Recent workouts, newest first.
                        ColumnLayout {
                            spacing: 10
                            Layout.fillWidth: true
                            SectionLabel { objectName: "historyLabel"; text: pageModel.historyLabel }
                            Card {
                                objectName: "historyEmpty"
                                visible: pageModel.history.length === 0
                                padding: 14
                                radius: 14
                                Text {
                                    text: "Finish a workout and it shows up here."
                                    color: Theme.muted
                                    font.pixelSize: 13
                                    wrapMode: Text.Wrap
                                    textFormat: Text.PlainText
                                }
                            }
                            Repeater {
                                objectName: "historyRows"
                                model: pageModel.history
                                Card {
                                    required property var modelData
                                    padding: 10
                                    radius: 14
                                    RowLayout {
                                        spacing: 12
                                        Chip {
                                            text: modelData.code
                                            color: GymCatalog.levelColor(modelData.level)
                                            size: 30
                                        }
                                        ColumnLayout {
                                            spacing: 1
                                            Layout.fillWidth: true
                                            Text {
                                                text: modelData.name
                                                color: Theme.text
                                                font.pixelSize: 14
                                                font.weight: Font.DemiBold
                                                elide: Text.ElideRight
                                                textFormat: Text.PlainText
                                                Layout.fillWidth: true
                                            }
                                            Text {
                                                text: modelData.subtitle
                                                color: Theme.muted
                                                font.pixelSize: 11
                                                textFormat: Text.PlainText
                                            }
                                        }
                                        Symbol { name: "checkmark.circle.fill"; color: Theme.good }
                                    }
                                }
                            }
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
            Surface {
                objectName: "weekChip"
                radius: 12
                implicitWidth: weekRow.implicitWidth + 20
                implicitHeight: 36
                Row {
                    id: weekRow
                    anchors.centerIn: parent
                    spacing: 5
                    Symbol { name: "bolt.fill"; color: Theme.accent; size: 14; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        objectName: "weekCount"
                        text: pageModel.weekCount
                        color: Theme.text
                        font.pixelSize: 14
                        font.weight: Font.Black
                        textFormat: Text.PlainText
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }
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
            Connections {
                target: playerLoader.item
                function onFinished(seconds) { view.store.logWorkout(playerLoader.item.workoutId, seconds) }
                function onDismissed() { view.playing = "" }
            }
        }
    }
}
