import QtQuick
import QtQuick.Layouts
import Brimlow.Kit

// Holds the starter picker's place until it exists: skipping marks the user onboarded and
// closes the cover, as the picker will.
Item {
    id: cover
    required property QtObject store
    signal dismiss()

    Rectangle { anchors.fill: parent; color: Theme.bg }
    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 8
        Text {
            Layout.fillWidth: true
            text: "What are you dealing with?"
            color: Theme.text
            font.pixelSize: 28
            font.weight: Font.ExtraBold
            wrapMode: Text.Wrap
        }
        Text {
            Layout.fillWidth: true
            text: "The starter problems will be picked here."
            color: Theme.muted
            font.pixelSize: 15
            wrapMode: Text.Wrap
        }
        Item { Layout.fillHeight: true }
        SecondaryButton {
            text: "Skip"
            onClicked: {
                if (cover.store && typeof cover.store.markOnboarded === "function")
                    cover.store.markOnboarded()
                cover.dismiss()
            }
        }
    }
}
