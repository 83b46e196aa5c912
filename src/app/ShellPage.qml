import QtQuick
import QtQuick.Layouts

// One page of the shell's tabs: built the first time its tab is shown, then kept.
Loader {
    id: page
    active: false
    readonly property bool current: StackLayout.isCurrentItem
    onCurrentChanged: if (current) active = true
    Component.onCompleted: if (current) active = true
}
