import QtQuick
import Brimlow.Lock
import Brimlow.Kit

// The question the system would ask before an app may use Screen Time, as our own dialog:
// shown over the whole window while the lock manager's request is pending. Lay it over the
// root content with anchors.fill.
Item {
    id: root
    // LockManager.screenTimePrompt.
    required property DialogAuthorizationCenter prompt

    visible: root.prompt !== null && root.prompt.pending
    z: 1000

    Component.onCompleted: {
        if (root.prompt)
            root.prompt.attachDialog()
        root._makeWhenShown()
    }
    Component.onDestruction: if (root.prompt) root.prompt.detachDialog()

    // Its items are made when the question is first asked, not with the window; then kept.
    function _makeWhenShown() {
        if (visible)
            content.active = true
    }
    onVisibleChanged: _makeWhenShown()

    Loader {
        id: content
        anchors.fill: parent
        active: false
        // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
        sourceComponent: Item {
            Rectangle {
                anchors.fill: parent
                color: "#99000000"
                // Nothing underneath reacts while the question is open.
                TouchShield { modal: true }
            }

            Rectangle {
                id: card
                anchors.centerIn: parent
                width: 270
                height: body.implicitHeight + 44
                radius: 14
                color: "#2C2C2E"

                Column {
                    id: body
                    width: parent.width
                    topPadding: 20

                    Text {
                        width: parent.width
                        leftPadding: 16
                        rightPadding: 16
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        textFormat: Text.PlainText
                        color: "#FFFFFF"
                        font.pixelSize: Theme.Body
                        font.weight: Font.DemiBold
                        text: "“Steadfell” Would Like to Access Screen Time"
                    }
                    FootnoteText {
                        width: parent.width
                        topPadding: 4
                        bottomPadding: 20
                        leftPadding: 16
                        rightPadding: 16
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        textFormat: Text.PlainText
                        color: "#FFFFFF"
                        text: "Allowing “Steadfell” to use Screen Time lets it shield your apps and websites and keep apps from being deleted while you are locked."
                    }
                }

                Rectangle {
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 44
                    width: parent.width
                    height: 1
                    color: "#48484A"
                }
                Rectangle {
                    anchors.bottom: parent.bottom
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 1
                    height: 44
                    color: "#48484A"
                }

                Row {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 44

                    Text {
                        objectName: "dontAllowButton"
                        width: parent.width / 2
                        height: parent.height
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        textFormat: Text.PlainText
                        color: "#0A84FF"
                        font.pixelSize: Theme.Body
                        text: "Don't Allow"
                        TapHandler { onTapped: root.prompt.answer(false) } // qmllint disable unqualified
                    }
                    Text {
                        objectName: "allowButton"
                        width: parent.width / 2
                        height: parent.height
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        textFormat: Text.PlainText
                        color: "#0A84FF"
                        font.pixelSize: Theme.Body
                        font.weight: Font.DemiBold
                        text: "Allow"
                        TapHandler { onTapped: root.prompt.answer(true) } // qmllint disable unqualified
                    }
                }
            }
        }
    }
}
