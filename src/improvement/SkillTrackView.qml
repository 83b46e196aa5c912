import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Brimlow.Kit
import Brimlow.Improvement

// One skill track: a safety note for self-defence, a level picker, and the track's skills
// of the chosen level with their done marks. Each row opens the skill.
Rectangle {
    id: page
    objectName: "skillTrackView"
    property ImprovementStore improvement: null
    property alias track: trackModel.track
    readonly property SkillTrackModel model: trackModel
    signal back()
    signal openSkill(string id)

    color: Theme.bg

    SkillTrackModel {
        id: trackModel
        store: page.improvement
    }

    NavBar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        z: 1
        title: trackModel.title
        showBack: true
        onBack: page.back()
    }

    Flickable {
        id: flick
        anchors.fill: parent
        anchors.topMargin: bar.height
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            x: 16
            y: 16
            width: flick.width - 32
            spacing: 16

            Card {
                objectName: "safetyCard"
                visible: trackModel.isDefense
                padding: 14
                radius: 14
                RowLayout {
                    spacing: 10
                    Symbol {
                        Layout.alignment: Qt.AlignTop
                        name: "exclamationmark.shield.fill"
                        color: Theme.warn
                        size: 13
                    }
                    FootnoteText {
                        Layout.fillWidth: true
                        text: "Self-defense is about getting away safely, not winning a fight. Avoid \u2192 talk it down \u2192 escape \u2192 get help (112). Practice slowly with a friend, and take a real class (boxing, krav maga, judo, BJJ) to learn it properly."
                        textFormat: Text.PlainText
                        color: Theme.text
                        wrapMode: Text.Wrap
                    }
                }
            }

            Rectangle {
                objectName: "levelPicker"
                Layout.fillWidth: true
                implicitHeight: levelRow.implicitHeight + 8
                radius: 14
                color: Theme.card
                border.width: 1
                border.color: Theme.line
                RowLayout {
                    id: levelRow
                    anchors.fill: parent
                    anchors.margins: 4
                    spacing: 4
                    Repeater {
                        model: trackModel.levels
                        // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
                        GlowButton {
                            id: levelButton
                            required property var modelData
                            required property int index
                            readonly property bool selected: trackModel.level === index // qmllint disable unqualified
                            objectName: "level" + index
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            implicitHeight: 38
                            radius: 10
                            onClicked: trackModel.pickLevel(index) // qmllint disable unqualified
                            Rectangle {
                                radius: 10
                                color: levelButton.selected ? levelButton.modelData.color : "transparent"
                                Behavior on color { ColorAnimation { duration: 200; easing.type: Easing.InOutQuad } }
                                Text {
                                    anchors.centerIn: parent
                                    text: levelButton.modelData.title
                                    textFormat: Text.PlainText
                                    color: levelButton.selected ? "white" : Theme.muted
                                    font.pixelSize: Theme.LargeFootnote
                                    font.weight: Font.Bold
                                    Behavior on color { ColorAnimation { duration: 200; easing.type: Easing.InOutQuad } }
                                }
                            }
                        }
                    }
                }
            }

            Repeater {
                model: trackModel
                // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
                GlowButton {
                    id: row
                    required property string skillId
                    required property string title
                    required property string why
                    required property bool done
                    objectName: "skillRow"
                    Layout.fillWidth: true
                    radius: 14
                    implicitHeight: rowCard.implicitHeight
                    onClicked: page.openSkill(row.skillId) // qmllint disable unqualified
                    Card {
                        id: rowCard
                        padding: 12
                        radius: 14
                        RowLayout {
                            spacing: 12
                            Symbol {
                                objectName: "rowMark"
                                name: row.done ? "checkmark.circle.fill" : "circle"
                                color: row.done ? Theme.good : Theme.line
                                size: 22
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                SubheadlineText {
                                    objectName: "rowTitle"
                                    Layout.fillWidth: true
                                    text: row.title
                                    textFormat: Text.PlainText
                                    color: Theme.text
                                    font.weight: Font.Bold
                                    wrapMode: Text.Wrap
                                }
                                CaptionText {
                                    Layout.fillWidth: true
                                    text: row.why
                                    textFormat: Text.PlainText
                                    color: Theme.muted
                                    wrapMode: Text.Wrap
                                    maximumLineCount: 2
                                    elide: Text.ElideRight
                                }
                            }
                            Symbol {
                                name: "chevron.right"
                                color: Theme.muted
                                size: 12
                                font.weight: Font.Bold
                            }
                        }
                    }
                }
            }
        }
    }
}
