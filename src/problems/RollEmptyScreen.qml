import QtQuick
import QtQuick.Layouts
import Brimlow.Kit
import Brimlow.Problems

// Nothing to roll: no open problem in the chosen scope, or today's problem is already picked.
ColumnLayout {
    id: screen
    required property RollFlowModel flow
    signal close()
    spacing: 18

    Item { Layout.fillHeight: true }
    Symbol {
        Layout.alignment: Qt.AlignHCenter
        name: "tray"
        size: 44
        color: Theme.muted
        font.weight: Font.DemiBold
    }
    Text {
        objectName: "emptyTitle"
        Layout.fillWidth: true
        text: screen.flow?.emptyTitle ?? ""
        color: Theme.text
        font.pixelSize: Theme.Title2
        font.weight: Font.ExtraBold
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
    }
    Text {
        objectName: "emptyText"
        Layout.fillWidth: true
        text: screen.flow?.emptyText ?? ""
        color: Theme.muted
        font.pixelSize: Theme.LargeFootnote
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
    }
    Item { Layout.fillHeight: true }
    SecondaryButton {
        objectName: "closeButton"
        text: "Close"
        textColor: Theme.text
        onClicked: screen.close()
    }
}
