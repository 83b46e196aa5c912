import QtQuick
import QtQuick.Templates as T
import Brimlow.Kit

// A confirmation dialog at the bottom of the window: an optional title over its actions, and
// a separate bold Cancel below. Buttons act at once (no press delay) and close the dialog; a
// tap outside or Escape cancels.
//
// Properties
//   title: the visible title (plain text; empty leaves it out).
//   actions: [{ text, name, role }] with role "destructive" or "default" (also ""); `name`
//            becomes the button's object name.
//   cancelText: the cancel button's text, default "Cancel"; cancelName its object name,
//            default "confirmCancel".
// Signals
//   chosen(string name): an action was tapped; the dialog then closes.
//   dismissed(): it closed without an action (Cancel, a tap outside, Escape, close()).
//   closed(): after any closing.
T.Popup {
    id: dialog
    property string title
    property var actions: []
    property string cancelText: "Cancel"
    property string cancelName: "confirmCancel"
    signal chosen(string name)
    signal dismissed()

    property bool _chose: false
    function choose(name) {
        _chose = true
        chosen(name)
        close()
    }

    parent: T.Overlay.overlay
    x: 8
    y: parent ? parent.height - height - 16 : 0
    width: parent ? parent.width - 16 : 374
    padding: 0
    implicitHeight: implicitContentHeight
    modal: true
    focus: true
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.45) }
    background: Item {}
    enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 180 } }
    exit: Transition { NumberAnimation { property: "opacity"; to: 0; duration: 150 } }
    onAboutToShow: _chose = false
    onClosed: if (!_chose) dismissed()

    contentItem: Column {
        spacing: 8
        // Found by the dialog's name among the items on screen.
        objectName: dialog.objectName

        Rectangle {
            width: dialog.width
            height: group.implicitHeight
            radius: 14
            color: Theme.card2
            border.width: 1
            border.color: Theme.line
            Column {
                id: group
                width: parent.width
                FootnoteText {
                    visible: dialog.title !== ""
                    width: parent.width
                    topPadding: 14
                    bottomPadding: 14
                    leftPadding: 16
                    rightPadding: 16
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    color: Theme.muted
                    font.weight: Font.DemiBold
                    text: dialog.title
                }
                Repeater {
                    model: dialog.actions
                    // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
                    Item {
                        id: action
                        required property var modelData
                        required property int index
                        width: group.width // qmllint disable unqualified
                        height: 56
                        Rectangle {
                            visible: action.index > 0 || dialog.title !== "" // qmllint disable unqualified
                            width: parent.width
                            height: 1
                            color: Theme.line
                        }
                        Text {
                            objectName: action.modelData.name
                            anchors.fill: parent
                            leftPadding: 12
                            rightPadding: 12
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            elide: Text.ElideRight
                            textFormat: Text.PlainText
                            color: action.modelData.role === "destructive" ? Theme.bad : Theme.accent
                            font.pixelSize: Theme.Title3
                            text: action.modelData.text
                            MouseArea {
                                anchors.fill: parent
                                onClicked: dialog.choose(action.modelData.name) // qmllint disable unqualified
                            }
                        }
                    }
                }
            }
        }
        Rectangle {
            width: dialog.width
            height: 56
            radius: 14
            color: Theme.card2
            border.width: 1
            border.color: Theme.line
            Text {
                objectName: dialog.cancelName
                anchors.fill: parent
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                textFormat: Text.PlainText
                color: Theme.accent
                font.pixelSize: Theme.Title3
                font.weight: Font.DemiBold
                text: dialog.cancelText
                MouseArea { anchors.fill: parent; onClicked: dialog.close() }
            }
        }
    }
}
