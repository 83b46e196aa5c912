import QtQuick
import Brimlow.Kit

// The navigation bar of a pushed screen or a sheet: an inline title centred over the bar,
// a back button or leading items on the left, trailing items on the right, on the bar colour
// with a hairline along the bottom. The bar takes every touch on it, so nothing under it is
// tapped through it.
//
// Properties
//   title: the inline title (shown as plain text, cut with "…" when it does not fit).
//   showBack: show the back button (a chevron and `backText`); default false.
//   backText: the back button's text; default "Back".
//   backName, titleName: object names of the back button and the title ("backButton",
//            "navTitle" by default).
//   leading: items at the leading edge, after the back button (e.g. a BarButton "Cancel").
//   trailing (default): items at the trailing edge (e.g. a BarButton "Done", a menu button).
// Signals
//   back(): the back button was tapped (after the kit's press delay).
Rectangle {
    id: bar
    property string title
    property bool showBack: false
    property string backText: "Back"
    property string backName: "backButton"
    property string titleName: "navTitle"
    property alias leading: leadingRow.data
    default property alias trailing: trailingRow.data
    signal back()

    implicitWidth: 390
    implicitHeight: 44
    color: Theme.navBarBackground

    TouchShield {}

    Row {
        id: leadingRow
        anchors.left: parent.left
        anchors.leftMargin: bar.showBack ? 4 : 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        DefaultButton {
            objectName: bar.backName
            visible: bar.showBack
            anchors.verticalCenter: parent.verticalCenter
            symbol: "chevron.left"
            text: bar.backText
            fontSize: Theme.Body
            onClicked: bar.back()
        }
    }
    Row {
        id: trailingRow
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12
        layoutDirection: Qt.RightToLeft
    }
    Text {
        objectName: bar.titleName
        // Centred on the bar, kept clear of the items on both sides.
        readonly property real side: Math.max(leadingRow.x + leadingRow.width, bar.width - trailingRow.x) + 8
        anchors.centerIn: parent
        width: Math.min(implicitWidth, Math.max(0, bar.width - 2 * side))
        text: bar.title
        textFormat: Text.PlainText
        elide: Text.ElideRight
        maximumLineCount: 1
        color: Theme.navBarTitle
        font.pixelSize: Theme.Body
        font.weight: Font.DemiBold
    }
    Rectangle {
        objectName: "navHairline"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Theme.navBarShadow
    }
}
