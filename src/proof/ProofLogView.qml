import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Brimlow.Kit
import Brimlow.Problems
import Brimlow.Proof

// Every logged proof, newest first, under the solved, proofs and streak counts. Rows ask
// for the detail through `openProof(id)`; the navigation around it belongs to the host.
Rectangle {
    id: log
    required property ProblemStore store
    property bool showBack: true
    signal openProof(string proofID)
    signal back()
    color: Theme.bg

    ProofLogModel {
        id: proofs
        store: log.store
    }

    component StatBox: Card {
        id: box
        property string value
        property string label
        property color valueColor
        padding: 10
        radius: 14
        Layout.preferredWidth: 1
        ColumnLayout {
            spacing: 2
            Text {
                Layout.fillWidth: true
                text: box.value
                color: box.valueColor
                font.pixelSize: Theme.Title2
                font.weight: Font.ExtraBold
                horizontalAlignment: Text.AlignHCenter
            }
            Caption2Text {
                Layout.fillWidth: true
                text: box.label
                color: Theme.muted
                font.weight: Font.DemiBold
                horizontalAlignment: Text.AlignHCenter
            }
        }
    }

    NavBar {
        id: nav
        anchors.top: parent.top
        width: parent.width
        z: 1
        title: "Proof log"
        showBack: log.showBack
        onBack: log.back()
    }

    ListView {
        id: list
        objectName: "proofList"
        anchors.fill: parent
        anchors.topMargin: nav.height
        clip: true
        spacing: 10
        model: proofs
        ScrollBar.vertical: ScrollBar {}
        // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
        header: ColumnLayout {
            width: list.width // qmllint disable unqualified
            spacing: 10
            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.topMargin: 16
                Layout.bottomMargin: 6
                spacing: 10
                StatBox { objectName: "solvedCount"; value: String(proofs.solvedCount); label: "Solved"; valueColor: Theme.good } // qmllint disable unqualified
                StatBox { objectName: "proofCount"; value: String(proofs.proofCount); label: "Proofs"; valueColor: Theme.accent } // qmllint disable unqualified
                StatBox { objectName: "streak"; value: String(proofs.streak); label: "Day streak"; valueColor: Theme.orange } // qmllint disable unqualified
            }
            Card {
                objectName: "emptyLog"
                visible: proofs.proofCount === 0 // qmllint disable unqualified
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                padding: 14
                radius: 14
                FootnoteText {
                    text: "Every problem you work shows up here with your proof."
                    color: Theme.muted
                    wrapMode: Text.Wrap
                }
            }
            // The list's spacing does not reach from the header to the first row: this
            // gives the column's 10 points below the statistics' own 6.
            Item {
                objectName: "headerEnd"
                Layout.fillWidth: true
                Layout.preferredHeight: 0
            }
        }
        // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
        footer: Item { width: list.width; height: 16 } // qmllint disable unqualified
        // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
        delegate: GlowButton {
            id: row
            objectName: "proofRow"
            required property string proofID
            required property string problemText
            required property string initials
            required property int sectionColor
            required property string dateLine
            required property bool solved
            x: 16
            width: list.width - 32 // qmllint disable unqualified
            implicitHeight: rowCard.implicitHeight
            radius: 14
            onClicked: log.openProof(proofID) // qmllint disable unqualified
            Card {
                id: rowCard
                padding: 12
                radius: 14
                RowLayout {
                    spacing: 12
                    Chip { text: row.initials; color: Theme.chipColor(row.sectionColor); size: 34 }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Text {
                            Layout.fillWidth: true
                            text: row.problemText
                            textFormat: Text.PlainText
                            color: Theme.text
                            font.pixelSize: Theme.LargeFootnote
                            font.weight: Font.Bold
                            maximumLineCount: 2
                            wrapMode: Text.Wrap
                            elide: Text.ElideRight
                        }
                        CaptionText {
                            objectName: "dateLine"
                            text: row.dateLine
                            color: Theme.muted
                        }
                    }
                    Badge { visible: row.solved; text: "Solved"; color: Theme.good }
                }
            }
        }
    }
}
