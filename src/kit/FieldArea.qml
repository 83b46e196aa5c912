import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Brimlow.Kit
import Brimlow.Platform.Text

// A multi-line text field in the input-field look. It grows with its text from `minLines`
// to `maxLines` lines and scrolls beyond that, following the cursor; its corners and border
// stay as it grows. The text control itself is `textArea`. It takes at most `maxCharacters`
// characters (a paste is cut to fit) and shows its length hint in its lower right corner as
// the limit nears.
FocusScope {
    id: field
    property alias maxCharacters: limiter.maximum
    property alias text: area.text
    property alias placeholderText: area.placeholderText
    property alias font: area.font
    property alias readOnly: area.readOnly
    property alias textArea: area
    property int minLines: 1
    property int maxLines: 6
    readonly property real _chrome: area.topPadding + area.bottomPadding

    FontMetrics { id: metrics; font: area.font }

    Layout.fillWidth: true
    implicitWidth: 200
    implicitHeight: Math.min(Math.max(area.implicitHeight, minLines * metrics.lineSpacing + _chrome),
                             maxLines * metrics.lineSpacing + _chrome)

    Surface { anchors.fill: parent }

    LengthLimit {
        id: limiter
        target: area
        maximum: TextLimits.note
    }
    JoinedEmoji { document: area.textDocument }

    Flickable {
        id: flick
        anchors.fill: parent
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height

        T.TextArea.flickable: T.TextArea {
            id: area
            focus: true
            padding: 14
            implicitWidth: Math.max(120, contentWidth + leftPadding + rightPadding)
            implicitHeight: contentHeight + topPadding + bottomPadding
            color: Theme.text
            placeholderTextColor: Theme.muted
            selectionColor: Theme.accent
            selectedTextColor: "white"
            font.pixelSize: Theme.Callout
            wrapMode: TextEdit.Wrap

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
        }
    }

    // In the bottom padding, over the scrolled text's margin.
    LengthHint {
        limit: limiter
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 1
    }
}
