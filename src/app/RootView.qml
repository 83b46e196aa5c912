import QtQuick
import Brimlow.Accounts
import Brimlow.Lock

// Switches the whole window between sign-in and the signed-in shell.
Item {
    id: root
    required property AuthService auth
    required property LockManager lock

    Text {
        anchors.centerIn: parent
        color: "white"
        text: root.auth.userId === "" ? "Signed out" : "Signed in"
    }
}
