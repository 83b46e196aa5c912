import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Brimlow.Kit

// One row of a goal card's ActionMenu: its text and symbol, red when destructive. A hidden
// row takes no room.
T.MenuItem {
    id: item
    property string symbol
    property bool destructive: false
    property bool last: false
    implicitWidth: 250
    implicitHeight: visible ? 44 : 0
    leftPadding: 16
    rightPadding: 16
    contentItem: RowLayout {
        spacing: 8
        Text {
            Layout.fillWidth: true
            text: item.text
            color: item.destructive ? Theme.bad : Theme.text
            font.pixelSize: Theme.Body
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }
        Symbol {
            name: item.symbol
            size: 17
            color: item.destructive ? Theme.bad : Theme.text
        }
    }
    background: Rectangle {
        color: item.down || item.highlighted ? Qt.rgba(1, 1, 1, 0.08) : "transparent"
        Rectangle {
            visible: !item.last
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: Theme.line
        }
    }
}
