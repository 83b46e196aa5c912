import QtQuick
import QtQuick.Layouts
import Brimlow.Kit

// One section in the problems tab's list: its chip, its name (with the "Today" badge when it
// holds today's pick) and its open and solved counts.
Card {
    id: row
    property string name
    property string initials
    property real colorIndex: 0
    property string countsText
    property bool isToday: false

    padding: 12
    radius: 14

    RowLayout {
        spacing: 12

        Chip {
            size: 34
            text: row.initials
            color: Theme.chipColor(row.colorIndex)
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            // The name, and the badge right after it; the name elides only when both do not fit.
            Item {
                id: nameRow
                Layout.fillWidth: true
                implicitHeight: Math.max(nameText.implicitHeight, badge.implicitHeight)
                SubheadlineText {
                    id: nameText
                    objectName: "sectionName"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.max(0, Math.min(implicitWidth, nameRow.width - (badge.active ? badge.implicitWidth + 6 : 0)))
                    text: row.name
                    color: Theme.text
                    font.weight: Font.Bold
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                }
                // Made only on today's section: hidden on every other row, its text was laid
                // out (and its size's font made) for each.
                Loader {
                    id: badge
                    x: nameText.width + 6
                    anchors.verticalCenter: parent.verticalCenter
                    active: row.isToday
                    visible: active
                    sourceComponent: Badge {
                        objectName: "todayBadge"
                        text: "Today"
                        color: Theme.accent
                    }
                }
            }
            CaptionText {
                objectName: "sectionCounts"
                text: row.countsText
                color: Theme.muted
                textFormat: Text.PlainText
            }
        }
        Symbol {
            name: "chevron.right"
            size: 13
            font.weight: Font.Bold
            color: Theme.muted
        }
    }
}
