import QtQuick
import Brimlow.Kit
import Brimlow.Platform.Data

// Tells the user, once per problem, that their data could not be saved or that a damaged
// file was set aside with nothing to fall back on (StoreProblems holds the texts). When more
// than one came up, the next follows once this one is closed.
Alert {
    id: alert
    objectName: "storeProblemAlert"
    buttons: [{ text: "OK", name: "ok", role: "cancel" }]

    function showPending() {
        if (!StoreProblems.pending || alert.visible)
            return
        // Copied, so the texts stay while the alert fades out.
        alert.title = StoreProblems.title
        alert.message = StoreProblems.message
        alert.open()
    }
    onClosed: {
        StoreProblems.acknowledge()
        // Qt 6.4's qmllint takes Qt.callLater for a property, not a method.
        Qt.callLater(showPending) // qmllint disable type
    }
    Connections {
        target: StoreProblems
        function onChanged() { alert.showPending() }
    }
    Component.onCompleted: showPending()
}
