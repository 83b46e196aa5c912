import QtQuick
import Brimlow.Kit
import Brimlow.Platform
import Brimlow.Accounts
import Brimlow.App

// Switches the whole window between sign-in and the signed-in shell.
//
// The signed-in content belongs to one user id: another id, or signing in again after a
// logout, builds a fresh one (and with it fresh per-user stores). The first content after
// start-up appears at once, so a restored session shows the shell in the first frame.
//
// A switch builds the next content between frames (its file compiled on the loader's thread,
// its objects made a slice at a time), so the window keeps answering and the screen the user
// leaves goes on showing its work. The next content is made beneath the screen left, which
// hides it: its parts are laid out and drawn a few at a time as they are made (a new screen's
// first frame is its dearest: its shaders are made), not all in one frame. Once it is whole
// (a content with a `ready` property: once that holds too) and drawn, the screen left fades
// away over it as one picture, on the render thread, and goes: one change from the screen left
// to the screen the user lands on, whose parts (a cover over the tabs) never show through
// each other.
//
// Contents are created with the initial properties `auth` and `lock`, and the signed-in one
// also with `user` (the user at the switch) and `inSteps` (true when built during a switch,
// so that what it loads as it appears is made between frames too); each content must
// declare them.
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
    // The next content is being built; the current one stays until it is whole.
    readonly property bool switching: _next !== null

    property Page _page: null
    property Page _next: null

    // Asynchronous work made between frames even where the host's engine is plain.
    WindowIncubation {}
    FrameWatch { id: frames }

    Rectangle {
        anchors.fill: parent
        color: Theme.bg
    }

    // One content, and its fade when it is left.
    component Page: Item {
        id: page
        anchors.fill: parent
        property Item content: null
        property string userId: ""
        property bool leaving: false
        property bool building: false


        // Drawn as one picture while it fades.
        function picture() {
            layer.enabled = true
        }
        function fadeOut() {
            fade.start()
        }
        // Goes at once, or once the build under way has finished.
        function discard() {
            leaving = true
            fade.stop()
            if (!building)
                page.destroy()
        }

        // On the render thread: a slow frame holds no one but itself.
        OpacityAnimator {
            id: fade
            target: page
            from: 1
            to: 0
            duration: 250
            easing.type: Easing.InOutQuad
            onFinished: page.destroy()
        }
    }
    Component {
        id: pageComponent
        Page {}
    }

    // The content of `page`, made from `component` with `props`: at once (the first frame's),
    // or between frames; `done` gets it (null when it could not be made) unless the page was
    // discarded meanwhile.
    function _build(page, component, props, atOnce, done) {
        // Each content comes from its own file: it has no type to check against here.
        // qmllint disable type
        page.building = true
        const made = (content) => {
            page.building = false
            if (page.leaving) {
                if (content)
                    content.destroy()
                page.destroy()
                return
            }
            if (content === null)
                console.error("RootView: cannot build the " + (page.userId !== "" ? "signed-in" : "signed-out")
                              + " content: " + component.errorString())
            else
                content.anchors.fill = page
            done(content)
        }
        if (atOnce) {
            made(component.createObject(page, props))
            return
        }
        const incubate = () => {
            if (page.leaving || component.status !== Component.Ready) {
                made(null)
                return
            }
            const incubator = component.incubateObject(page, props, Qt.Asynchronous)
            const settled = () => {
                if (incubator.status !== Component.Loading)
                    made(incubator.status === Component.Ready ? incubator.object : null)
            }
            if (incubator.status !== Component.Loading)
                settled()
            else
                incubator.onStatusChanged = settled
        }
        if (component.status !== Component.Loading) {
            incubate()
            return
        }
        component.statusChanged.connect(function compiled() {
            if (component.status === Component.Loading)
                return
            component.statusChanged.disconnect(compiled)
            incubate()
        })
        // qmllint enable type
    }

    function _sync(atOnce) {
        // Each content comes from its own file: it has no type to check against here.
        // qmllint disable type
        const id = root.auth.userId || ""
        const signedIn = id !== ""
        if (_next && _next.userId === id)
            return  // on its way
        if (_next) {
            _next.discard()
            _next = null
        }
        LateEffects.held = false
        if (_page && !_page.leaving && _page.userId === id && (_page.content !== null)) {
            // Same user, other details (e-mail, cloud flag): keep the content.
            if (signedIn && _page.content.user !== undefined)
                _page.content.user = root.auth.user
            return
        }
        const page = pageComponent.createObject(root, { userId: id, z: -1 })
        const props = { auth: root.auth, lock: root.lock }
        if (!atOnce) {
            // Made at its final size: its layouts, lists and effects take their shape as its
            // parts are made, a slice at a time, not all in the frame that shows it.
            props.width = root.width
            props.height = root.height
        }
        if (signedIn) {
            props.user = root.auth.user
            props.inSteps = !atOnce
        }
        const file = signedIn ? "MainTabView.qml" : "qrc:/Brimlow/Accounts/AuthView.qml"
        const mode = atOnce ? Component.PreferSynchronous : Component.Asynchronous
        if (signedIn && !root.signedInContent)
            root.signedInContent = Qt.createComponent(file, mode)
        if (!signedIn && !root.signedOutContent)
            root.signedOutContent = Qt.createComponent(file, mode)
        const component = signedIn ? root.signedInContent : root.signedOutContent
        if (atOnce) {
            _build(page, component, props, true, (content) => {
                page.content = content
                root._show(page, false)
            })
            return
        }
        _next = page
        // Its dearest effects come in a frame after the rest, out of sight too (LateEffects).
        LateEffects.held = true
        _build(page, component, props, false, (content) => {
            if (root._next !== page)
                return
            // A content that loads more as it appears (the shell's first tab, a cover it opens)
            // comes in once that is there too.
            const whole = () => content === null || content.ready === undefined || content.ready
            const show = () => {
                if (root._next !== page)
                    return
                root._next = null
                page.content = content
                root._show(page, true)
            }
            if (whole()) {
                show()
                return
            }
            content.readyChanged.connect(function onReady() {
                if (!whole())
                    return
                content.readyChanged.disconnect(onReady)
                show()
            })
        })
        // qmllint enable type
    }

    // `page` becomes the content shown. Animated: beneath the one it replaces, which fades away
    // over it once it has been drawn.
    function _show(page, animated) {
        const old = _page
        _page = page
        page.z = 0
        if (!old) {
            if (root._next === null)
                LateEffects.held = false
            return
        }
        old.leaving = true
        if (!animated) {
            old.destroy()
            return
        }
        old.z = 1
        // Once the next content has been drawn, its held effects come in; once they have been
        // drawn, the screen left becomes one picture, and fades once that has been drawn too:
        // each of these first frames can be slow, and a running animation would have the
        // window's thread wait for them.
        _afterFrame(() => {
            if (root._next === null)
                LateEffects.held = false
            _afterFrame(() => {
                if (!old.leaving)
                    return
                old.picture()
                _afterFrame(() => {
                    if (old.leaving)
                        old.fadeOut()
                })
            })
        })
    }

    // Calls `then` once what was just shown has been drawn.
    function _afterFrame(then) {
        frames.drawn.connect(function whenDrawn() {
            frames.drawn.disconnect(whenDrawn)
            then()
        })
        frames.waitUntilDrawn()
    }

    Component.onCompleted: _sync(true)

    Connections {
        target: root.auth
        function onUserChanged() { root._sync(false) }
    }
}
