import QtQuick
import Brimlow.Kit
import Brimlow.App

// The proof sheet over the shell: a card that rises from the bottom over a dimmed shell,
// identified by the pick it is for. It follows the router's `proofPick`; when the pick goes
// the card slides away and the router hears that the dismissal finished. The content asks to
// close through its `dismiss` signal.
Item {
    id: layer
    required property PopupRouter router
    property Component sheet
    // Instead of `sheet`: a file compiled when the sheet first opens (so its imports do not
    // load at start-up), created with sheetProperties(pick) as its initial properties.
    property url sheetSource
    property var sheetProperties: (pick) => ({})
    property int presentMs: 320
    property int dismissMs: 260
    readonly property real topGap: 12

    // The pick whose sheet is on screen (also while it slides away); {} when none.
    property var shownPick: ({})
    readonly property string shownId: shownPick && shownPick.id ? shownPick.id : ""
    readonly property Item content: loader.item as Item
    // The content says whether it may be swiped away (the proof sheet only with nothing
    // pending); content that does not say may. The content comes from a file, so its type is
    // not known here.
    readonly property bool canSwipeAway: !!loader.item && loader.item.canSwipeAway !== false // qmllint disable type
    visible: shownId !== ""

    function _sync() {
        if (!router)
            return
        const pick = router.proofPick
        const id = pick && pick.id ? pick.id : ""
        if (id === "") {
            if (shownId !== "" && !leaving.running) {
                entering.stop()
                leaving.from = panel.y
                leaving.start()
            }
            return
        }
        if (id === shownId && !leaving.running)
            return
        if (shownId !== "") {
            const wasLeaving = leaving.running
            leaving.stop()
            entering.stop()
            layer._unload()
            shownPick = ({})
            if (wasLeaving)
                router.sheetDidDismiss()
        }
        shownPick = pick
        panel.y = layer.height
        if (sheet)
            loader.sourceComponent = sheet
        else
            loader.setSource(sheetSource, sheetProperties(pick))
        entering.start()
    }

    function _unload() {
        loader.sourceComponent = null
        loader.source = ""
    }

    Connections {
        target: layer.router
        function onProofPickChanged() { layer._sync() }
    }
    Component.onCompleted: _sync()

    Rectangle {
        anchors.fill: parent
        color: "black"
        opacity: layer.visible ? 0.4 * (1 - (panel.y - layer.topGap) / Math.max(1, layer.height)) : 0
    }
    TouchShield {
        modal: true
        enabled: layer.visible
    }

    Rectangle {
        id: panel
        width: layer.width
        height: layer.height - layer.topGap
        color: Theme.bg
        radius: 12
        // Square bottom corners: the card runs off the bottom edge.
        Rectangle {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: parent.radius
            color: parent.color
        }
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            y: 6
            width: 36; height: 5; radius: 2.5
            color: Theme.line
        }
        Loader {
            id: loader
            anchors.fill: parent
            anchors.topMargin: 14
        }
        // The grabber strip above the content's own top padding: pulling it down far enough
        // closes the sheet, a shorter pull lets it spring back.
        Item {
            objectName: "sheetGrabber"
            width: parent.width
            height: 34
            DragHandler {
                target: null
                xAxis.enabled: false
                enabled: layer.canSwipeAway && !entering.running && !leaving.running
                onTranslationChanged: if (active) panel.y = layer.topGap + Math.max(0, translation.y)
                onActiveChanged: {
                    if (active)
                        return
                    if (translation.y > 120)
                        layer.router.dismissSheet()
                    else
                        panel.y = layer.topGap
                }
            }
        }
    }
    Connections {
        target: loader.item
        ignoreUnknownSignals: true
        function onDismiss() { layer.router.dismissSheet() }
    }

    NumberAnimation {
        id: entering
        target: panel; property: "y"; to: layer.topGap
        duration: layer.presentMs; easing.type: Easing.OutCubic
    }
    NumberAnimation {
        id: leaving
        target: panel; property: "y"; to: layer.height
        duration: layer.dismissMs; easing.type: Easing.InCubic
        onFinished: {
            layer._unload()
            layer.shownPick = ({})
            layer.router.sheetDidDismiss()
        }
    }
}
