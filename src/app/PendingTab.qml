import QtQuick
import QtQuick.Layouts
import Brimlow.Kit

// Holds a tab's place until its screen exists.
Item {
    id: tab
    property string title
    property string symbol
    default property alias extra: column.data

    Rectangle { anchors.fill: parent; color: Theme.bg }
    ColumnLayout {
        id: column
        anchors.centerIn: parent
        width: parent.width - 48
        spacing: 12
        Symbol {
            Layout.alignment: Qt.AlignHCenter
            name: tab.symbol
            size: 40
            color: Theme.muted
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: tab.title
            color: Theme.text
            font.pixelSize: 22
            font.weight: Font.Bold
        }
    }
}
