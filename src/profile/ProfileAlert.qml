import QtQuick
import QtQuick.Templates as T
import Brimlow.Kit

// An alert over the whole window: title, message and its buttons. Two short buttons sit side
// by side with the cancel one on the left; otherwise they stack with the cancel one last. A
// button acts at once (no press delay) and closes the alert; `chosen(name)` names it.
T.Popup {
    id: alert
    property string title
    property string message
    // [{ text, name, role }] with role "cancel", "destructive" or "".
    property var buttons: []
    signal chosen(string name)

    readonly property var _ordered: {
        const cancel = buttons.filter(b => b.role === "cancel")
        const rest = buttons.filter(b => b.role !== "cancel")
        return _sideBySide ? cancel.concat(rest) : rest.concat(cancel)
    }
    readonly property bool _sideBySide: {
        if (buttons.length !== 2)
            return false
        for (const b of buttons)
            if (metrics.advanceWidth(b.text) > width / 2 - 16)
                return false
        return true
    }

    parent: T.Overlay.overlay
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    width: 270
    padding: 0
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    modal: true
    focus: true
    closePolicy: T.Popup.CloseOnEscape
    T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.45) }
    background: Rectangle { radius: 14; color: "#2C2C2E" }
    enter: Transition {
        NumberAnimation { property: "scale"; from: 1.1; to: 1; duration: 180; easing.type: Easing.OutCubic }
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 180 }
    }
    exit: Transition { NumberAnimation { property: "opacity"; to: 0; duration: 150 } }

    FontMetrics {
        id: metrics
        font.pixelSize: 17
        font.weight: Font.DemiBold
    }

    component AlertButton: Item {
        id: button
        required property var modelData
        height: 44
        Rectangle { width: parent.width; height: 1; color: "#48484A" }
        Text {
            objectName: button.modelData.name
            anchors.fill: parent
            anchors.leftMargin: 8
            anchors.rightMargin: 8
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            textFormat: Text.PlainText
            color: button.modelData.role === "destructive" ? "#FF453A" : "#0A84FF"
            font.pixelSize: 17
            font.weight: button.modelData.role === "cancel" ? Font.DemiBold : Font.Normal
            text: button.modelData.text
            // A MouseArea takes the touch for itself, so nothing under the alert sees it.
            MouseArea {
                anchors.fill: parent
                onClicked: {
                    alert.close()
                    alert.chosen(button.modelData.name)
                }
            }
        }
    }

    contentItem: Column {
        width: alert.width
        topPadding: 20

        Text {
            width: parent.width
            leftPadding: 16
            rightPadding: 16
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: 17
            font.weight: Font.DemiBold
            text: alert.title
        }
        Text {
            visible: alert.message !== ""
            width: parent.width
            topPadding: 4
            leftPadding: 16
            rightPadding: 16
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: 13
            text: alert.message
        }
        Item { width: 1; height: 20 }

        Row {
            visible: alert._sideBySide
            width: parent.width
            Repeater {
                model: alert._sideBySide ? alert._ordered : []
                AlertButton {
                    width: alert.width / 2
                    Rectangle { visible: index > 0; width: 1; height: parent.height; color: "#48484A" }
                    required property int index
                }
            }
        }
        Column {
            visible: !alert._sideBySide
            width: parent.width
            Repeater {
                model: alert._sideBySide ? [] : alert._ordered
                AlertButton { width: alert.width }
            }
        }
    }
}
