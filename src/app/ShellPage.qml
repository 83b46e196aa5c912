import QtQuick
import Brimlow.Kit
import Brimlow.App

// One page of the shell's tabs: built the first time its tab is shown, then kept. A page given
// as `pageSource` (a file, with `pageProperties` as its initial properties) is also compiled
// only then, so what it imports does not load at start-up. `pageProperties` may be a function
// that gives them, called only then.
// A page opened by the user (not the one the shell starts on) shows at once as its header on
// the screen's background (`header`: the page's own bar's icon, title and subtitle), and is
// made a few milliseconds at a time between frames, then shown whole in its place: a tap on
// its tab answers in the next frame, however long the page takes to make.
// The tab view says which page is current: Qt 6.4 loses StackLayout's attached object
// (isCurrentItem) when the page goes, so each shell built, one a sign-in, left four behind.
Loader {
    id: page
    active: false
    property url pageSource
    property var pageProperties: ({})
    property bool current: false
    // {icon, title, subtitle} of the page's bar, shown until the page is there.
    property var header: null
    // The page is there (or could not be made); until then its header stands in for it. A page
    // made between frames is laid out at its size as it completes, and a text that wraps anew
    // lays out its column again in the frame after: it comes in once two frames have been
    // drawn with it in place, so that its first frame on show is its final one.
    readonly property bool filled: status === Loader.Error
                                   || (status === Loader.Ready && (!asynchronous || _framesDrawn >= 2))
    property bool _shellUp: false
    property int _framesDrawn: 0
    // A page made between frames has its bar's blur held back (LateEffects) until the page has
    // been drawn once beneath the header: the blur's grab draws the page's kinds of drawing
    // again, into a layer, and each first drawing of a kind is slow on a CPU rasteriser, so
    // the two come in two frames, not one long one.
    property bool _holdsEffects: false
    function _releaseEffects() {
        if (!_holdsEffects)
            return
        _holdsEffects = false
        LateEffects.held = false
    }
    onStatusChanged: {
        if (status === Loader.Error)
            _releaseEffects()
        if (status === Loader.Ready && asynchronous)
            frames.waitUntilDrawn()
    }
    Component.onDestruction: _releaseEffects()
    FrameWatch {
        id: frames
        onDrawn: {
            page._releaseEffects()
            if (++page._framesDrawn < 2)
                waitUntilDrawn()
        }
    }
    onCurrentChanged: if (current) open()
    Component.onCompleted: {
        if (current)
            open()
        _shellUp = true
    }

    function open() {
        if (active)
            return
        asynchronous = _shellUp
        if (asynchronous && !LateEffects.held) {
            _holdsEffects = true
            LateEffects.held = true
        }
        active = true
        if (String(pageSource) !== "" && !item)
            // pageProperties may hold a function: QML 6.4 has no function-typed property.
            setSource(pageSource, typeof pageProperties === "function" ? pageProperties() : pageProperties) // qmllint disable type
    }

    // Over the page while it is made (its parts are drawn beneath, a few at a time, so that
    // it comes in whole in one frame that costs no more than the others). Made only for a
    // page made between frames.
    Loader {
        anchors.fill: parent
        z: 1
        active: page.asynchronous && page.active && !page.filled
        // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
        // qmllint disable unqualified
        sourceComponent: Rectangle {
            color: Theme.bg
            TopBar {
                objectName: "pageHeader"
                width: parent.width
                visible: page.header !== null
                icon: page.header ? page.header.icon : ""
                title: page.header ? page.header.title : ""
                subtitle: page.header ? page.header.subtitle : ""
            }
        }
        // qmllint enable unqualified
    }
}
