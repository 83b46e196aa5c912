import QtQuick
import QtQuick.Layouts
import Brimlow.Kit

// A labelled progress bar: the title, "value / target unit" as whole numbers, and a bar
// filled to value / max(target, 1), never past full and never below a 6-point stub.
ColumnLayout {
    id: bar
    property string title
    property real value: 0
    property real target: 0
    property string unit
    property color color: Theme.accent

    readonly property real fraction: Math.min(value / Math.max(target, 1), 1)
    spacing: 5
    Layout.fillWidth: true

    RowLayout {
        Layout.fillWidth: true
        CaptionText {
            text: bar.title
            textFormat: Text.PlainText
            color: Theme.muted
            font.weight: Font.DemiBold
        }
        Item { Layout.fillWidth: true }
        CaptionText {
            objectName: "macroAmount"
            text: Fmt.whole(bar.value) + " / " + Fmt.whole(bar.target) + " " + bar.unit
            textFormat: Text.PlainText
            color: Theme.text
            font.weight: Font.Bold
        }
    }
    Item {
        id: track
        Layout.fillWidth: true
        implicitHeight: 7
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: Theme.card2
        }
        Rectangle {
            objectName: "macroFill"
            height: parent.height
            radius: height / 2
            color: bar.color
            width: Math.max(track.width * bar.fraction, 6)
            Behavior on width { NumberAnimation { duration: 500; easing.type: Easing.OutCubic } }
        }
    }
}
