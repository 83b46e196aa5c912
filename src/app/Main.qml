import QtQuick
import QtQuick.Controls.Basic
import Brimlow.Kit
import Brimlow.Accounts
import Brimlow.Lock
import Brimlow.Platform.Data

// The app's one window: phone-sized, always dark, tinted with the accent. The kit's buttons
// carry the app-wide default press look themselves, so nothing here has to install it.
ApplicationWindow {
    id: window
    required property AuthService auth
    required property LockManager lock

    width: 390
    height: 844
    visible: true
    title: "Steadfell"
    color: Theme.bg

    // The dark scheme, forced: controls without a look of their own read these.
    palette {
        window: Theme.bg
        windowText: Theme.text
        base: Theme.card
        alternateBase: Theme.card2
        text: Theme.text
        button: Theme.card
        buttonText: Theme.accent
        brightText: Theme.text
        highlight: Theme.accent
        highlightedText: Theme.text
        link: Theme.accent
        placeholderText: Theme.muted
        mid: Theme.line
        dark: Theme.line
        light: Theme.card2
        midlight: Theme.card2
        shadow: "black"
        toolTipBase: Theme.card2
        toolTipText: Theme.text
    }

    RootView {
        anchors.fill: parent
        auth: window.auth
        lock: window.lock
    }

    // A store that could not save, or started afresh after a damaged file, says so here. The
    // alert is made, from its file, when the first such problem comes up: nothing of it loads
    // with the window.
    Loader {
        id: storeProblemAlert
        active: false
        source: "StoreProblemAlert.qml"
        // Once made it stays, for the problems that come after this one.
        function makeWhenNeeded() {
            if (StoreProblems.pending)
                active = true
        }
        Component.onCompleted: makeWhenNeeded()
        Connections {
            target: StoreProblems
            function onChanged() { storeProblemAlert.makeWhenNeeded() }
        }
    }

    // Screen Time access is asked for over everything else.
    ScreenTimeAccessDialog {
        anchors.fill: parent
        prompt: window.lock.screenTimePrompt
    }
}
