import QtQuick
import QtQuick.Layouts
import Brimlow.Kit
import Brimlow.Platform
import Brimlow.Problems

// The gradient card at the top of the problems tab: where the day stands, one row with
// today's problem or the lock status, and the one main action of the moment. It changes
// nothing itself; its actions go to the tab.
Item {
    id: card
    required property ProblemStore store
    required property LockState lock

    signal openRoll()
    signal openProof()
    signal openSettings()
    signal openTips()

    readonly property HeroCardModel model: heroModel

    Layout.fillWidth: true
    implicitWidth: column.implicitWidth + 32
    implicitHeight: column.implicitHeight + 32

    HeroCardModel {
        id: heroModel
        store: card.store
        locked: card.lock ? card.lock.isLocked : false
        bypass: card.lock ? card.lock.adminBypass : false
        lockTimeText: card.lock ? card.lock.lockTimeText : ""
        onOpenRoll: card.openRoll()
        onOpenProof: card.openProof()
        onOpenSettings: card.openSettings()
        onOpenTips: card.openTips()
    }
    // The lock manager refreshes every 20 s: the next-lock text and today's proof follow.
    Connections {
        target: card.lock
        function onRefreshed() { heroModel.reevaluate() }
    }

    SoftShadow {
        anchors.fill: background
        anchors.margins: -margin
        anchors.topMargin: -margin + 10
        anchors.bottomMargin: -margin - 10
        margin: 40
        blur: 24
        radius: 20
        color: Qt.alpha(Theme.accent2, 0.35)
    }
    GradientRect {
        id: background
        anchors.fill: parent
        radius: 20
    }

    ColumnLayout {
        id: column
        x: 16
        y: 16
        width: card.width - 32
        spacing: 12

        Text {
            objectName: "heroTitle"
            Layout.fillWidth: true
            text: heroModel.title
            color: "white"
            font.pixelSize: Theme.LargeTitle2
            font.weight: Font.ExtraBold
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        Text {
            objectName: "heroSubtitle"
            Layout.fillWidth: true
            text: heroModel.subtitle
            color: Qt.rgba(1, 1, 1, 0.88)
            font.pixelSize: Theme.LargeFootnote
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }

        GlowButton {
            id: row
            objectName: "heroRow"
            radius: 14
            Layout.fillWidth: true
            implicitHeight: rowContent.implicitHeight + 24
            onClicked: heroModel.rowAction()

            Rectangle {
                color: Qt.rgba(1, 1, 1, 0.14)
                radius: 14
                border.width: 1
                border.color: Qt.rgba(1, 1, 1, 0.22)

                RowLayout {
                    id: rowContent
                    anchors.fill: parent
                    anchors.margins: 12
                    spacing: 12

                    Chip {
                        visible: heroModel.pickRow
                        size: 34
                        text: heroModel.chipText
                        color: Theme.chipColor(heroModel.chipColor)
                    }
                    IconChip {
                        objectName: "heroRowIcon"
                        visible: !heroModel.pickRow
                        size: 34
                        systemName: heroModel.rowIcon
                        color: Qt.rgba(1, 1, 1, 0.25)
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Caption2Text {
                            objectName: "heroRowSmall"
                            Layout.fillWidth: true
                            text: heroModel.smallText
                            color: Qt.rgba(1, 1, 1, 0.8)
                            font.weight: Font.DemiBold
                            elide: Text.ElideRight
                            textFormat: Text.PlainText
                        }
                        SubheadlineText {
                            objectName: "heroRowBig"
                            Layout.fillWidth: true
                            text: heroModel.bigText
                            color: "white"
                            font.weight: Font.Bold
                            horizontalAlignment: Text.AlignLeft
                            wrapMode: Text.Wrap
                            maximumLineCount: 3
                            elide: Text.ElideRight
                            textFormat: Text.PlainText
                        }
                    }
                    Symbol {
                        name: "chevron.right"
                        size: 12
                        font.weight: Font.Bold
                        color: Qt.rgba(1, 1, 1, 0.8)
                    }
                }
            }
        }

        HeroButton {
            objectName: "heroPrimary"
            Layout.topMargin: 2
            text: heroModel.primaryLabel
            symbol: heroModel.primaryIcon
            onClicked: heroModel.primaryAction()
        }
    }
}
