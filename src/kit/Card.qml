import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Brimlow.Kit

// The card container: its content at the leading edge on a card surface with rounded
// corners and a hairline border. It spans the full width offered: in a layout it fills the
// width itself; in a Column give it `width: parent.width`.
T.Control {
    id: card
    default property alias content: card.contentItem
    property real radius: 14
    padding: 14
    Layout.fillWidth: true
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    background: Surface { radius: card.radius }
}
