import QtQuick
import Brimlow.Kit

// A text field's length hint: how much of its limit is used, or that a paste was cut to it.
// The fields lay it in their trailing corner, so it moves nothing when it comes and goes.
Caption2Text {
    property LengthLimit limit
    objectName: "lengthHint"
    text: limit ? limit.hint : ""
    visible: text !== ""
    color: limit && limit.full ? Theme.warn : Theme.muted
    textFormat: Text.PlainText
}
