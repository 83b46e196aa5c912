import QtQuick
import QtQuick.Layouts
import Brimlow.Kit

// The header of a tab screen: a symbol tile, the title over a one-line subtitle, and
// optional trailing content (put it inside). Spans the width it is given.
Item {
    id: bar
    property string icon
    property string title
    property string subtitle
    default property alias trailing: trailingHolder.data

    Layout.fillWidth: true
    implicitWidth: row.implicitWidth + 32
    implicitHeight: row.implicitHeight + 20

    // Stands in for the platform's thin blur material: the background, nearly opaque.
    Rectangle {
        anchors.fill: parent
        color: Theme.bg
        opacity: 0.85
    }
    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(1, 1, 1, 0.03)
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 10
        anchors.bottomMargin: 10
        spacing: 12

        Surface {
            implicitWidth: 36
            implicitHeight: 36
            Symbol {
                anchors.centerIn: parent
                name: bar.icon
                size: 15
                color: Theme.accent
            }
        }

        ColumnLayout {
            spacing: 1
            Layout.fillWidth: true
            Text {
                text: bar.title
                color: Theme.text
                font.pixelSize: 17
                font.weight: Font.Bold
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                Layout.fillWidth: true
            }
            Text {
                text: bar.subtitle
                color: Theme.muted
                font.pixelSize: 12
                maximumLineCount: 1
                elide: Text.ElideRight
                textFormat: Text.PlainText
                Layout.fillWidth: true
            }
        }

        Item {
            id: trailingHolder
            implicitWidth: childrenRect.width
            implicitHeight: childrenRect.height
            Layout.alignment: Qt.AlignVCenter
        }
    }

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Theme.line
    }
}
