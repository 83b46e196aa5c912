import QtQuick
import QtQuick.Layouts
import Brimlow.Kit
import Brimlow.Goals

// Holds the problems tab's place until it exists. Same inputs and actions as the real tab:
// the shell connects the four signals.
Item {
    id: tab
    required property QtObject store
    required property QtObject lock
    signal openRoll()
    signal openProof()
    signal openSettings()
    signal openMessage()

    Rectangle { anchors.fill: parent; color: Theme.bg }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        TopBar {
            icon: "house.fill"
            title: "Steadfell"
            subtitle: "Zezid Or Arizi"
            StreakBadge { days: tab.store ? tab.store.streak : 0 }
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 14
            spacing: 22
            Card {
                padding: 14
                ColumnLayout {
                    spacing: 6
                    Text {
                        text: "Your problems"
                        color: Theme.text
                        font.pixelSize: 15
                        font.weight: Font.Bold
                    }
                    Text {
                        Layout.fillWidth: true
                        text: "Sections, today's pick and proof will live here."
                        color: Theme.muted
                        font.pixelSize: 13
                        wrapMode: Text.Wrap
                    }
                }
            }
            DailyMessageCard { onOpen: tab.openMessage() }
            RowLayout {
                spacing: 10
                SecondaryButton { text: "Roll"; symbol: "dice.fill"; onClicked: tab.openRoll() }
                SecondaryButton { text: "Proof"; symbol: "camera.fill"; onClicked: tab.openProof() }
                SecondaryButton { text: "Settings"; symbol: "person.crop.circle"; onClicked: tab.openSettings() }
            }
        }
        Item { Layout.fillHeight: true }
    }
}
