import QtQuick
import Brimlow.Kit
import Brimlow.Platform.Data

// Tells the user, once per problem, that their data could not be saved or that a damaged
// file was set aside with nothing to fall back on (StoreProblems holds the texts). When more
// than one came up, the next follows once this one is closed. A problem that is over while it
// is on screen (the save worked after all) is followed by the truth, or withdrawn.
Alert {
    id: alert
    objectName: "storeProblemAlert"
    buttons: [{ text: "OK", name: "ok", role: "cancel" }]
    property int shownSerial: 0

    function showPending() {
        if (!StoreProblems.pending || alert.visible)
            return
        // Copied, so the texts stay while the alert fades out.
        alert.title = StoreProblems.title
        alert.message = StoreProblems.message
        alert.shownSerial = StoreProblems.serial
        StoreProblems.shown(alert.shownSerial)
        alert.open()
    }
    function follow() {
        if (!alert.visible || alert.shownSerial === 0)
            return
        if (StoreProblems.pending && StoreProblems.serial === alert.shownSerial) {
            alert.title = StoreProblems.title
            alert.message = StoreProblems.message
        } else {
            alert.close()  // withdrawn: no longer true
        }
    }
    onClosed: {
        StoreProblems.acknowledgeShown(alert.shownSerial)
        alert.shownSerial = 0
        // Qt 6.4's qmllint takes Qt.callLater for a property, not a method.
        Qt.callLater(showPending) // qmllint disable type
    }
    Connections {
        target: StoreProblems
        function onChanged() {
            alert.follow()
            alert.showPending()
        }
    }
    Component.onCompleted: showPending()
}
