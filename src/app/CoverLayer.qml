import QtQuick
import Brimlow.Kit
import Brimlow.App

// The full-screen cover over the shell. It follows the router's `cover`: a new route slides
// its content up from the bottom; going back to none slides it down, and once it is gone the
// router hears that the dismissal finished. The content asks to close through its `dismiss`
// signal. While a cover is up, nothing below it takes input.
Item {
    id: layer
    required property PopupRouter router
    // The content of a route (a PopupRouter.Route): (route) => ({ url, properties }) or null.
    // The file is compiled when the cover first opens, so its imports do not load at start-up.
    property var coverSource: (route) => null
    property int presentMs: 320
    property int dismissMs: 260
    // While set, a cover that opens is put in place without sliding up: one that opens as the
    // shell is built comes in with the shell, in the same transition.
    property bool presentInPlace: false
    // A cover put in place is compiled and made between frames (the shell is itself being
    // built so); one that slides up has its content at once.
    property bool asynchronous: false
    // No cover, or its content is there (or could not be made).
    readonly property bool ready: shownRoute === PopupRouter.NoCover || loader.status !== Loader.Loading

    // The route whose content is on screen (also while it slides away).
    property int shownRoute: PopupRouter.NoCover
    readonly property Item content: loader.item as Item
    visible: shownRoute !== PopupRouter.NoCover

    function _sync() {
        if (!router)
            return
        const route = router.cover
        if (route === PopupRouter.NoCover) {
            if (shownRoute !== PopupRouter.NoCover && !leaving.running) {
                entering.stop()
                leaving.from = loader.y
                leaving.start()
            }
            return
        }
        if (route === shownRoute && !leaving.running)
            return
        // A new cover while the old one is still up or leaving: the old one goes at once.
        if (shownRoute !== PopupRouter.NoCover) {
            const wasLeaving = leaving.running
            leaving.stop()
            entering.stop()
            layer._unload()
            shownRoute = PopupRouter.NoCover
            if (wasLeaving)
                router.coverDidDismiss()
            if (router.cover !== route)
                return  // the dismissal reaction already moved on
        }
        shownRoute = route
        loader.y = presentInPlace ? 0 : layer.height
        const source = coverSource(route)
        // Set only here: changed while a content is being made, it would be made at once.
        loader.asynchronous = presentInPlace && asynchronous
        if (source)
            loader.setSource(source.url, source.properties)
        if (!presentInPlace)
            entering.start()
    }

    function _unload() {
        loader.sourceComponent = null
        loader.source = ""
    }

    Connections {
        target: layer.router
        function onCoverChanged() { layer._sync() }
    }
    Component.onCompleted: _sync()

    // Swallows input meant for the tabs below.
    TouchShield {
        modal: true
        enabled: layer.visible
    }

    Loader {
        id: loader
        width: layer.width
        height: layer.height
    }
    Connections {
        target: loader.item
        ignoreUnknownSignals: true
        function onDismiss() { layer.router.dismissCover() }
    }

    NumberAnimation {
        id: entering
        target: loader; property: "y"; to: 0
        duration: layer.presentMs; easing.type: Easing.OutCubic
    }
    NumberAnimation {
        id: leaving
        target: loader; property: "y"; to: layer.height
        duration: layer.dismissMs; easing.type: Easing.InCubic
        onFinished: {
            layer._unload()
            layer.shownRoute = PopupRouter.NoCover
            layer.router.coverDidDismiss()
        }
    }
}
