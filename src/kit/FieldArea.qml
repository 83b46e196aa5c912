import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Brimlow.Kit

// A multi-line text field in the input-field look. It grows with its text between
// `minLines` and `maxLines` lines; its corners and border stay as it grows.
T.TextArea {
    id: area
    property int minLines: 1
    property int maxLines: 6
    readonly property real _lineHeight: fontInfo.lineSpacing

    FontMetrics { id: fontInfo; font: area.font }

    padding: 14
    Layout.fillWidth: true
    implicitWidth: Math.max(120, contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.min(Math.max(contentHeight, minLines * _lineHeight), maxLines * _lineHeight)
                    + topPadding + bottomPadding
    color: Theme.text
    placeholderTextColor: Theme.muted
    selectionColor: Theme.accent
    selectedTextColor: "white"
    font.pixelSize: 16
    wrapMode: TextEdit.Wrap
    clip: true

    Text {
        x: area.leftPadding
        y: area.topPadding
        width: area.width - area.leftPadding - area.rightPadding
        text: area.placeholderText
        font: area.font
        color: area.placeholderTextColor
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        visible: !area.length && !area.preeditText
    }

    background: Surface {}
}
