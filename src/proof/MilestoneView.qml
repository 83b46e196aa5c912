import QtQuick
import Qt5Compat.GraphicalEffects
import QtQuick.Layouts
import QtQuick.Controls.Basic
import QtMultimedia
import Brimlow.Kit
import Brimlow.Proof

// Every seventh worked day: the web site's milestone video, streamed when the site serves
// one, else a card of our own with confetti. The badge and the close button stay on top.
Rectangle {
    id: screen
    property int days: 7
    // The session's question to the web site; null: nothing is asked and the card shows at
    // once (screenshots).
    required property MilestoneVideoCheck videoCheck
    signal dismiss()
    color: "black"

    // A cover over the whole window: nothing under it is reached through it.
    TouchShield { modal: true }

    readonly property MilestoneModel model: milestone
    MilestoneModel {
        id: milestone
        days: screen.days
        videoCheck: screen.videoCheck
    }
    Component.onDestruction: {
        milestone.stop()
        // The loaded item is the video layer below, which declares pause().
        if (player.item)
            player.item.pause() // qmllint disable type
    }

    // The content layer: video, spinner or card.
    Loader {
        id: player
        objectName: "milestoneVideo"
        anchors.fill: parent
        active: milestone.playVideo
        // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
        sourceComponent: Item {
            function pause() { media.pause() }
            MediaPlayer {
                id: media
                source: milestone.videoUrl // qmllint disable unqualified
                videoOutput: output
                audioOutput: AudioOutput {}
                Component.onCompleted: play()
            }
            VideoOutput { id: output; anchors.fill: parent }
            MouseArea {
                anchors.fill: parent
                onClicked: media.playbackState === MediaPlayer.PlayingState ? media.pause() : media.play()
            }
        }
    }
    BusyIndicator {
        objectName: "milestoneSpinner"
        anchors.centerIn: parent
        visible: milestone.loading
        running: visible
        palette.dark: "white"
    }
    Loader {
        objectName: "milestoneCard"
        anchors.fill: parent
        active: !milestone.loading && !milestone.playVideo
        // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
        sourceComponent: Rectangle {
            color: Theme.bg
            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 24
                spacing: 20
                Item { Layout.fillHeight: true }
                // The flame, orange at the top to red at the bottom, glowing orange.
                Item {
                    Layout.alignment: Qt.AlignHCenter
                    implicitWidth: flame.implicitWidth
                    implicitHeight: flame.implicitHeight
                    Symbol {
                        id: flame
                        visible: false
                        name: "flame.fill"
                        size: 70
                        color: "white"
                        font.weight: Font.Bold
                    }
                    LinearGradient {
                        id: flameFill
                        anchors.fill: flame
                        source: flame
                        visible: false
                        start: Qt.point(0, 0)
                        end: Qt.point(0, flame.height)
                        gradient: Gradient {
                            GradientStop { position: 0; color: "#FF9500" }
                            GradientStop { position: 1; color: "#FF3B30" }
                        }
                    }
                    DropShadow {
                        anchors.fill: flame
                        source: flameFill
                        radius: 30
                        samples: 61
                        color: Qt.rgba(1, 0.584, 0, 0.6)
                        transparentBorder: true
                    }
                }
                Text {
                    objectName: "milestoneDays"
                    Layout.fillWidth: true
                    text: milestone.badgeText // qmllint disable unqualified
                    color: Theme.text
                    font.pixelSize: Theme.LargeDisplay
                    font.weight: Font.Black
                    horizontalAlignment: Text.AlignHCenter
                }
                Text {
                    objectName: "milestoneMessage"
                    Layout.fillWidth: true
                    text: milestone.message // qmllint disable unqualified
                    textFormat: Text.PlainText
                    color: Theme.muted
                    font.pixelSize: Theme.Body
                    font.weight: Font.DemiBold
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                }
                Item { Layout.fillHeight: true }
                PrimaryButton {
                    objectName: "keepBuilding"
                    text: "Keep building"
                    onClicked: screen.dismiss() // qmllint disable unqualified
                }
            }
            ConfettiView { anchors.fill: parent; enabled: false }
        }
    }

    // The top bar: the day count and the close button.
    RowLayout {
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 16
        Rectangle {
            implicitWidth: badgeLabel.implicitWidth + 24
            implicitHeight: badgeLabel.implicitHeight + 16
            radius: height / 2
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: Theme.accent }
                GradientStop { position: 1; color: Theme.accent2 }
            }
            SymbolLabel {
                id: badgeLabel
                anchors.centerIn: parent
                text: milestone.badgeText
                symbol: "flame.fill"
                color: "white"
                fontSize: Theme.LargeFootnote
                fontWeight: Font.ExtraBold
            }
        }
        Item { Layout.fillWidth: true }
        MouseArea {
            objectName: "milestoneClose"
            implicitWidth: 40
            implicitHeight: 40
            cursorShape: Qt.PointingHandCursor
            onClicked: {
                milestone.stop()
                screen.dismiss()
            }
            Rectangle {
                anchors.fill: parent
                radius: 20
                color: Qt.rgba(1, 1, 1, 0.18)
                Symbol { anchors.centerIn: parent; name: "xmark"; size: 16; color: "white"; font.weight: Font.Bold }
            }
        }
    }
}
