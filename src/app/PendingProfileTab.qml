import QtQuick
import QtQuick.Layouts
import Brimlow.Kit

// Holds the profile tab's place until it exists. Like the real screen it keeps
// `openStarter` without a control that emits it.
PendingTab {
    id: tab
    required property QtObject auth
    required property QtObject store
    required property QtObject lock
    signal openStarter()

    title: "Profile"
    symbol: "person.crop.circle"

    Text {
        Layout.alignment: Qt.AlignHCenter
        text: tab.auth && tab.auth.user && tab.auth.user.email ? tab.auth.user.email : ""
        textFormat: Text.PlainText
        color: Theme.muted
        font.pixelSize: 15
    }
    SecondaryButton {
        objectName: "logoutButton"
        Layout.fillWidth: true
        text: "Log out"
        symbol: "rectangle.portrait.and.arrow.right"
        textColor: Theme.bad
        onClicked: tab.auth.logout()
    }
}
