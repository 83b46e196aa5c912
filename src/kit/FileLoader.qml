import QtQuick

// Makes its item from a file while `wanted` holds, with the initial `properties` as they are
// then, and lets the item go when it no longer does: the file, and what it imports, compile
// only when first wanted, and each time it is wanted again the item is made afresh. Give
// `file` resolved against the caller's own file (Qt.resolvedUrl). `properties` may be a
// function that gives them, called only then: a binding of what `wanted` follows too may not
// have been brought up to date yet when `wanted` changes.
Loader {
    property bool wanted: false
    property url file
    property var properties: ({})

    // Followed from completion on: while the item is being made, `wanted` may change before
    // `file` and `properties` have their values.
    Component.onCompleted: {
        wantedChanged.connect(follow)
        follow()
    }

    function follow() {
        if (!wanted)
            source = ""
        else if (!item)
            // properties may hold a function: QML 6.4 has no function-typed property.
            setSource(file, typeof properties === "function" ? properties() : properties) // qmllint disable type
    }
}
