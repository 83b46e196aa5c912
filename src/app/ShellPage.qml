import QtQuick

// One page of the shell's tabs: built the first time its tab is shown, then kept. A page given
// as `pageSource` (a file, with `pageProperties` as its initial properties) is also compiled
// only then, so what it imports does not load at start-up. `pageProperties` may be a function
// that gives them, called only then.
// The tab view says which page is current: Qt 6.4 loses StackLayout's attached object
// (isCurrentItem) when the page goes, so each shell built, one a sign-in, left four behind.
Loader {
    id: page
    active: false
    property url pageSource
    property var pageProperties: ({})
    property bool current: false
    onCurrentChanged: if (current) open()
    Component.onCompleted: if (current) open()

    function open() {
        active = true
        if (String(pageSource) !== "" && !item)
            // pageProperties may hold a function: QML 6.4 has no function-typed property.
            setSource(pageSource, typeof pageProperties === "function" ? pageProperties() : pageProperties) // qmllint disable type
    }
}
