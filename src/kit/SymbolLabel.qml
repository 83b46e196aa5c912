import QtQuick
import Brimlow.Kit

// A symbol followed by a text, as one label. Either part may be empty. The text wraps
// when the label is narrower than it.
Item {
    id: label
    property string text
    property string symbol
    property color color: Theme.text
    property color symbolColor: color
    property real fontSize: Theme.Subheadline
    property int fontWeight: Font.Normal
    property real spacing: 6
    property int alignment: Qt.AlignHCenter

    readonly property real _symbolWidth: icon.visible ? icon.implicitWidth + (caption.text !== "" ? spacing : 0) : 0
    implicitWidth: _symbolWidth + natural.implicitWidth
    implicitHeight: Math.max(icon.visible ? icon.implicitHeight : 0, caption.implicitHeight)

    // The text's unwrapped width, measured apart: a wrapping Text's own implicit width can
    // change with the width it is given, which loops through this label's implicit width.
    Text {
        id: natural
        visible: false
        text: label.text
        font: caption.font
        textFormat: Text.PlainText
    }

    Row {
        id: row
        spacing: icon.visible && caption.text !== "" ? label.spacing : 0
        anchors.verticalCenter: parent.verticalCenter
        x: label.alignment === Qt.AlignLeft ? 0
           : label.alignment === Qt.AlignRight ? label.width - width
           : (label.width - width) / 2

        // Made only when a symbol is named: an empty one still loads the icon font at its size.
        Loader {
            id: icon
            active: label.symbol !== ""
            visible: active && item !== null && (item as Symbol).known
            anchors.verticalCenter: parent.verticalCenter
            // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
            sourceComponent: Symbol {
                name: label.symbol // qmllint disable unqualified
                size: label.fontSize // qmllint disable unqualified
                color: label.symbolColor // qmllint disable unqualified
            }
        }
        Text {
            id: caption
            text: label.text
            visible: text !== ""
            width: Math.min(natural.implicitWidth, Math.max(0, label.width - label._symbolWidth))
            color: label.color
            font.pixelSize: label.fontSize
            font.weight: label.fontWeight
            wrapMode: Text.Wrap
            horizontalAlignment: label.alignment === Qt.AlignLeft ? Text.AlignLeft
                                 : label.alignment === Qt.AlignRight ? Text.AlignRight : Text.AlignHCenter
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
