import QtQuick
import QtQuick.Layouts
import Brimlow.Kit
import Brimlow.Gym

// One exercise explained: level, name, its animated card, the muscles it works and how to
// do it. Only the close button closes it.
Sheet {
    id: sheet
    property string exerciseId
    readonly property exerciseinfo exercise: GymCatalog.exercise(exerciseId)

    detents: ["large"]
    dismissable: false
    showGrabber: false

    Rectangle { anchors.fill: parent; color: Theme.bg }

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        anchors.topMargin: 20
        spacing: 14

        RowLayout {
            spacing: 12
            Layout.fillWidth: true
            ColumnLayout {
                spacing: 4
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                Badge {
                    objectName: "exerciseLevel"
                    text: sheet.exercise.levelTitle
                    color: GymCatalog.levelColor(sheet.exercise.level)
                }
                Text {
                    objectName: "exerciseName"
                    text: sheet.exercise.name
                    color: Theme.text
                    font.pixelSize: Theme.Title2
                    font.weight: Font.Black
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                }
            }
            GlowButton {
                objectName: "closeExercise"
                radius: 18
                implicitWidth: 36
                implicitHeight: 36
                Layout.alignment: Qt.AlignTop
                onClicked: sheet.close()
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
        }

        Exercise3DCard {
            objectName: "exerciseCard"
            Layout.fillWidth: true
            cardHeight: 320
            exerciseId: sheet.opened ? sheet.exercise.id : ""
            exerciseName: sheet.exercise.name
            icon: sheet.exercise.icon
            showName: false
        }

        Flickable {
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: info.implicitHeight + 20
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            ColumnLayout {
                id: info
                width: parent.width
                spacing: 16
                Card {
                    padding: 14
                    radius: 14
                    ColumnLayout {
                        spacing: 6
                        SectionLabel { text: "Works" }
                        SubheadlineText {
                            text: sheet.exercise.muscles
                            color: Theme.text
                            font.weight: Font.DemiBold
                            wrapMode: Text.Wrap
                            textFormat: Text.PlainText
                            Layout.fillWidth: true
                        }
                    }
                }
                Card {
                    padding: 14
                    radius: 14
                    ColumnLayout {
                        spacing: 6
                        SectionLabel { text: "How to" }
                        SubheadlineText {
                            objectName: "howTo"
                            text: sheet.exercise.howTo
                            color: Theme.text
                            wrapMode: Text.Wrap
                            textFormat: Text.PlainText
                            Layout.fillWidth: true
                        }
                    }
                }
            }
        }
    }
}
