import QtQuick
import QtQuick.Layouts
import QtQuick.Shapes
import Brimlow.Kit
import Brimlow.Gym

// The full-screen workout player: the current exercise with its card and countdown, the rest
// screen between sets, and the done screen. It writes nothing: "Save & close" hands the
// seconds to `finished`, then the player asks to be closed through `dismissed`.
Item {
    id: view
    property string workoutId
    readonly property WorkoutPlayer player: model
    readonly property color levelColor: Theme.levelColor(model.levelRank)
    signal finished(int seconds)
    signal dismissed()

    WorkoutPlayer {
        id: model
        workoutId: view.workoutId
        onFinished: (seconds) => view.finished(seconds)
        onDismissRequested: view.dismissed()
        onConfirmQuitRequested: quitDialog.open()
    }
    Component.onCompleted: model.setUp()

    readonly property bool working: model.phase === WorkoutPlayer.Work
    readonly property bool resting: model.phase === WorkoutPlayer.Rest
    readonly property bool ready: model.phase === WorkoutPlayer.Ready
    readonly property bool done: model.phase === WorkoutPlayer.Done

    // Touches never reach the screens underneath.
    MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons; onWheel: (w) => w.accepted = true }
    Rectangle { anchors.fill: parent; color: Theme.bg }
    Shape {
        anchors.fill: parent
        ShapePath {
            strokeColor: "transparent"
            fillGradient: RadialGradient {
                centerX: view.width / 2; centerY: 0
                focalX: view.width / 2; focalY: 0
                centerRadius: 460
                GradientStop { position: 0; color: Qt.rgba(view.levelColor.r, view.levelColor.g, view.levelColor.b, 0.25) }
                GradientStop { position: 1; color: "transparent" }
            }
            startX: 0; startY: 0
            PathLine { x: view.width; y: 0 }
            PathLine { x: view.width; y: view.height }
            PathLine { x: 0; y: view.height }
            PathLine { x: 0; y: 0 }
        }
    }

    ColumnLayout {
        objectName: "playerStage"
        anchors.fill: parent
        anchors.margins: 20
        spacing: 18
        visible: !view.done

        // Header: close, name, elapsed time, progress.
        ColumnLayout {
            spacing: 10
            Layout.fillWidth: true
            RowLayout {
                Layout.fillWidth: true
                GlowButton {
                    objectName: "closePlayer"
                    radius: 18
                    implicitWidth: 36
                    implicitHeight: 36
                    onClicked: model.close()
                    Rectangle {
                        radius: 18
                        color: Theme.card
                        border.width: 1
                        border.color: Theme.line
                        Symbol {
                            anchors.centerIn: parent
                            name: "xmark"
                            size: 14
                            color: Theme.muted
                            font.weight: Font.Bold
                        }
                    }
                }
                Text {
                    text: model.workoutName
                    color: Theme.muted
                    font.pixelSize: Theme.LargeFootnote
                    font.weight: Font.Bold
                    horizontalAlignment: Text.AlignHCenter
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                }
                FootnoteText {
                    objectName: "elapsed"
                    text: model.elapsedText
                    color: Theme.muted
                    font.weight: Font.DemiBold
                    horizontalAlignment: Text.AlignRight
                    textFormat: Text.PlainText
                    Layout.preferredWidth: 52
                }
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 6
                radius: 3
                color: Theme.card
                GradientRect {
                    objectName: "playerProgress"
                    height: parent.height
                    radius: 3
                    width: parent.width * model.progress
                    visible: width > 0
                }
            }
        }

        Item { Layout.fillHeight: true; Layout.fillWidth: true; visible: model.hasCurrent }

        // Work (and ready): the exercise.
        ColumnLayout {
            objectName: "workView"
            visible: model.hasCurrent && !view.resting
            spacing: 16
            Layout.fillWidth: true
            CaptionText {
                text: model.stepLabel
                color: Theme.muted
                font.weight: Font.Black
                font.letterSpacing: 1.5
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.PlainText
                Layout.fillWidth: true
            }
            Exercise3DCard {
                objectName: "playerCard"
                Layout.fillWidth: true
                cardHeight: 250
                exerciseId: model.hasCurrent && !view.resting ? model.exerciseId : ""
                exerciseName: model.exerciseName
                icon: model.exerciseIcon
                showName: false
                Item {
                    objectName: "smallRing"
                    visible: model.timed && view.working
                    width: 70
                    height: 70
                    anchors.left: parent.left
                    anchors.bottom: parent.bottom
                    anchors.margins: 12
                    Rectangle { anchors.fill: parent; radius: 35; color: Theme.bg; opacity: 0.88 }
                    CountdownRing {
                        anchors.fill: parent
                        lineWidth: 6
                        progress: model.timerProgress
                    }
                    Text {
                        anchors.centerIn: parent
                        text: model.remaining
                        color: Theme.text
                        font.pixelSize: Theme.LargeTitle2
                        font.weight: Font.Black
                        textFormat: Text.PlainText
                    }
                }
            }
            Text {
                objectName: "exerciseTitle"
                text: model.exerciseName
                color: Theme.text
                font.pixelSize: Theme.SmallTitle
                font.weight: Font.Black
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                Layout.fillWidth: true
            }
            Row {
                spacing: 8
                Layout.alignment: Qt.AlignHCenter
                Badge { text: model.targetText; color: view.levelColor }
                Badge { text: model.note; color: Theme.muted; visible: model.note !== "" }
            }
            FootnoteText {
                text: model.howTo
                color: Theme.muted
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                textFormat: Text.PlainText
                Layout.fillWidth: true
                Layout.leftMargin: 8
                Layout.rightMargin: 8
            }
        }

        // Rest: the big countdown and what comes next.
        ColumnLayout {
            objectName: "restView"
            visible: model.hasCurrent && view.resting
            spacing: 16
            Layout.fillWidth: true
            Text {
                text: "REST"
                color: Theme.accent
                font.pixelSize: Theme.LargeFootnote
                font.weight: Font.Black
                font.letterSpacing: 3
                textFormat: Text.PlainText
                Layout.alignment: Qt.AlignHCenter
            }
            Item {
                implicitWidth: 220
                implicitHeight: 220
                Layout.alignment: Qt.AlignHCenter
                CountdownRing {
                    anchors.fill: parent
                    lineWidth: 10
                    progress: model.timerProgress
                }
                Text {
                    objectName: "restRemaining"
                    anchors.centerIn: parent
                    text: model.remaining
                    color: Theme.text
                    font.pixelSize: Theme.HugeDisplay
                    font.weight: Font.Black
                    textFormat: Text.PlainText
                }
            }
            ColumnLayout {
                spacing: 4
                Layout.fillWidth: true
                CaptionText {
                    text: "Next up"
                    color: Theme.muted
                    font.weight: Font.DemiBold
                    textFormat: Text.PlainText
                    Layout.alignment: Qt.AlignHCenter
                }
                Text {
                    objectName: "nextUp"
                    text: model.nextUpText
                    color: Theme.text
                    font.pixelSize: Theme.Body
                    font.weight: Font.Bold
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                }
                CaptionText {
                    text: model.stepLabel
                    color: Theme.muted
                    textFormat: Text.PlainText
                    Layout.alignment: Qt.AlignHCenter
                }
                CaptionText {
                    text: model.restWarning
                    color: Theme.warn
                    font.weight: Font.DemiBold
                    textFormat: Text.PlainText
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: 6
                }
            }
        }

        Item { Layout.fillHeight: true; Layout.fillWidth: true }

        // Controls. Each button acts on the phase and step it was pressed in.
        PrimaryButton {
            objectName: "startButton"
            visible: view.ready && model.stepCount > 0
            text: "Start"
            symbol: "play.fill"
            property int pressedAt: -1
            onPressedChanged: if (pressed) pressedAt = model.revision
            onClicked: model.start(pressedAt)
        }
        SecondaryButton {
            objectName: "skipButton"
            visible: view.working && model.timed
            text: "Skip"
            textColor: Theme.text
            property int pressedAt: -1
            onPressedChanged: if (pressed) pressedAt = model.revision
            onClicked: model.finishSet(pressedAt)
        }
        PrimaryButton {
            objectName: "doneButton"
            visible: view.working && !model.timed
            text: "Done — set complete"
            symbol: "checkmark"
            property int pressedAt: -1
            onPressedChanged: if (pressed) pressedAt = model.revision
            onClicked: model.finishSet(pressedAt)
        }
        RowLayout {
            visible: view.resting
            spacing: 10
            Layout.fillWidth: true
            SecondaryButton {
                objectName: "addRestButton"
                text: "+15s"
                textColor: Theme.text
                property int pressedAt: -1
                onPressedChanged: if (pressed) pressedAt = model.revision
                onClicked: model.addRest(pressedAt)
            }
            SecondaryButton {
                objectName: "skipRestButton"
                text: "Skip rest"
                textColor: Theme.accent
                property int pressedAt: -1
                onPressedChanged: if (pressed) pressedAt = model.revision
                onClicked: model.skipRest(pressedAt)
            }
        }
    }

    // Done: the trophy, the time, and the only way to log the workout.
    Item {
        objectName: "doneView"
        anchors.fill: parent
        visible: view.done
        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 24
            spacing: 20
            Item { Layout.fillHeight: true }
            PulsingLock {
                systemName: "trophy.fill"
                Layout.alignment: Qt.AlignHCenter
            }
            Text {
                text: "WORKOUT DONE"
                color: Theme.text
                font.pixelSize: Theme.LargeTitle
                font.weight: Font.Black
                textFormat: Text.PlainText
                Layout.alignment: Qt.AlignHCenter
            }
            SubheadlineText {
                objectName: "doneText"
                text: model.doneText
                color: Theme.muted
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                Layout.fillWidth: true
            }
            Item { Layout.fillHeight: true }
            PrimaryButton {
                objectName: "saveButton"
                text: "Save & close"
                onClicked: model.save()
            }
        }
        Loader {
            anchors.fill: parent
            active: view.done
            sourceComponent: ConfettiView {}
        }
    }

    ConfirmationDialog {
        id: quitDialog
        objectName: "quitDialog"
        title: "End this workout?"
        actions: [{ "text": "End without saving", "name": "endWithoutSaving", "role": "destructive" }]
        onChosen: (name) => model.endWithoutSaving()
    }
}
