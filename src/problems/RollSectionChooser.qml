import QtQuick
import QtQuick.Layouts
import Brimlow.Kit
import Brimlow.Problems

// Roll from one section: every section with its open count; empty ones cannot roll.
ColumnLayout {
    id: screen
    required property RollFlowModel flow
    signal close()
    spacing: 14

    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        RollRoundButton { objectName: "backButton"; systemName: "chevron.left"; onClicked: screen.flow.back() }
        Text {
            Layout.fillWidth: true
            text: "Roll Selection"
            color: Theme.text
            font.pixelSize: Theme.SmallTitle
            font.weight: Font.ExtraBold
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        RollRoundButton { objectName: "closeButton"; systemName: "xmark"; onClicked: screen.close() }
    }
    Text {
        Layout.fillWidth: true
        text: "Pick the section to roll from."
        color: Theme.muted
        font.pixelSize: Theme.LargeFootnote
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
    }
    Flickable {
        id: scroller
        Layout.fillWidth: true
        Layout.fillHeight: true
        contentWidth: width
        contentHeight: rows.implicitHeight + 8
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: rows
            y: 4
            width: scroller.width
            spacing: 10

            Repeater {
                model: screen.flow?.sections ?? null

                // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
                GlowButton {
                    id: row
                    required property string sectionId
                    required property string name
                    required property string initials
                    required property real colorIndex
                    required property int openCount
                    required property string openText
                    objectName: "section-" + name
                    Layout.fillWidth: true
                    radius: 14
                    disabledOpacity: 0.4
                    enabled: openCount > 0
                    onClicked: screen.flow.rollSection(sectionId) // qmllint disable unqualified

                    Card {
                        padding: 12
                        radius: 14
                        RowLayout {
                            spacing: 12
                            Chip { text: row.initials; color: Theme.chipColor(row.colorIndex); size: 34 }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                SubheadlineText {
                                    Layout.fillWidth: true
                                    text: row.name
                                    color: Theme.text
                                    font.weight: Font.Bold
                                    wrapMode: Text.Wrap
                                    maximumLineCount: 2
                                    elide: Text.ElideRight
                                    textFormat: Text.PlainText
                                }
                                CaptionText {
                                    Layout.fillWidth: true
                                    text: row.openText
                                    color: Theme.muted
                                    textFormat: Text.PlainText
                                }
                            }
                            Symbol { name: "dice.fill"; color: Theme.accent }
                        }
                    }
                }
            }
        }
    }
}
