import QtQuick
import Brimlow.Kit
import Brimlow.Platform
import Brimlow.Accounts

// Switches the whole window between sign-in and the signed-in shell.
//
// The signed-in content belongs to one user id: another id, or signing in again after a
// logout, builds a fresh one (and with it fresh per-user stores). A switch cross-fades over
// 0.25 s; both contents stay alive during the fade and the old one is destroyed after it.
// The first content after start-up appears at once, so a restored session shows the shell
// in the first frame.
//
// Contents are created with the initial properties `auth` and `lock`, and the signed-in one
// also with `user` (the user at the switch); each content must declare them.
Item {
    id: root
    required property CurrentUser auth
    required property LockState lock

    // The sign-in screen and the shell are compiled when first shown, not with this file:
    // start-up then builds only the one the first frame needs.
    property Component signedOutContent: null
    property Component signedInContent: null

    // The content now shown (the incoming one during a fade).
    readonly property Item currentContent: _page ? _page.content : null
    // "" when signed out, else the user id the content was built for.
    readonly property string contentUserId: _page ? _page.userId : ""

    property Page _page: null

    Rectangle {
        anchors.fill: parent
        color: Theme.bg
    }

    // One content and its fade.
    component Page: Item {
        id: page
        anchors.fill: parent
        property Item content: null
        property string userId: ""
        property bool leaving: false

        // Fades to `value`; a leaving page is destroyed when its fade ends.
        function fadeTo(value, animated) {
            fade.stop()
            if (!animated) {
                opacity = value
                if (leaving)
                    page.destroy()
                return
            }
            fade.from = opacity
            fade.to = value
            fade.start()
        }

        NumberAnimation {
            id: fade
            target: page
            property: "opacity"
            duration: 250
            easing.type: Easing.InOutQuad
            onFinished: if (page.leaving) page.destroy()
        }
    }
    Component {
        id: pageComponent
        Page {}
    }

    function _sync(animated) {
        // Each content comes from its own file: it has no type to check against here.
        // qmllint disable type
        const id = root.auth.userId || ""
        const signedIn = id !== ""
        if (_page && !_page.leaving && _page.userId === id && (_page.content !== null)) {
            // Same user, other details (e-mail, cloud flag): keep the content.
            if (signedIn && _page.content.user !== undefined)
                _page.content.user = root.auth.user
            return
        }
        const old = _page
        const page = pageComponent.createObject(root, { opacity: animated ? 0 : 1, userId: id })
        const props = { auth: root.auth, lock: root.lock }
        if (signedIn)
            props.user = root.auth.user
        if (signedIn && !root.signedInContent)
            root.signedInContent = Qt.createComponent("MainTabView.qml")
        if (!signedIn && !root.signedOutContent)
            root.signedOutContent = Qt.createComponent("qrc:/Brimlow/Accounts/AuthView.qml")
        const component = signedIn ? root.signedInContent : root.signedOutContent
        const content = component.createObject(page, props)
        if (content === null) {
            console.error("RootView: cannot build the " + (signedIn ? "signed-in" : "signed-out")
                          + " content: " + component.errorString())
        } else {
            content.anchors.fill = page
        }
        page.content = content
        _page = page
        if (old) {
            old.leaving = true
            old.fadeTo(0, animated)
        }
        page.fadeTo(1, animated)
        // qmllint enable type
    }

    Component.onCompleted: _sync(false)

    Connections {
        target: root.auth
        function onUserChanged() { root._sync(true) }
    }
}
