import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Brimlow.Kit
import Brimlow.Improvement

// One skill in full: level and track, title and why on the gradient, the numbered steps,
// the challenge (or practice task), and the button that marks it done or takes the mark
// back. An id that no skill has leaves the page empty under its title.
Rectangle {
    id: page
    objectName: "skillDetailView"
    property ImprovementStore improvement: null
    property alias skillID: detail.skillID
    readonly property SkillDetailModel model: detail
    signal back()

    color: Theme.bg

    SkillDetailModel {
        id: detail
        store: page.improvement
    }

    NavBar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        z: 1
        title: "Skill"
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
        visible: detail.found
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            x: 16
            y: 16
            width: flick.width - 32
            spacing: 16

            GradientRect {
                objectName: "skillHeader"
                Layout.fillWidth: true
                implicitHeight: header.implicitHeight + 32
                radius: 20
                ColumnLayout {
                    id: header
                    x: 16
                    y: 16
                    width: parent.width - 32
                    spacing: 8
                    RowLayout {
                        spacing: 8
                        Badge { text: detail.levelTitle; color: "white" }
                        Badge { text: detail.trackTitle; color: "white" }
                    }
                    Text {
                        objectName: "skillTitle"
                        Layout.fillWidth: true
                        text: detail.title
                        textFormat: Text.PlainText
                        color: "white"
                        font.pixelSize: Theme.SmallTitle
                        font.weight: Font.ExtraBold
                        wrapMode: Text.Wrap
                    }
                    Text {
                        Layout.fillWidth: true
                        text: detail.why
                        textFormat: Text.PlainText
                        color: Qt.rgba(1, 1, 1, 0.9)
                        font.pixelSize: Theme.LargeFootnote
                        wrapMode: Text.Wrap
                    }
                }
            }

            Card {
                objectName: "howToCard"
                padding: 14
                radius: 14
                ColumnLayout {
                    spacing: 10
                    SectionLabel { text: "How to do it" }
                    Repeater {
                        model: detail.steps
                        // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
                        RowLayout {
                            id: step
                            required property string modelData
                            required property int index
                            Layout.fillWidth: true
                            spacing: 10
                            Rectangle {
                                Layout.alignment: Qt.AlignTop
                                implicitWidth: 22
                                implicitHeight: 22
                                radius: 11
                                color: detail.trackColor // qmllint disable unqualified
                                CaptionText {
                                    objectName: "stepNumber"
                                    anchors.centerIn: parent
                                    text: String(step.index + 1)
                                    textFormat: Text.PlainText
                                    color: "white"
                                    font.weight: Font.ExtraBold
                                }
                            }
                            Text {
                                Layout.fillWidth: true
                                text: step.modelData
                                textFormat: Text.PlainText
                                color: Theme.text
                                font.pixelSize: Theme.LargeFootnote
                                wrapMode: Text.Wrap
                            }
                        }
                    }
                }
            }

            Card {
                objectName: "challengeCard"
                padding: 14
                radius: 14
                ColumnLayout {
                    spacing: 6
                    SymbolLabel {
                        objectName: "challengeTitle"
                        text: detail.actionTitle
                        symbol: "flag.checkered"
                        color: Theme.warn
                        fontSize: Theme.Caption
                        fontWeight: Font.ExtraBold
                        alignment: Qt.AlignLeft
                    }
                    Text {
                        Layout.fillWidth: true
                        text: detail.action
                        textFormat: Text.PlainText
                        color: Theme.text
                        font.pixelSize: Theme.Callout
                        font.weight: Font.Bold
                        wrapMode: Text.Wrap
                    }
                }
            }

            PrimaryButton {
                objectName: "doneButton"
                text: detail.buttonText
                symbol: detail.buttonSymbol
                onClicked: detail.toggle()
            }

            Caption2Text {
                objectName: "defenseNote"
                Layout.fillWidth: true
                visible: detail.isDefense
                text: "Practice slowly and gently with a partner. Never use these to start a fight. The goal is always to get away."
                textFormat: Text.PlainText
                color: Theme.muted
                wrapMode: Text.Wrap
            }
        }
    }
}
