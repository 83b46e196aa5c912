import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Brimlow.Kit
import Brimlow.Platform.Text

// A one-line text field in the input-field look. For passwords set echoMode. It takes at most
// `maxCharacters` characters (a paste is cut to fit) and shows its length hint at its right
// end as the limit nears.
T.TextField {
    id: input
    property alias maxCharacters: limiter.maximum
    // Refuses an edit that does not fit instead of cutting it (a password).
    property alias refusesLonger: limiter.refusesLonger
    padding: 14
    rightPadding: 14 + (lengthHint.visible ? lengthHint.implicitWidth + 8 : 0)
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

    LengthLimit {
        id: limiter
        target: input
        maximum: TextLimits.title
    }
    LengthHint {
        id: lengthHint
        limit: limiter
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
    }

    background: Surface {}
}
