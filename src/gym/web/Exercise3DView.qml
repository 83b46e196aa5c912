import QtQuick
import QtWebEngine

// The exercise page in a web view. Only this file imports WebEngine; it is created when a
// card is on screen, never at start-up. The two page globals are set by a script that runs
// before the page's own, in the main frame only; three.js comes the same way.
WebEngineView {
    id: view
    property string pageHtml
    property string libraryScript
    property string pageScript
    property url base
    signal failed()
    // The page has loaded and its script has started drawing.
    signal painted()

    backgroundColor: "#0e1117"
    settings.showScrollBars: false
    settings.javascriptCanOpenWindows: false
    settings.localContentCanAccessRemoteUrls: false

    Component.onCompleted: {
        const script = WebEngine.script()
        script.name = "exercise"
        script.sourceCode = pageScript
        script.injectionPoint = WebEngineScript.DocumentCreation
        script.worldId = WebEngineScript.MainWorld
        script.runsOnSubFrames = false
        userScripts.insert(script)
        // three.js as a script of its own, not page text: the page stays a few kilobytes. It
        // only hands the library's text over; the page runs it where WebGL is there to use.
        if (libraryScript !== "") {
            const three = WebEngine.script()
            three.name = "three"
            three.sourceCode = libraryScript
            three.injectionPoint = WebEngineScript.DocumentCreation
            three.worldId = WebEngineScript.MainWorld
            three.runsOnSubFrames = false
            userScripts.insert(three)
        }
        loadHtml(pageHtml, base)
    }
    Component.onDestruction: stop()
    onContextMenuRequested: (request) => request.accepted = true
    onNewWindowRequested: (request) => request.action = WebEngineNewWindowRequest.IgnoreRequest
    onNavigationRequested: (request) => {
        // The page never leaves itself.
        if (request.navigationType === WebEngineNavigationRequest.LinkClickedNavigation)
            request.action = WebEngineNavigationRequest.IgnoreRequest
    }
    onLoadingChanged: (request) => {
        if (request.status === WebEngineView.LoadFailedStatus)
            view.failed()
        else if (request.status === WebEngineView.LoadSucceededStatus)
            view.painted()
    }
    onRenderProcessTerminated: view.failed()
}
