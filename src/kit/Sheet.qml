import QtQuick
import QtQuick.Templates as T
import Brimlow.Kit

// A sheet: a card that rises from the bottom edge of the window over a dimmed screen and
// stays on that edge whatever the window's height does. Put the content inside (usually a
// NavBar at the top and the page under it); it fills the card below the grabber.
//
// Properties
//   detents: list of "medium" (half the window) and/or "large" (the window less a 12-point
//            gap at the top). Default ["large"]. The sheet opens at the first one listed.
//   detent: the detent the sheet rests at now (read, or set to move it).
//   dismissable: true (default) lets Escape, a tap on the dimmed screen and a pull on the
//            grabber close the sheet; false keeps it open (a pull then springs back), e.g.
//            while work is pending. Closing from code (close()) always works.
//   showGrabber: draw the grabber bar at the top (default true).
//   contentTop: space above the content, for the grabber (read only).
// Signals
//   dismissed(): the user closed the sheet (pull, tap outside, Escape). closed() follows
//            once it has slid away, however it was closed.
// A pull on the grabber strip (the grabber and the bar under it) moves the sheet: more than
// 120 points down goes to the next lower detent or closes it (when dismissable), more than
// 120 points up goes to the large detent when listed; a shorter pull springs back.
T.Popup {
    id: sheet
    default property alias content: holder.data
    property var detents: ["large"]
    property string detent: detents.length > 0 ? detents[0] : "large"
    property bool dismissable: true
    property bool showGrabber: true
    readonly property real contentTop: 10
    readonly property real topGap: 12
    signal dismissed()

    // Where the card stands: _slide runs 0 (below the window) to 1 (at rest); _drag is the
    // pull away from the rest position, positive downwards.
    property real _slide: 0
    property real _drag: 0
    readonly property real _windowHeight: parent ? parent.height : 844

    function heightFor(which) {
        return which === "medium" ? Math.round(_windowHeight / 2) : _windowHeight - topGap
    }
    readonly property real restHeight: heightFor(detent)

    function _has(which) { return detents.indexOf(which) >= 0 }
    function _userDismiss() {
        if (!dismissable || !opened)
            return
        dismissed()
        close()
    }
    function _release() {
        const pulled = _drag
        let next = detent
        if (pulled > 120) {
            if (detent === "large" && _has("medium"))
                next = "medium"
            else if (dismissable) {
                _userDismiss()
                return
            }
        } else if (pulled < -120 && detent === "medium" && _has("large")) {
            next = "large"
        }
        // Keep the card where the finger left it, then let it settle at its new rest.
        const top = card.y
        detent = next
        _drag = top - (height - heightFor(next))
        settle.restart()
    }

    parent: T.Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 390
    height: _windowHeight
    padding: 0
    modal: true
    focus: true
    closePolicy: T.Popup.NoAutoClose
    background: null
    // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
    T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.45 * sheet._slide) } // qmllint disable unqualified
    enter: Transition { NumberAnimation { property: "_slide"; from: 0; to: 1; duration: 300; easing.type: Easing.OutCubic } }
    exit: Transition { NumberAnimation { property: "_slide"; to: 0; duration: 250; easing.type: Easing.InCubic } }
    onAboutToShow: {
        settle.stop()
        _drag = 0
        detent = detents.length > 0 ? detents[0] : "large"
    }
    onClosed: {
        settle.stop()
        _drag = 0
    }

    contentItem: Item {
        focus: true
        objectName: sheet.objectName
        Keys.onEscapePressed: sheet._userDismiss()

        // A tap on the dimmed screen above the card closes it; touches on the card stay on it.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            onWheel: (wheel) => wheel.accepted = true
            onClicked: (mouse) => {
                if (mouse.y < card.y)
                    sheet._userDismiss()
            }
        }

        Rectangle {
            id: card
            objectName: "sheetCard"
            width: parent.width
            // Pulled up, the card grows; pulled down, it moves down whole. It always reaches
            // the bottom edge.
            height: Math.min(sheet._windowHeight - sheet.topGap, Math.max(sheet.restHeight, sheet.restHeight - sheet._drag))
            y: sheet.height - height + Math.max(0, sheet._drag) + (1 - sheet._slide) * height
            color: Theme.bg
            radius: 12
            // Below its top corners the card is one opaque plain rectangle, which also squares
            // the bottom corners (the card runs off the bottom edge). The scene graph then skips
            // what it covers: the screen and any sheet beneath, which it would draw in full under
            // a rounded (antialiased, so blended) card.
            Rectangle {
                y: parent.radius
                width: parent.width
                height: parent.height - parent.radius
                color: parent.color
                antialiasing: false
            }

            // The grabber strip: the grabber and the bar under it. Controls of the bar sit
            // above it and take their own touches.
            Item {
                objectName: "sheetGrabber"
                width: parent.width
                height: sheet.contentTop + 44
                DragHandler {
                    target: null
                    xAxis.enabled: false
                    onTranslationChanged: {
                        if (!active)
                            return
                        const dy = translation.y
                        const canGoDown = sheet.dismissable || (sheet.detent === "large" && sheet._has("medium"))
                        const canGoUp = sheet.detent === "medium" && sheet._has("large")
                        // Where the sheet cannot go, it gives only a little.
                        sheet._drag = dy > 0 ? (canGoDown ? dy : dy / 4) : (canGoUp ? dy : dy / 4)
                    }
                    onActiveChanged: if (!active) sheet._release()
                }
            }
            Item {
                id: holder
                anchors.fill: parent
                anchors.topMargin: sheet.contentTop
            }
            Rectangle {
                visible: sheet.showGrabber
                anchors.horizontalCenter: parent.horizontalCenter
                y: 5
                width: 36
                height: 5
                radius: 2.5
                color: Theme.line
            }
        }
    }
    NumberAnimation { id: settle; target: sheet; property: "_drag"; to: 0; duration: 220; easing.type: Easing.OutCubic }
}
