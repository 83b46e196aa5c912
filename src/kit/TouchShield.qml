import QtQuick

// Takes every press, click and touch on the item it fills, so nothing lying under that item
// is reached through it: not through a gap or margin, nor through a disabled control on it.
// Put it first in a bar, header or cover over a list or page, so the item's own controls lie
// above it and still take their taps. The kit's bars carry one.
//
// Properties
//   modal: also keep the wheel and the hover from what lies under (a cover over the whole
//          page); false (the default) lets a wheel turn scroll the page beneath a bar.
MouseArea {
    id: shield
    property bool modal: false
    objectName: "touchShield"
    anchors.fill: parent
    acceptedButtons: Qt.AllButtons
    hoverEnabled: shield.modal
    onWheel: (wheel) => { wheel.accepted = shield.modal }
}
