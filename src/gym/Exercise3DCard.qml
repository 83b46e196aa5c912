import QtQuick
import QtQuick.Shapes
import Brimlow.Kit
import Brimlow.Gym

// An exercise's animated page in a rounded card. The page is shown only where it can run
// (a window system with OpenGL, the page bundled); elsewhere, or when the page fails or its
// process ends, the exercise's symbol in white on the gradient.
Item {
    id: card
    property string exerciseId
    property string exerciseName
    property string icon
    property bool showName: false
    property real cardHeight: 320

    // The page is drawn under the symbol until it has loaded, so a card never shows a blank box.
    readonly property bool showingPage: _pageLive && _painted
    readonly property bool _pageLive: web.status === Loader.Ready && web.item !== null && !_failed
    property bool _failed: false
    property bool _painted: false

    implicitWidth: 358
    implicitHeight: cardHeight
    height: cardHeight

    // A different exercise always gets a new page; the old one is stopped as its view goes.
    function _reload() {
        _failed = false
        _painted = false
        web.active = false
        if (!Exercise3DPage.available || !Exercise3DPage.usable || exerciseId === "")
            return
        web.setSource(Exercise3DPage.viewUrl, {
            "pageHtml": Exercise3DPage.html(),
            "libraryScript": Exercise3DPage.libraryScript(),
            "pageScript": Exercise3DPage.script(exerciseId, showName ? exerciseName : ""),
            "base": Exercise3DPage.baseUrl
        })
        web.active = true
    }
    onExerciseIdChanged: _reload()
    Component.onCompleted: _reload()

    Rectangle {
        anchors.fill: parent
        color: Theme.bg
        radius: 22
    }

    Loader {
        id: web
        objectName: "exercisePage"
        anchors.fill: parent
        active: false
        // Compiled on QML's loader thread: the first card's loading of WebEngine's module and
        // libraries does not hold up the app's thread (a player's countdown ticks there).
        asynchronous: true
        // Kept visible under the symbol while it loads: a hidden web view draws no frames.
        visible: card._pageLive
        // WebEngine hands each frame of the page over as a new scene node, and a node added
        // anywhere in the window makes its renderer rebuild every batch of the screen, frame
        // after frame. In a layer of its own only the layer's one node is rebuilt.
        layer.enabled: card._pageLive
        onStatusChanged: if (status === Loader.Error) card._failed = true
        Connections {
            target: web.item
            ignoreUnknownSignals: true
            function onFailed() { card._failed = true }
            function onPainted() { card._painted = true }
        }
    }

    // The page is square-cornered: cover its corners with the background, then the outline.
    Shape {
        anchors.fill: parent
        visible: card._pageLive
        ShapePath {
            fillColor: Theme.bg
            strokeColor: "transparent"
            fillRule: ShapePath.OddEvenFill
            startX: 0; startY: 0
            PathLine { x: card.width; y: 0 }
            PathLine { x: card.width; y: card.height }
            PathLine { x: 0; y: card.height }
            PathLine { x: 0; y: 0 }
            PathMove { x: 22; y: 0 }
            PathLine { x: card.width - 22; y: 0 }
            PathArc { x: card.width; y: 22; radiusX: 22; radiusY: 22 }
            PathLine { x: card.width; y: card.height - 22 }
            PathArc { x: card.width - 22; y: card.height; radiusX: 22; radiusY: 22 }
            PathLine { x: 22; y: card.height }
            PathArc { x: 0; y: card.height - 22; radiusX: 22; radiusY: 22 }
            PathLine { x: 0; y: 22 }
            PathArc { x: 22; y: 0; radiusX: 22; radiusY: 22 }
        }
    }
    GradientRect {
        objectName: "exerciseFallback"
        anchors.fill: parent
        radius: 22
        visible: !card.showingPage
        Symbol {
            anchors.centerIn: parent
            name: card.icon
            size: 44
            color: "white"
            font.weight: Font.DemiBold
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: 22
        color: "transparent"
        border.width: 1
        border.color: Theme.line
    }
}
