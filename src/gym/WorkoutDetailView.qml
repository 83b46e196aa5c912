import QtQuick
import QtQuick.Layouts
import Brimlow.Kit
import Brimlow.Gym
import Brimlow.Platform.Desktop

// A workout pushed from the home gym: its header with the start button, then its exercises;
// each opens the exercise sheet. An unknown workout id shows an empty page under the bar.
Item {
    id: view
    property string workoutId
    readonly property workoutinfo workout: GymCatalog.workout(workoutId)
    readonly property bool known: workout.id !== ""
    property string shownExercise: ""
    signal start()
    signal back()

    Rectangle { anchors.fill: parent; color: Theme.bg }

    NavBar {
        id: bar
        objectName: "workoutNavBar"
        width: parent.width
        z: 1
        title: view.known ? view.workout.name : ""
        showBack: true
        onBack: view.back()
    }

    Flickable {
        id: flick
        objectName: "workoutFlick"
        anchors.fill: parent
        anchors.topMargin: bar.height
        contentHeight: column.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        visible: view.known

        ColumnLayout {
            id: column
            x: 16
            y: 16
            width: flick.width - 32
            spacing: 18

            GradientRect {
                objectName: "workoutHeader"
                radius: 20
                Layout.fillWidth: true
                implicitHeight: header.implicitHeight + 32
                ColumnLayout {
                    id: header
                    x: 16
                    y: 16
                    width: parent.width - 32
                    spacing: 10
                    RowLayout {
                        spacing: 8
                        Chip {
                            text: view.workout.code
                            color: Qt.rgba(1, 1, 1, 0.25)
                            size: 28
                        }
                        CaptionText {
                            text: view.workout.levelTitle
                            color: Qt.rgba(1, 1, 1, 0.85)
                            font.weight: Font.Black
                            font.letterSpacing: 1
                            font.capitalization: Font.AllUppercase
                            textFormat: Text.PlainText
                        }
                    }
                    Text {
                        text: view.workout.name
                        color: "white"
                        font.pixelSize: Theme.SmallTitle
                        font.weight: Font.Black
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                        Layout.fillWidth: true
                    }
                    Text {
                        text: view.workout.summary
                        color: Qt.rgba(1, 1, 1, 0.88)
                        font.pixelSize: Theme.LargeFootnote
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                        Layout.fillWidth: true
                    }
                    Flow {
                        spacing: 8
                        Layout.fillWidth: true
                        GymPill { symbol: "clock.fill"; text: view.workout.minutesText }
                        GymPill { symbol: "target"; text: view.workout.goalTitle }
                        GymPill {
                            objectName: "roundsPill"
                            visible: view.workout.rounds >= 2
                            symbol: "repeat"
                            text: view.workout.roundsText
                        }
                    }
                    GymPill {
                        objectName: "equipmentPill"
                        visible: view.workout.equipment !== ""
                        symbol: "wrench.and.screwdriver.fill"
                        text: view.workout.equipment
                        Layout.maximumWidth: header.width
                    }
                    HeroButton {
                        objectName: "startWorkout"
                        text: "Start workout"
                        symbol: "play.fill"
                        Layout.topMargin: 4
                        onClicked: {
                            Haptics.light()
                            view.start()
                        }
                    }
                }
            }

            SectionLabel {
                objectName: "itemsLabel"
                text: view.workout.sectionLabel
            }

            Repeater {
                model: view.workout.items
                // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
                GlowButton {
                    id: itemRow
                    required property var modelData
                    required property int index
                    objectName: "item" + itemRow.index
                    radius: 14
                    Layout.fillWidth: true
                    implicitHeight: itemCard.implicitHeight
                    onClicked: view.shownExercise = itemRow.modelData.exerciseId // qmllint disable unqualified
                    Card {
                        id: itemCard
                        padding: 12
                        radius: 14
                        RowLayout {
                            spacing: 12
                            Symbol {
                                name: itemRow.modelData.icon
                                size: 18
                                color: GymCatalog.levelColor(view.workout.level) // qmllint disable unqualified
                                font.weight: Font.DemiBold
                                Layout.preferredWidth: 30
                            }
                            ColumnLayout {
                                spacing: 2
                                Layout.fillWidth: true
                                SubheadlineText {
                                    text: itemRow.modelData.name
                                    color: Theme.text
                                    font.weight: Font.Bold
                                    elide: Text.ElideRight
                                    textFormat: Text.PlainText
                                    Layout.fillWidth: true
                                }
                                CaptionText {
                                    objectName: "itemDetail"
                                    text: itemRow.modelData.detail
                                    color: Theme.muted
                                    elide: Text.ElideRight
                                    textFormat: Text.PlainText
                                    Layout.fillWidth: true
                                }
                            }
                            Symbol {
                                name: "info.circle"
                                color: Theme.muted
                            }
                        }
                    }
                }
            }
        }
    }

    Loader {
        objectName: "detailExerciseSheet"
        active: view.shownExercise !== ""
        // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
        sourceComponent: ExerciseSheet {
            exerciseId: view.shownExercise // qmllint disable unqualified
            onClosed: view.shownExercise = "" // qmllint disable unqualified
            Component.onCompleted: open()
        }
    }
}
