import QtQuick
import QtQuick.Layouts
import Brimlow.Kit
import Brimlow.Goals
import Brimlow.Platform.Desktop

// A segmented row choosing one period ("day", "week", "month") out of `options`. It keeps
// no choice of its own: it shows `selection` and reports a tap through `picked`, and the
// owner sets `selection` from its own state.
Rectangle {
    id: picker
    property string selection
    property var options: ["week", "month"]
    signal picked(string period)

    Layout.fillWidth: true
    implicitWidth: 300
    implicitHeight: row.implicitHeight + 8
    radius: 14
    color: Theme.card
    border.width: 1
    border.color: Theme.line

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 4
        spacing: 4

        Repeater {
            model: picker.options
            // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
            GlowButton {
                id: option
                required property string modelData
                readonly property bool selected: modelData === picker.selection // qmllint disable unqualified
                objectName: "period_" + modelData
                radius: 10
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                implicitHeight: 36
                onClicked: {
                    Haptics.light()
                    picker.picked(modelData) // qmllint disable unqualified
                }

                Item {
                    GradientRect {
                        anchors.fill: parent
                        radius: 10
                        opacity: option.selected ? 1 : 0
                        Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
                    }
                    FootnoteText {
                        anchors.centerIn: parent
                        text: GoalTexts.everyLabel(option.modelData)
                        textFormat: Text.PlainText
                        color: option.selected ? "white" : Theme.muted
                        font.weight: Font.Bold
                        Behavior on color { ColorAnimation { duration: 200; easing.type: Easing.InOutQuad } }
                    }
                }
            }
        }
    }
}
