import QtQuick
import Brimlow.Kit

// Holds the signed-in shell's place until it exists.
Item {
    id: content
    required property QtObject auth
    required property QtObject lock
    required property var user

    Column {
        anchors.centerIn: parent
        spacing: 8
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Signed in"
            color: Theme.text
            font.pixelSize: 22
            font.weight: Font.Bold
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: content.user && content.user.email ? content.user.email : ""
            textFormat: Text.PlainText
            color: Theme.muted
            font.pixelSize: 15
        }
        DefaultButton {
            objectName: "logoutButton"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Log out"
            onClicked: content.auth.logout()
        }
    }
}
