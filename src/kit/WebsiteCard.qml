import QtQuick
import QtQuick.Layouts
import Brimlow.Kit

// A card that opens the product web site in the browser: a globe tile, the site's host name
// and a line asking to share the app. Draws nothing (and takes no space) when the site
// address in the configuration is not a valid https address. When no browser can open the
// site, an alert says so and gives the address to copy.
GlowButton {
    id: card
    objectName: "websiteCard"
    radius: 14
    visible: site.valid
    Layout.fillWidth: true
    implicitHeight: visible ? body.implicitHeight : 0
    onClicked: site.open()

    readonly property WebsiteLink site: WebsiteLink {
        id: site
        onOpenFailed: (address) => linkAlert.show(address)
    }
    extras: [LinkAlert { id: linkAlert }]

    Card {
        id: body
        padding: 12
        radius: 14
        RowLayout {
            spacing: 12
            Rectangle {
                implicitWidth: 40
                implicitHeight: 40
                radius: 12
                color: "black"
                border.width: 1
                border.color: Theme.line
                Symbol {
                    anchors.centerIn: parent
                    name: "globe"
                    size: 18
                    color: "white"
                    font.weight: Font.Bold
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                SubheadlineText {
                    objectName: "websiteHost"
                    Layout.fillWidth: true
                    text: site.host
                    textFormat: Text.PlainText
                    color: Theme.text
                    font.weight: Font.Bold
                    elide: Text.ElideRight
                }
                CaptionText {
                    Layout.fillWidth: true
                    text: "Our website · share the app with friends"
                    textFormat: Text.PlainText
                    color: Theme.muted
                    wrapMode: Text.Wrap
                }
            }
            Symbol {
                name: "arrow.up.right"
                size: 13
                color: Theme.muted
                font.weight: Font.Bold
            }
        }
    }
}
