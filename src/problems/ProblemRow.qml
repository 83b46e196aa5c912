import QtQuick
import QtQuick.Layouts
import Brimlow.Kit

// One problem in a section's list: its status, its text (struck through once solved) and
// the badges Today, Plan and how often it was worked, stacked at the trailing edge.
Card {
    id: row
    property string text
    property bool solved: false
    property bool isToday: false
    property bool hasPlan: false
    property real timesWorked: 0

    padding: 12
    radius: 14

    RowLayout {
        spacing: 12

        Symbol {
            objectName: "statusSymbol"
            Layout.alignment: Qt.AlignTop
            name: row.solved ? "checkmark.circle.fill" : "circle"
            size: 18
            color: row.solved ? Theme.good : Theme.line
        }
        SubheadlineText {
            objectName: "problemText"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            text: row.text
            color: row.solved ? Theme.muted : Theme.text
            font.strikeout: row.solved
            wrapMode: Text.Wrap
            maximumLineCount: 4
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }
        ColumnLayout {
            Layout.alignment: Qt.AlignTop | Qt.AlignRight
            spacing: 4
            visible: row.isToday || row.hasPlan || row.timesWorked >= 1
            Badge {
                objectName: "todayBadge"
                Layout.alignment: Qt.AlignRight
                visible: row.isToday
                text: "Today"
                color: Theme.accent
            }
            Badge {
                objectName: "planBadge"
                Layout.alignment: Qt.AlignRight
                visible: row.hasPlan
                text: "Plan"
                color: Theme.good
            }
            Badge {
                objectName: "workedBadge"
                Layout.alignment: Qt.AlignRight
                visible: row.timesWorked >= 1
                text: row.timesWorked + "× worked"
                color: Theme.muted
            }
        }
    }
}
