import QtQuick
import QtQuick.Layouts
import Brimlow.Kit
import Brimlow.Proof

// After a logged proof: unlocked (or worked), the encouragement, the next lock, the streak,
// the milestone replay, and "Done".
Item {
    id: party
    property bool active: false
    property ProofSheetModel model
    signal done()

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 22
        Item { Layout.fillHeight: true }
        PulsingLock {
            Layout.alignment: Qt.AlignHCenter
            systemName: party.model && party.model.unlockedApps ? "lock.open.fill" : "checkmark"
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 10
            Text {
                objectName: "celebrationTitle"
                Layout.fillWidth: true
                text: party.model && party.model.unlockedApps ? "UNLOCKED" : "PROBLEM WORKED"
                color: Theme.text
                font.pixelSize: Theme.LargeTitle
                font.weight: Font.Black
                horizontalAlignment: Text.AlignHCenter
            }
            Text {
                objectName: "celebrationMessage"
                visible: text !== ""
                Layout.fillWidth: true
                Layout.topMargin: 6
                Layout.bottomMargin: 6
                text: party.model ? party.model.message : ""
                textFormat: Text.PlainText
                color: Theme.text
                font.pixelSize: Theme.LargeTitle3
                font.weight: Font.Bold
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            SubheadlineText {
                objectName: "celebrationStatus"
                Layout.fillWidth: true
                text: party.model ? party.model.statusLine : ""
                color: Theme.muted
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            SymbolLabel {
                objectName: "celebrationStreak"
                visible: party.model && party.model.streak >= 1
                Layout.fillWidth: true
                Layout.topMargin: 6
                text: (party.model ? party.model.streak : 0) + " day streak"
                symbol: "flame.fill"
                color: Theme.orange
                fontSize: Theme.Subheadline
                fontWeight: Font.Bold
            }
            SecondaryButton {
                objectName: "milestoneButton"
                visible: party.model && party.model.milestone > 0
                Layout.topMargin: 8
                text: "Watch your " + (party.model ? party.model.milestone : 0) + "-day video"
                symbol: "play.circle.fill"
                textColor: Theme.accent
                onClicked: party.model.showMilestone = true
            }
        }
        Item { Layout.fillHeight: true }
        PrimaryButton {
            objectName: "doneButton"
            text: "Done"
            onClicked: party.done()
        }
    }

    Loader {
        anchors.fill: parent
        active: party.active
        sourceComponent: ConfettiView { enabled: false }
    }
}
