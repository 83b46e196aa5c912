import QtQuick
import Brimlow.Kit

// Tells the user that a link could not be opened (no browser took it) and gives its address
// to select or copy. show(address) opens it.
Alert {
    id: alert
    objectName: "linkAlert"
    title: "Couldn’t open the link"
    message: "No browser could open it. Copy the address and open it in a browser yourself."
    hasField: true
    fieldReadOnly: true
    buttons: [{ text: "OK", name: "linkAlertOk", role: "cancel" },
              { text: "Copy", name: "linkAlertCopy", preferred: true }]
    onChosen: (name) => { if (name === "linkAlertCopy") copyField() }

    function show(address) {
        fieldText = address
        open()
    }
}
