import QtQuick
import QtQuick.Templates as T
import Brimlow.Kit

// A confirmation at the bottom of the window: its title over one destructive action, and
// a separate Cancel. Either button closes it at once; `confirmed()` follows the action.
T.Popup {
    id: confirm
    property string title
    property string actionText
    property string actionName: "confirmAction"
    signal confirmed()

    parent: T.Overlay.overlay
    x: 8
    y: parent ? parent.height - height - 16 : 0
    width: parent ? parent.width - 16 : 0
    padding: 0
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    modal: true
    focus: true
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.45) }
    background: Item {}
    enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 180 } }
    exit: Transition { NumberAnimation { property: "opacity"; to: 0; duration: 150 } }

    contentItem: Column {
        spacing: 8

        Rectangle {
            width: parent.width
            height: group.implicitHeight
            radius: 14
            color: "#2C2C2E"
            Column {
                id: group
                width: parent.width
                Text {
                    width: parent.width
                    height: 44
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    textFormat: Text.PlainText
                    color: "#8E8E93"
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    text: confirm.title
                }
                Rectangle { width: parent.width; height: 1; color: "#48484A" }
                Text {
                    objectName: confirm.actionName
                    width: parent.width
                    height: 56
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    textFormat: Text.PlainText
                    color: "#FF453A"
                    font.pixelSize: 20
                    text: confirm.actionText
                    MouseArea {
                        anchors.fill: parent
                        onClicked: {
                            confirm.close()
                            confirm.confirmed()
                        }
                    }
                }
            }
        }
        Rectangle {
            width: parent.width
            height: 56
            radius: 14
            color: "#2C2C2E"
            Text {
                objectName: "confirmCancel"
                anchors.fill: parent
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                textFormat: Text.PlainText
                color: "#0A84FF"
                font.pixelSize: 20
                font.weight: Font.DemiBold
                text: "Cancel"
                MouseArea { anchors.fill: parent; onClicked: confirm.close() }
            }
        }
    }
}
