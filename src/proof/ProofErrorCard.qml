import QtQuick
import QtQuick.Layouts
import Brimlow.Kit

// The check failed: the error's text, and once the checker was down more than once the way
// to submit without it.
Card {
    id: card
    property string text
    property bool offerUnchecked: false
    signal submitWithoutCheck()
    padding: 14
    radius: 14

    onVisibleChanged: if (visible) card.appear.restart()
    readonly property NumberAnimation appear: NumberAnimation { target: card; property: "opacity"; from: 0; to: 1; duration: 200 }

    ColumnLayout {
        spacing: 10
        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            Symbol { Layout.alignment: Qt.AlignTop; name: "wifi.exclamationmark"; size: 14; color: Theme.warn }
            Text {
                objectName: "errorText"
                Layout.fillWidth: true
                text: card.text
                textFormat: Text.PlainText
                color: Theme.warn
                font.pixelSize: Theme.LargeFootnote
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
            }
        }
        CaptionText {
            visible: card.offerUnchecked
            Layout.fillWidth: true
            text: "Our checker is down right now. That's not your fault, so this time you can submit without it."
            color: Theme.muted
            wrapMode: Text.Wrap
        }
        SecondaryButton {
            objectName: "submitUnchecked"
            visible: card.offerUnchecked
            text: "Submit without AI check"
            symbol: "checkmark"
            textColor: Theme.warn
            onClicked: card.submitWithoutCheck()
        }
    }
}
