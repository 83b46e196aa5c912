import QtQuick
import QtQuick.Layouts
import Brimlow.Kit
import Brimlow.Profile

// "Daily lock": when the lock starts, whether it holds right now, and which lock is in force.
ColumnLayout {
    id: block
    required property ProfileModel model
    readonly property bool locked: block.model.isLocked
    readonly property bool fullLock: block.model.fullLock
    spacing: 10
    Layout.fillWidth: true

    SectionLabel { text: "Daily lock" }

    Card {
        padding: 14
        radius: 14
        RowLayout {
            spacing: 12
            IconChip {
                objectName: "lockChip"
                size: 34
                systemName: block.locked ? "lock.fill" : "clock.fill"
                color: block.locked ? Theme.bad : Theme.accent2
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                SubheadlineText {
                    objectName: "lockTitle"
                    Layout.fillWidth: true
                    text: block.model.lockTitle
                    textFormat: Text.PlainText
                    color: Theme.text
                    font.weight: Font.Bold
                    wrapMode: Text.Wrap
                }
                CaptionText {
                    objectName: "lockStatus"
                    Layout.fillWidth: true
                    text: block.model.lockStatus
                    textFormat: Text.PlainText
                    color: block.locked ? Theme.warn : Theme.muted
                    wrapMode: Text.Wrap
                }
            }
            Badge {
                objectName: "lockBadge"
                text: block.fullLock ? "Full lock" : "Free mode"
                color: block.fullLock ? Theme.good : Theme.accent
            }
        }
    }
}
