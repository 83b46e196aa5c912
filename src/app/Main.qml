import QtQuick
import QtQuick.Window
import Brimlow.Accounts
import Brimlow.Lock

Window {
    id: window
    required property AuthService auth
    required property LockManager lock
    width: 390
    height: 844
    visible: true
    title: "Steadfell"
    color: "#0B0D12"

    RootView {
        anchors.fill: parent
        auth: window.auth
        lock: window.lock
    }
}
