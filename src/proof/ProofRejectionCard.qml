import QtQuick
import QtQuick.Layouts
import Brimlow.Kit

// The backend did not accept the proof: its reason, its tip, and what to do next.
Card {
    id: card
    property string reason
    property string tip
    padding: 14
    radius: 14
    background: Surface { radius: 14; border.color: Qt.rgba(Theme.bad.r, Theme.bad.g, Theme.bad.b, 0.6) }

    // Comes up from below as it fades in.
    transform: Translate { id: shift }
    onVisibleChanged: if (visible) card.appear.restart()
    // (The card's default property is its content, so the animation is held by a property.)
    readonly property ParallelAnimation appear: ParallelAnimation {
        NumberAnimation { target: card; property: "opacity"; from: 0; to: 1; duration: 300; easing.type: Easing.OutCubic }
        NumberAnimation { target: shift; property: "y"; from: 24; to: 0; duration: 300; easing.type: Easing.OutCubic }
    }

    ColumnLayout {
        spacing: 8
        SymbolLabel {
            Layout.fillWidth: true
            alignment: Qt.AlignLeft
            text: "Proof not accepted"
            symbol: "xmark.shield.fill"
            color: Theme.bad
            fontSize: Theme.Callout
            fontWeight: Font.ExtraBold
        }
        Text {
            objectName: "rejectionReason"
            Layout.fillWidth: true
            text: card.reason
            textFormat: Text.PlainText
            color: Theme.text
            font.pixelSize: Theme.LargeFootnote
            wrapMode: Text.Wrap
            maximumLineCount: 10
            elide: Text.ElideRight
        }
        RowLayout {
            visible: card.tip !== ""
            Layout.fillWidth: true
            spacing: 6
            Symbol { Layout.alignment: Qt.AlignTop; name: "lightbulb.fill"; size: 13; color: Theme.warn }
            FootnoteText {
                objectName: "rejectionTip"
                Layout.fillWidth: true
                text: card.tip
                textFormat: Text.PlainText
                color: Theme.warn
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
                maximumLineCount: 10
                elide: Text.ElideRight
            }
        }
        CaptionText {
            Layout.fillWidth: true
            text: "Remove the old proof (tap the x on it), add a new photo or video, and check again."
            color: Theme.muted
            wrapMode: Text.Wrap
        }
    }
}
