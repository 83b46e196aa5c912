import QtQuick
import QtQuick.Layouts
import Brimlow.Kit

// The shell's tab bar: symbol over title per tab, the selected one in the accent colour, on
// the opaque bar background with a hairline on top.
Rectangle {
    id: bar
    // [{title, symbol}] in tab order.
    property var tabs: []
    property int currentIndex: 0
    signal selected(int index)

    implicitHeight: 56
    color: Theme.tabBarBackground

    Rectangle {
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 1
        color: Theme.tabBarShadow
    }

    RowLayout {
        anchors.fill: parent
        anchors.topMargin: 1
        spacing: 0
        Repeater {
            model: bar.tabs
            // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
            Item {
                id: item
                required property int index
                required property var modelData
                readonly property bool isCurrent: bar.currentIndex === index // qmllint disable unqualified
                readonly property color tint: isCurrent ? Theme.accent : Theme.muted
                objectName: "tab" + index
                Layout.fillWidth: true
                Layout.fillHeight: true
                Accessible.role: Accessible.PageTab
                Accessible.name: modelData.title

                Column {
                    anchors.centerIn: parent
                    spacing: 3
                    Symbol {
                        anchors.horizontalCenter: parent.horizontalCenter
                        name: item.modelData.symbol
                        size: 20
                        color: item.tint
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: item.modelData.title
                        color: item.tint
                        font.pixelSize: Theme.Tiny
                        font.weight: Font.Medium
                    }
                }
                TapHandler { onTapped: bar.selected(item.index) } // qmllint disable unqualified
            }
        }
    }
}
