import QtQuick
import QtQuick.Layouts
import Brimlow.Kit
import Brimlow.Platform
import Brimlow.Problems

// The spinning reel and, once it lands, today's problem with its tips and the way out.
// Rolling shows no control at all: the spin always runs to its landing.
ColumnLayout {
    id: screen
    required property RollFlowModel flow
    required property LockState lock
    signal close()
    spacing: 18

    readonly property bool isLanded: flow?.phase === RollFlowModel.Landed
    // 0 while rolling, 1 landed, moved by a spring-like curve (small overshoot).
    property real landing: isLanded ? 1 : 0
    Behavior on landing { NumberAnimation { duration: 500; easing.type: Easing.OutBack; easing.overshoot: 1.2 } }
    // Comes in with the landing: fades in while rising from below.
    property real appear: isLanded ? 1 : 0
    Behavior on appear { NumberAnimation { duration: 500; easing.type: Easing.OutBack; easing.overshoot: 1.0 } }

    Item { Layout.fillHeight: true; Layout.minimumHeight: 8 }
    FootnoteText {
        objectName: "rollerHeader"
        Layout.fillWidth: true
        text: screen.flow?.rollerHeader ?? ""
        color: screen.isLanded ? Theme.accent : Theme.muted
        font.weight: Font.ExtraBold
        font.letterSpacing: 2.5
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        textFormat: Text.PlainText
    }
    RollReelCard {
        objectName: "reelCard"
        Layout.fillWidth: true
        Layout.preferredHeight: implicitHeight
        flow: screen.flow
        landed: screen.landing
    }
    ProblemTipsCard {
        objectName: "tipsCard"
        visible: screen.isLanded && (screen.flow?.reelLength ?? 0) > 0
        compact: true
        text: screen.flow?.landedText ?? ""
        opacity: Math.min(1, Math.max(0, screen.appear))
        transform: Translate { y: (1 - screen.appear) * 160 }
    }
    Item { Layout.fillHeight: true; Layout.minimumHeight: 8 }
    ColumnLayout {
        Layout.fillWidth: true
        visible: screen.isLanded
        spacing: 8
        opacity: Math.min(1, Math.max(0, screen.appear))
        transform: Translate { y: (1 - screen.appear) * 160 }

        PrimaryButton {
            objectName: "workIt"
            text: "Let's work it"
            symbol: "bolt.fill"
            onClicked: screen.close()
        }
        CaptionText {
            objectName: "landedCaption"
            Layout.fillWidth: true
            text: screen.lock && screen.lock.isLocked
                  ? "Come back with a photo or video as proof to unlock your apps."
                  : "Come back with a photo or video as proof when you're done."
            color: Theme.muted
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
    }
}
