import QtQuick
import QtQuick.Layouts
import Brimlow.Kit
import Brimlow.Gym
import Brimlow.Platform.Desktop

// The home gym's Today card: the steps panel, and the next workout of the store's level with
// its start button.
Item {
    id: card
    objectName: "todayCard"
    required property HomeGymModel model
    // The next-up button: the workout's page.
    signal openWorkout(string workoutId)
    // "Start workout": the player, after a light haptic.
    signal startWorkout(string workoutId)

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
            font.pixelSize: Theme.LargeTitle2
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
                        fontSize: Theme.Caption
                        fontWeight: Font.DemiBold
                    }
                    Item { Layout.fillWidth: true }
                    SubheadlineText {
                        objectName: "stepsText"
                        text: card.model.stepsText
                        color: "white"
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
                        width: Math.max(track.width * card.model.stepsFraction, 8)
                        Behavior on width { NumberAnimation { duration: 250 } }
                    }
                }
                Caption2Text {
                    objectName: "stepsMessage"
                    visible: text !== ""
                    text: card.model.stepsMessage
                    color: card.model.stepsGoalReached ? "white" : Qt.rgba(1, 1, 1, 0.8)
                    font.weight: card.model.stepsGoalReached ? Font.DemiBold : Font.Normal
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                }
            }
        }
        GlowButton {
            objectName: "nextUpButton"
            visible: card.model.next.id !== ""
            radius: 14
            Layout.fillWidth: true
            implicitHeight: nextRow.implicitHeight + 24
            onClicked: card.openWorkout(card.model.next.id)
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
                        text: card.model.next.code
                        color: Qt.rgba(1, 1, 1, 0.25)
                        size: 34
                    }
                    ColumnLayout {
                        spacing: 2
                        Layout.fillWidth: true
                        Caption2Text {
                            text: "Next up"
                            color: Qt.rgba(1, 1, 1, 0.8)
                            font.weight: Font.DemiBold
                            textFormat: Text.PlainText
                        }
                        SubheadlineText {
                            objectName: "nextName"
                            text: card.model.next.name
                            color: "white"
                            font.weight: Font.Bold
                            elide: Text.ElideRight
                            textFormat: Text.PlainText
                            Layout.fillWidth: true
                        }
                    }
                    CaptionText {
                        text: card.model.next.minutesText
                        color: Qt.rgba(1, 1, 1, 0.85)
                        font.weight: Font.DemiBold
                        textFormat: Text.PlainText
                    }
                }
            }
        }
        HeroButton {
            objectName: "startNext"
            visible: card.model.next.id !== ""
            text: "Start workout"
            symbol: "play.fill"
            onClicked: {
                Haptics.light()
                card.startWorkout(card.model.next.id)
            }
        }
    }
}
