import QtQuick
import QtQuick.Layouts
import Brimlow.Kit

// Holds the roll flow's place until it exists.
Item {
    id: cover
    required property bool showIntro
    required property QtObject store
    required property QtObject lock
    signal dismiss()

    Rectangle { anchors.fill: parent; color: Theme.bg }
    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 14
        Item { Layout.fillHeight: true }
        Text {
            Layout.fillWidth: true
            text: cover.showIntro ? "YOUR APPS ARE LOCKED" : "Roll a problem"
            color: Theme.text
            font.pixelSize: 28
            font.weight: Font.Black
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        Item { Layout.fillHeight: true }
        SecondaryButton { objectName: "closeCover"; text: "Close"; onClicked: cover.dismiss() }
    }
}
