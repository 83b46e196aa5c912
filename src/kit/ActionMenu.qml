import QtQuick
import QtQuick.Templates as T
import Brimlow.Kit

// The menu behind a "…" button or a long press: menu rows on a card surface. Open it with
// popup(button, x, y).
T.Menu {
    id: menu
    modal: true
    dim: true
    // Menus open as a finger lifts: only a new press outside closes them.
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    padding: 0
    implicitWidth: 250
    implicitHeight: contentItem.implicitHeight
    transformOrigin: Item.TopRight
    enter: Transition { NumberAnimation { property: "scale"; from: 0.85; to: 1; duration: 160; easing.type: Easing.OutCubic } }
    contentItem: ListView {
        objectName: menu.objectName
        implicitHeight: contentHeight
        model: menu.contentModel
        interactive: false
        clip: true
        currentIndex: menu.currentIndex
    }
    background: Rectangle {
        implicitWidth: 250
        radius: 13
        color: Theme.card2
        border.width: 1
        border.color: Theme.line
    }
    T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.25) }
}
