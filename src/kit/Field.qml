import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Brimlow.Kit

// The input-field look around any input control: 14 of padding, a card background with
// rounded corners and a hairline border. Put the control inside; it gets the field's width.
// FieldInput and FieldArea are the usual controls already in this look.
T.Control {
    id: field
    default property alias input: field.contentItem
    padding: 14
    Layout.fillWidth: true
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    palette.text: Theme.text
    background: Surface {}
}
