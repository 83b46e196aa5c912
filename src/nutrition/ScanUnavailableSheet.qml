import QtQuick
import QtQuick.Layouts
import Brimlow.Kit
import Brimlow.Nutrition

// Stands in for the food-scan sheet where this build has no scanner.
Sheet {
    id: sheet
    objectName: "scanUnavailableSheet"
    property string mode
    property TrackerStore tracker
    readonly property bool forLabel: mode === "label"
    detents: ["medium"]

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        NavBar {
            Layout.fillWidth: true
            title: sheet.forLabel ? "Scan label" : "Photo of food"
            BarButton {
                objectName: "scanUnavailableClose"
                text: "Close"
                confirm: true
                onClicked: sheet.close()
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.margins: 24
            spacing: 12
            Symbol {
                Layout.alignment: Qt.AlignHCenter
                name: sheet.forLabel ? "doc.text.viewfinder" : "camera.fill"
                size: 36
                color: Theme.muted
            }
            Text {
                objectName: "scanUnavailableText"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: "Food scanning is not built yet. Pick the food from the list or add it with Custom."
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.text
                font.pixelSize: 15
            }
        }
        Item { Layout.fillHeight: true }
    }
}
