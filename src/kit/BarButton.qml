import QtQuick
import Brimlow.Kit

// A text button for a navigation bar: 17-point accent text. `confirm` makes it the bar's
// confirming action ("Done", "Save"), drawn semibold; the kit's press delay applies.
DefaultButton {
    property bool confirm: false
    fontSize: Theme.Body
    fontWeight: confirm ? Font.DemiBold : Font.Normal
}
