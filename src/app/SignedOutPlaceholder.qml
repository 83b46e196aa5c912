import QtQuick
import Brimlow.Kit

// Holds the sign-in screen's place until it exists.
Item {
    required property QtObject auth
    required property QtObject lock

    Text {
        anchors.centerIn: parent
        text: "Steadfell"
        color: Theme.text
        font.pixelSize: 28
        font.weight: Font.Bold
    }
}
