import QtQuick
import QtQuick.Layouts
import Brimlow.Kit
import Brimlow.Platform
import Brimlow.Problems

// The locked-apps introduction: the flow opens here on its own when the day is unpaid.
ColumnLayout {
    id: screen
    required property RollFlowModel flow
    required property LockState lock
    signal close()
    spacing: 24

    Item { Layout.fillHeight: true }
    PulsingLock { Layout.alignment: Qt.AlignHCenter; systemName: "lock.fill" }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 10
        Text {
            Layout.fillWidth: true
            text: "YOUR APPS ARE LOCKED"
            color: Theme.text
            font.pixelSize: Theme.Title
            font.weight: Font.Black
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        SubheadlineText {
            objectName: "introBody"
            Layout.fillWidth: true
            text: "It's past " + (screen.lock ? screen.lock.lockTimeText : "")
                  + ". TikTok, Snap, games, all of it. Take today's challenge: roll a problem, work it, show proof. Then everything unlocks."
            color: Theme.muted
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
    }
    Item { Layout.fillHeight: true }
    PrimaryButton {
        objectName: "takeChallenge"
        text: "Take the challenge"
        symbol: "dice.fill"
        onClicked: screen.flow.takeChallenge()
    }
    DefaultButton {
        objectName: "notNow"
        Layout.alignment: Qt.AlignHCenter
        text: "Not now (apps stay locked)"
        textColor: Theme.muted
        fontSize: Theme.Footnote
        fontWeight: Font.DemiBold
        onClicked: screen.close()
    }
}
