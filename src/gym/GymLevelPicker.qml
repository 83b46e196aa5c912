import QtQuick
import QtQuick.Layouts
import Brimlow.Kit
import Brimlow.Gym

// "Your level": the three level buttons and the selected level's description.
ColumnLayout {
    id: picker
    // The selected level's rank (0 starter, 1 mid, 2 high).
    required property int selection
    // A level button was tapped, also the selected one.
    signal picked(int rank)

    spacing: 10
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
                // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
                GlowButton {
                    id: levelButton
                    required property int index
                    objectName: "level" + levelButton.index
                    radius: 10
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    implicitHeight: 38
                    onClicked: picker.picked(levelButton.index) // qmllint disable unqualified
                    Rectangle {
                        radius: 10
                        color: picker.selection === levelButton.index ? GymCatalog.levelColor(levelButton.index) : "transparent" // qmllint disable unqualified
                        Text {
                            anchors.centerIn: parent
                            text: GymCatalog.levelTitle(levelButton.index)
                            color: picker.selection === levelButton.index ? "white" : Theme.muted // qmllint disable unqualified
                            font.pixelSize: Theme.LargeFootnote
                            font.weight: Font.Bold
                            textFormat: Text.PlainText
                        }
                    }
                }
            }
        }
    }
    CaptionText {
        objectName: "levelDescription"
        text: GymCatalog.levelDescription(picker.selection)
        color: Theme.muted
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        Layout.fillWidth: true
    }
}
