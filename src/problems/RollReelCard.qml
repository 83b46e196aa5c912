import QtQuick
import QtQuick.Layouts
import Brimlow.Kit
import Brimlow.Problems

// The reel: the entry on show rises in from below as the last one leaves upwards, faded at
// the card's edges, between two markers. On landing it shrinks a little, takes the gradient
// outline and glows.
Item {
    id: card
    required property RollFlowModel flow
    // 0 while rolling, 1 landed; animated by the roller's spring.
    property real landed: 0

    implicitHeight: 220 - 40 * landed
    scale: 1 + 0.02 * landed

    // A slot that shows one reel entry and moves it in or out.
    component Slot: Item {
        id: slot
        property reelentry entry
        property real offset: 0
        y: offset
        visible: entry.valid === true && opacity > 0

        // At most four lines: the largest whole size from Title2 (22) down to Footnote (13,
        // 60 %) that fits them, each a size of the type scale; the text lays out at once when
        // its size changes, so the probe answers here.
        property int fittedSize: Theme.Title2
        function _fit() {
            for (let px = Theme.Title2; px > Theme.Footnote; --px) {
                probe.font.pixelSize = px
                if (probe.lineCount <= 4) {
                    fittedSize = px
                    return
                }
            }
            fittedSize = Theme.Footnote
        }

        Text {
            id: probe
            visible: false
            width: slot.width - 60
            text: slot.entry.text || ""
            font.weight: Font.Bold
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            onTextChanged: slot._fit()
            onWidthChanged: slot._fit()
        }

        readonly property real contentHeight: column.implicitHeight
        ColumnLayout {
            id: column
            anchors.centerIn: parent
            width: parent.width - 60
            spacing: 12
            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                spacing: 8
                Chip {
                    text: slot.entry.initials || ""
                    color: Theme.chipColor(slot.entry.colorIndex || 0)
                    size: 24
                }
                FootnoteText {
                    text: slot.entry.sectionName || ""
                    color: Theme.muted
                    font.weight: Font.Bold
                    elide: Text.ElideRight
                    Layout.maximumWidth: slot.width - 60 - 32
                    textFormat: Text.PlainText
                }
            }
            Text {
                objectName: "reelText"
                Layout.fillWidth: true
                text: slot.entry.text || ""
                color: Theme.text
                font.pixelSize: slot.fittedSize
                font.weight: Font.Bold
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                maximumLineCount: 4
                elide: Text.ElideRight
                textFormat: Text.PlainText
            }
        }
    }

    // Sized for the landed card, not the animated height: a new size means a new blur, and
    // re-blurring on every frame of the spring costs far more than a frame.
    SoftShadow {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: -margin
        anchors.rightMargin: -margin
        height: 180 + 2 * margin
        margin: 50
        blur: 30
        radius: 22
        color: Qt.alpha(Theme.accent, 0.55)
        opacity: card.landed
        visible: card.landed > 0.01
    }
    GradientRect {
        anchors.fill: parent
        anchors.margins: -1.5
        radius: 23.5
        opacity: Math.min(1, Math.max(0, card.landed))
        visible: card.landed > 0.01
    }
    Rectangle {
        anchors.fill: parent
        anchors.margins: 1.5 * Math.min(1, Math.max(0, card.landed))
        radius: 22
        color: Theme.card
    }

    Item {
        id: window
        anchors.fill: parent
        clip: true
        Slot { id: slotA; width: card.width; height: card.height }
        Slot { id: slotB; width: card.width; height: card.height; opacity: 0 }
    }

    // Fades the entries out towards the top and bottom edges: a third of the card at each
    // edge, less where the entry on show reaches further, so its text is never dimmed.
    Rectangle {
        id: fade
        objectName: "reelFade"
        anchors.fill: parent
        anchors.margins: 1.5 * Math.min(1, Math.max(0, card.landed))
        radius: 22
        readonly property real edge: height > 0
            ? Math.max(0, Math.min(height / 3, (height - card.current.contentHeight) / 2)) / height : 0
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.card }
            GradientStop { position: fade.edge; color: Qt.alpha(Theme.card, 0) }
            GradientStop { position: 1 - fade.edge; color: Qt.alpha(Theme.card, 0) }
            GradientStop { position: 1; color: Theme.card }
        }
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        Symbol { name: "arrowtriangle.right.fill"; size: 18; color: Theme.accent }
        Item { Layout.fillWidth: true }
        Symbol { name: "arrowtriangle.left.fill"; size: 18; color: Theme.accent }
    }

    Rectangle {
        anchors.fill: parent
        radius: 22
        color: "transparent"
        border.width: 1
        border.color: Theme.line
        opacity: 1 - Math.min(1, Math.max(0, card.landed))
    }

    // Each step swaps the slots: the one on show leaves upwards, the other brings the new
    // entry in from below. Both ease out over the step's animation time.
    property Slot current: slotA
    property Slot leaving: slotB
    readonly property var _easeOut: [0.0, 0.0, 0.58, 1.0, 1.0, 1.0]

    ParallelAnimation {
        id: stepAnimation
        property int duration: 100
        NumberAnimation { id: inMove; property: "offset"; to: 0; duration: stepAnimation.duration; easing.type: Easing.BezierSpline; easing.bezierCurve: card._easeOut }
        NumberAnimation { id: inFade; property: "opacity"; from: 0; to: 1; duration: stepAnimation.duration; easing.type: Easing.BezierSpline; easing.bezierCurve: card._easeOut }
        NumberAnimation { id: outMove; property: "offset"; duration: stepAnimation.duration; easing.type: Easing.BezierSpline; easing.bezierCurve: card._easeOut }
        NumberAnimation { id: outFade; property: "opacity"; to: 0; duration: stepAnimation.duration; easing.type: Easing.BezierSpline; easing.bezierCurve: card._easeOut }
    }

    function _show(animated, seconds) {
        stepAnimation.complete()
        if (!flow)
            return
        if (!animated) {
            current.entry = flow.entry
            current.offset = 0
            current.opacity = 1
            leaving.opacity = 0
            return
        }
        const next = leaving
        leaving = current
        current = next
        current.entry = flow.entry
        current.offset = card.height
        current.opacity = 0
        inMove.target = current; inFade.target = current
        outMove.target = leaving; outFade.target = leaving
        outMove.from = leaving.offset; outMove.to = -card.height
        outFade.from = leaving.opacity
        stepAnimation.duration = Math.max(1, Math.round(seconds * 1000))
        stepAnimation.start()
    }

    Component.onCompleted: _show(false, 0)

    Connections {
        target: card.flow
        function onStepped(seconds) { card._show(true, seconds) }
        function onReelChanged() { card._show(false, 0) }
    }
}
