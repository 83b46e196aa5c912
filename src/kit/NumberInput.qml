import QtQuick
import Brimlow.Kit

// A one-line field for a number, in the input-field look: it takes what a phone's number pad
// types and nothing else. A keystroke or a paste that would leave anything but digits (and,
// when `decimal`, one "." or "," among them) is refused as it comes, so a letter never enters.
//
// Properties
//   decimal: fractions allowed, with the decimal pad (default true); false takes whole
//            numbers from the number pad.
FieldInput {
    id: input
    property bool decimal: true
    inputMethodHints: decimal ? Qt.ImhFormattedNumbersOnly : Qt.ImhDigitsOnly
    validator: NumberValidator { decimal: input.decimal }
}
