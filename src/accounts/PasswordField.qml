import QtQuick
import Brimlow.Kit
import Brimlow.Platform.Text

// A password field that shows one dot per character. The text input's own mask has one dot
// per UTF-16 unit (an emoji gave two), so its text is drawn transparent and the dots, the
// caret and the selection are drawn here, counted in user-perceived characters.
//
// A password is used exactly as typed: every password field (log-in, sign-up, a new one) has
// the same bound, far above any password, and a paste longer than that is refused whole,
// never cut.
FieldInput {
    id: field
    echoMode: TextInput.Password
    maxCharacters: TextLimits.password
    refusesLonger: true
    color: "transparent"
    selectionColor: "transparent"
    selectedTextColor: "transparent"
    cursorDelegate: Item {}

    readonly property string dots: _dots(text)
    function _dots(s) { return passwordCharacter.repeat(Characters.count(s)) }
    function _x(position) { return metrics.advanceWidth(_dots(text.substring(0, position))) }

    FontMetrics { id: metrics; font: field.font }

    Item {
        x: field.leftPadding
        y: field.topPadding
        width: field.width - field.leftPadding - field.rightPadding
        height: field.height - field.topPadding - field.bottomPadding
        clip: true

        Rectangle {
            visible: field.selectionEnd > field.selectionStart
            x: field._x(field.selectionStart)
            width: field._x(field.selectionEnd) - x
            anchors.verticalCenter: parent.verticalCenter
            height: metrics.height
            color: Theme.accent
        }
        Text {
            objectName: field.objectName + "Dots"
            anchors.verticalCenter: parent.verticalCenter
            text: field.dots
            font: field.font
            color: Theme.text
            textFormat: Text.PlainText
        }
        Rectangle {
            id: caret
            x: field._x(field.cursorPosition)
            anchors.verticalCenter: parent.verticalCenter
            width: 2
            height: metrics.height
            color: Theme.accent
            visible: field.activeFocus && field.selectionEnd === field.selectionStart && blink.on
            Timer {
                id: blink
                property bool on: true
                interval: 500
                repeat: true
                running: field.activeFocus
                onRunningChanged: on = true
                onTriggered: on = !on
            }
        }
    }
}
