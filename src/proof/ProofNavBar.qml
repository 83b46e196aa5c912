import QtQuick
import Brimlow.Kit

// An inline navigation bar: back chevron and a centred title.
Rectangle {
    id: bar
    property string title
    property bool showBack: true
    signal back()
    implicitHeight: 44
    color: Theme.navBarBackground

    DefaultButton {
        objectName: "backButton"
        visible: bar.showBack
        anchors.left: parent.left
        anchors.leftMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        symbol: "chevron.left"
        text: "Back"
        textColor: Theme.accent
        onClicked: bar.back()
    }
    Text {
        anchors.centerIn: parent
        text: bar.title
        color: Theme.navBarTitle
        font.pixelSize: 17
        font.weight: Font.DemiBold
    }
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Theme.navBarShadow
    }
}
