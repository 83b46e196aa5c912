import QtQuick
import QtQuick.Layouts
import Brimlow.Kit
import Brimlow.Proof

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
        objectName: "proofLogButton"
        Layout.fillWidth: true
        text: "Proof log"
        symbol: "checkmark.seal.fill"
        textColor: Theme.accent
        onClicked: proofLog.active = true
    }
    SecondaryButton {
        objectName: "logoutButton"
        Layout.fillWidth: true
        text: "Log out"
        symbol: "rectangle.portrait.and.arrow.right"
        textColor: Theme.bad
        onClicked: tab.auth.logout()
    }
    // Until the profile screen has its own navigation: the proof log over the whole tab.
    Loader {
        id: proofLog
        active: false
        parent: tab
        anchors.fill: parent
        z: 10
        sourceComponent: ProofLogStack {
            store: tab.store
            onBack: proofLog.active = false
        }
    }
}
