import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Brimlow.Kit

// A one-line text field in the input-field look. For passwords set echoMode.
T.TextField {
    id: input
    padding: 14
    Layout.fillWidth: true
    implicitWidth: Math.max(120, contentWidth + leftPadding + rightPadding,
                            placeholder.implicitWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(contentHeight, placeholder.implicitHeight) + topPadding + bottomPadding
    color: Theme.text
    placeholderTextColor: Theme.muted
    selectionColor: Theme.accent
    selectedTextColor: "white"
    font.pixelSize: Theme.Callout
    verticalAlignment: TextInput.AlignVCenter

    Text {
        id: placeholder
        x: input.leftPadding
        y: input.topPadding
        width: input.width - input.leftPadding - input.rightPadding
        height: input.height - input.topPadding - input.bottomPadding
        text: input.placeholderText
        font: input.font
        color: input.placeholderTextColor
        horizontalAlignment: input.horizontalAlignment
        verticalAlignment: input.verticalAlignment
        elide: Text.ElideRight
        textFormat: Text.PlainText
        visible: !input.length && !input.preeditText
    }

    background: Surface {}
}
