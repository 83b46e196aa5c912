import QtQuick
import QtQuick.Layouts
import Brimlow.Kit
import Brimlow.Problems

// The roll's two options: every section, or one chosen section. No rerolls.
ColumnLayout {
    id: screen
    required property RollFlowModel flow
    signal close()
    spacing: 14

    RowLayout {
        Layout.fillWidth: true
        Text {
            Layout.fillWidth: true
            text: "Roll a problem"
            color: Theme.text
            font.pixelSize: Theme.Title
            font.weight: Font.ExtraBold
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        RollRoundButton { objectName: "closeButton"; systemName: "xmark"; onClicked: screen.close() }
    }
    Text {
        Layout.fillWidth: true
        text: "No rerolls. Whatever lands, you work it today."
        color: Theme.muted
        font.pixelSize: Theme.LargeFootnote
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
    }
    Item { Layout.fillHeight: true }
    RollOptionCard {
        objectName: "rollAll"
        systemName: "square.stack.3d.up.fill"
        tint: Theme.accent2
        title: "Roll All Problems"
        subtitle: screen.flow?.rollAllSubtitle ?? ""
        enabled: (screen.flow?.openCount ?? 0) > 0
        onClicked: screen.flow.rollAll()
    }
    RollOptionCard {
        objectName: "rollSelection"
        systemName: "square.grid.2x2.fill"
        tint: Theme.chipColor(2)
        title: "Roll Selection"
        subtitle: "Pick one section and roll only from that one"
        enabled: (screen.flow?.openCount ?? 0) > 0
        onClicked: screen.flow.openChooser()
    }
    FootnoteText {
        objectName: "noProblems"
        Layout.fillWidth: true
        visible: (screen.flow?.openCount ?? 0) === 0
        text: "You don't have open problems yet. Add some to a section first."
        color: Theme.warn
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
    }
    Item { Layout.fillHeight: true }
    Item { Layout.fillHeight: true }
}
