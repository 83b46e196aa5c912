import QtQuick
import Qt5Compat.GraphicalEffects
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Brimlow.Kit
import Brimlow.Problems
import Brimlow.Proof

// One logged proof: problem, section, date, solved mark, note, photos and videos. An
// unknown id leaves the page empty.
Rectangle {
    id: detail
    required property ProblemStore store
    required property string proofID
    signal back()
    color: Theme.bg

    ProofDetailModel {
        id: proof
        store: detail.store
        proofID: detail.proofID
    }

    NavBar {
        id: nav
        anchors.top: parent.top
        width: parent.width
        z: 1
        title: "Proof"
        showBack: true
        onBack: detail.back()
    }

    Flickable {
        id: flick
        anchors.fill: parent
        anchors.topMargin: nav.height
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            visible: proof.found
            x: 16
            y: 16
            width: flick.width - 32
            spacing: 16

            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                Chip { text: proof.initials; color: Theme.chipColor(proof.sectionColor); size: 34 }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    CaptionText {
                        Layout.fillWidth: true
                        text: proof.sectionName
                        textFormat: Text.PlainText
                        color: Theme.muted
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                    }
                    Text {
                        objectName: "detailProblem"
                        Layout.fillWidth: true
                        text: proof.problemText
                        textFormat: Text.PlainText
                        color: Theme.text
                        font.pixelSize: Theme.Headline
                        font.weight: Font.ExtraBold
                        wrapMode: Text.Wrap
                        maximumLineCount: 6
                        elide: Text.ElideRight
                    }
                }
            }
            RowLayout {
                spacing: 8
                Badge { text: proof.dateText; color: Theme.muted }
                Badge { visible: proof.solved; text: "Solved"; color: Theme.good }
            }
            Card {
                objectName: "noteCard"
                visible: proof.note !== ""
                padding: 14
                radius: 14
                SubheadlineText {
                    text: proof.note
                    textFormat: Text.PlainText
                    color: Theme.text
                    wrapMode: Text.Wrap
                }
            }
            Repeater {
                model: proof.items
                Loader {
                    id: slot
                    required property var modelData
                    Layout.fillWidth: true
                    sourceComponent: modelData.kind === "video" ? videoItem
                                   : modelData.kind === "photo" ? photoItem : missingItem
                    // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
                    Component {
                        id: videoItem
                        ProofVideo { source: slot.modelData.url } // qmllint disable unqualified
                    }
                    // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
                    Component {
                        id: photoItem
                        Item {
                            implicitHeight: photo.height
                            Image {
                                id: photo
                                width: parent.width
                                height: implicitWidth > 0 ? width * implicitHeight / implicitWidth : 0
                                fillMode: Image.PreserveAspectFit
                                autoTransform: true
                                asynchronous: false
                                sourceSize.width: 1200
                                source: slot.modelData.url // qmllint disable unqualified
                                layer.enabled: true
                                // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
                                layer.effect: OpacityMask { maskSource: Rectangle { width: photo.width; height: photo.height; radius: 14 } } // qmllint disable unqualified
                            }
                        }
                    }
                    // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
                    Component {
                        id: missingItem
                        Card {
                            objectName: "missingFile"
                            padding: 14
                            radius: 14
                            RowLayout {
                                spacing: 6
                                Symbol { Layout.alignment: Qt.AlignTop; name: "exclamationmark.triangle"; size: 12; color: Theme.muted }
                                CaptionText {
                                    Layout.fillWidth: true
                                    text: slot.modelData.text // qmllint disable unqualified
                                    color: Theme.muted
                                    wrapMode: Text.Wrap
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
