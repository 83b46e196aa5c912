import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Brimlow.Kit

// A sheet of the goal cards: it rises from the bottom to its detent (the whole window less
// a 12-point gap, or `detent` of it), with a title bar holding `title` and Cancel. Escape,
// Cancel or pulling the bar down close it; `cancelled()` tells which. Put the content inside.
T.Popup {
    id: sheet
    default property alias content: holder.data
    property string title
    property real detent: 1  // 1: large; 0.5: medium
    signal cancelled()

    readonly property real topGap: 12
    readonly property real restY: !parent ? topGap : detent >= 1 ? topGap : Math.round(parent.height * (1 - detent))

    parent: T.Overlay.overlay
    x: 0
    y: restY
    width: parent ? parent.width : 390
    height: parent ? parent.height - restY : 832
    padding: 0
    modal: true
    focus: true
    closePolicy: T.Popup.CloseOnEscape
    T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.45) }
    enter: Transition { NumberAnimation { property: "y"; from: sheet.parent ? sheet.parent.height : 844; to: sheet.restY; duration: 300; easing.type: Easing.OutCubic } }
    exit: Transition { NumberAnimation { property: "y"; to: sheet.parent ? sheet.parent.height : 844; duration: 250; easing.type: Easing.InCubic } }
    onAboutToShow: y = restY

    background: Rectangle {
        color: Theme.bg
        radius: 12
        Rectangle {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: parent.radius
            color: parent.color
        }
    }

    contentItem: Item {
        Item {
            id: bar
            objectName: "sheetBar"
            width: parent.width
            height: 52
            z: 1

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
                xAxis.enabled: false
                onTranslationChanged: if (active) sheet.y = sheet.restY + Math.max(0, translation.y)
                onActiveChanged: {
                    if (active)
                        return
                    if (sheet.y - sheet.restY > 120)
                        sheet.cancelled()
                    else
                        settle.start()
                }
            }
            DefaultButton {
                objectName: "sheetCancel"
                anchors.left: parent.left
                anchors.leftMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                anchors.verticalCenterOffset: 4
                text: "Cancel"
                fontSize: 17
                onClicked: sheet.cancelled()
            }
            Text {
                anchors.centerIn: parent
                anchors.verticalCenterOffset: 4
                width: Math.min(implicitWidth, parent.width - 2 * 96)
                text: sheet.title
                textFormat: Text.PlainText
                color: Theme.text
                font.pixelSize: 17
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
        }
        Item {
            id: holder
            anchors.fill: parent
            anchors.topMargin: bar.height
        }
    }
    NumberAnimation { id: settle; target: sheet; property: "y"; to: sheet.restY; duration: 200; easing.type: Easing.OutCubic }
}
