import QtQuick
import QtQuick.Templates as T
import Brimlow.Kit

// A sheet over the whole window: it rises from the bottom, leaves the top 12 points of a
// dimmed screen showing, and closes by Escape, by its owner, or when its grabber bar is
// pulled down. Put the content inside.
T.Popup {
    id: sheet
    default property alias content: holder.data
    readonly property real topGap: 12

    parent: T.Overlay.overlay
    x: 0
    y: topGap
    width: parent ? parent.width : 0
    height: parent ? parent.height - topGap : 0
    padding: 0
    modal: true
    focus: true
    closePolicy: T.Popup.CloseOnEscape
    T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.45) }
    enter: Transition { NumberAnimation { property: "y"; from: sheet.parent ? sheet.parent.height : 844; to: sheet.topGap; duration: 300; easing.type: Easing.OutCubic } }
    exit: Transition { NumberAnimation { property: "y"; to: sheet.parent ? sheet.parent.height : 844; duration: 250; easing.type: Easing.InCubic } }
    onAboutToShow: y = topGap

    background: Rectangle {
        color: Theme.bg
        radius: 12
        // Square bottom corners: the sheet runs off the bottom edge.
        Rectangle {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: parent.radius
            color: parent.color
        }
    }

    contentItem: Item {
        // Touches on the sheet stay on the sheet: nothing underneath may see them.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            onWheel: (wheel) => wheel.accepted = true
        }
        Item {
            id: holder
            anchors.fill: parent
            anchors.topMargin: 14
        }
        // The grabber: pulling it down far enough dismisses the sheet.
        Item {
            objectName: "sheetGrabber"
            width: parent.width
            height: 24
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                y: 6
                width: 36
                height: 5
                radius: 2.5
                color: Theme.line
            }
            DragHandler {
                id: pull
                target: null
                yAxis.enabled: true
                xAxis.enabled: false
                onTranslationChanged: if (active) sheet.y = sheet.topGap + Math.max(0, translation.y)
                onActiveChanged: {
                    if (active)
                        return
                    if (sheet.y - sheet.topGap > 120)
                        sheet.close()
                    else
                        settle.start()
                }
            }
        }
    }
    NumberAnimation { id: settle; target: sheet; property: "y"; to: sheet.topGap; duration: 200; easing.type: Easing.OutCubic }
}
