import QtQuick
import QtQuick.Templates as T
import Brimlow.Kit
import Brimlow.Platform.Text

// An alert in the middle of the window: title, optional message, optional text field and its
// buttons. Two buttons that fit sit side by side with the cancel one on the left; otherwise
// they stack with the cancel one last. The cancel button is bold unless a button is marked
// `preferred`, which then is the bold one. Buttons act at once (no press delay).
//
// Properties
//   title, message: texts (plain text; an empty message is left out).
//   hasField: show a one-line text field; fieldPlaceholder, fieldText (read/write),
//            fieldName (object name of the field, default objectName + "Field");
//            fieldReadOnly: a text to select and copy, not to edit (copyField() copies it);
//            fieldMaxCharacters: the most the field takes (a paste is cut to fit), its
//            length hint shown at its right end as the limit nears.
//   buttons: [{ text, name, role, preferred }] with role "cancel", "destructive" or
//            "default" (also ""); `name` becomes the button's object name.
// Signals
//   chosen(string name): a button was tapped; the alert then closes. Return in the field
//            chooses the preferred button, or the only plain one.
//   dismissed(): the alert closed without a button (Escape, or close() from code).
//   closed(): after any closing.
T.Popup {
    id: alert
    property string title
    property string message
    property bool hasField: false
    property string fieldPlaceholder
    property alias fieldText: input.text
    property string fieldName: objectName + "Field"
    property bool fieldReadOnly: false
    property alias fieldMaxCharacters: limiter.maximum
    property var buttons: []
    signal chosen(string name)
    signal dismissed()

    property bool _chose: false
    readonly property bool _anyPreferred: buttons.some(b => !!b.preferred)
    function _bold(b) { return _anyPreferred ? !!b.preferred : b.role === "cancel" }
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
    function choose(name) {
        _chose = true
        chosen(name)
        close()
    }
    function _returnKey() {
        let pick = buttons.filter(b => !!b.preferred)
        if (pick.length === 0)
            pick = buttons.filter(b => b.role !== "cancel" && b.role !== "destructive")
        if (pick.length === 1)
            choose(pick[0].name)
    }

    parent: T.Overlay.overlay
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    width: 270
    padding: 0
    implicitHeight: implicitContentHeight
    modal: true
    focus: true
    closePolicy: T.Popup.CloseOnEscape
    T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.45) }
    background: Rectangle {
        radius: 14
        color: Theme.card2
        border.width: 1
        border.color: Theme.line
    }
    enter: Transition {
        NumberAnimation { property: "scale"; from: 1.1; to: 1; duration: 180; easing.type: Easing.OutCubic }
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 180 }
    }
    exit: Transition { NumberAnimation { property: "opacity"; to: 0; duration: 150 } }
    onAboutToShow: _chose = false
    onOpened: {
        if (!hasField)
            return
        input.forceActiveFocus()
        if (fieldReadOnly)
            input.selectAll()
    }
    // Puts the whole field on the clipboard.
    function copyField() {
        input.selectAll()
        input.copy()
    }
    onClosed: if (!_chose) dismissed()

    FontMetrics {
        id: metrics
        font.pixelSize: Theme.Body
        font.weight: Font.DemiBold
    }

    // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
    component AlertButton: Item {
        id: button
        required property var modelData
        height: 44
        Rectangle { width: parent.width; height: 1; color: Theme.line }
        Text {
            objectName: button.modelData.name
            anchors.fill: parent
            anchors.leftMargin: 8
            anchors.rightMargin: 8
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            textFormat: Text.PlainText
            color: button.modelData.role === "destructive" ? Theme.bad : Theme.accent
            font.pixelSize: Theme.Body
            font.weight: alert._bold(button.modelData) ? Font.DemiBold : Font.Normal // qmllint disable unqualified
            text: button.modelData.text
            // The MouseArea takes the touch for itself, so nothing under the alert sees it.
            MouseArea {
                anchors.fill: parent
                onClicked: alert.choose(button.modelData.name) // qmllint disable unqualified
            }
        }
    }

    contentItem: Column {
        width: alert.width
        // Found by the dialog's name among the items on screen.
        objectName: alert.objectName
        topPadding: 20

        Text {
            objectName: "alertTitle"
            width: parent.width
            leftPadding: 16
            rightPadding: 16
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            color: Theme.text
            font.pixelSize: Theme.Body
            font.weight: Font.DemiBold
            text: alert.title
        }
        FootnoteText {
            visible: alert.message !== ""
            width: parent.width
            topPadding: 4
            leftPadding: 16
            rightPadding: 16
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            color: Theme.text
            text: alert.message
        }
        Item {
            visible: alert.hasField
            width: parent.width
            height: 44
            T.TextField {
                id: input
                objectName: alert.fieldName
                x: 16
                y: 14
                width: parent.width - 32
                height: 30
                leftPadding: 6
                rightPadding: 6 + (lengthHint.visible ? lengthHint.implicitWidth + 6 : 0)
                verticalAlignment: TextInput.AlignVCenter
                readOnly: alert.fieldReadOnly
                selectByMouse: true
                color: Theme.text
                font.pixelSize: Theme.Footnote
                selectionColor: Theme.accent
                selectedTextColor: "white"
                onAccepted: alert._returnKey()
                background: Rectangle {
                    color: Theme.bg
                    radius: 6
                    border.width: 1
                    border.color: Theme.line
                }
                Text {
                    x: input.leftPadding
                    width: input.width - input.leftPadding - input.rightPadding
                    height: input.height
                    verticalAlignment: Text.AlignVCenter
                    text: alert.fieldPlaceholder
                    color: Theme.muted
                    font: input.font
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    visible: !input.length && !input.preeditText
                }
                LengthLimit {
                    id: limiter
                    target: input
                    maximum: TextLimits.title
                }
                LengthHint {
                    id: lengthHint
                    limit: limiter
                    anchors.right: parent.right
                    anchors.rightMargin: 6
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }
        Item { width: 1; height: 20 }

        Row {
            visible: alert._sideBySide
            width: parent.width
            Repeater {
                model: alert._sideBySide ? alert._ordered : []
                // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
                AlertButton {
                    id: sideButton
                    required property int index
                    width: alert.width / 2 // qmllint disable unqualified
                    Rectangle { visible: sideButton.index > 0; width: 1; height: parent.height; color: Theme.line }
                }
            }
        }
        Column {
            visible: !alert._sideBySide
            width: parent.width
            Repeater {
                model: alert._sideBySide ? [] : alert._ordered
                // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
                AlertButton { width: alert.width } // qmllint disable unqualified
            }
        }
    }
}
