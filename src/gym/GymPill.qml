import QtQuick
import Brimlow.Kit

// A small capsule on a gradient header: a symbol and a text in white.
Rectangle {
    id: pill
    property string symbol
    property string text
    implicitWidth: label.implicitWidth + 20
    implicitHeight: label.implicitHeight + 12
    width: Math.min(implicitWidth, parent ? parent.width : implicitWidth)
    radius: height / 2
    color: Qt.rgba(1, 1, 1, 0.18)
    SymbolLabel {
        id: label
        anchors.centerIn: parent
        text: pill.text
        symbol: pill.symbol
        color: "white"
        fontSize: Theme.Caption
        fontWeight: Font.DemiBold
    }
}
