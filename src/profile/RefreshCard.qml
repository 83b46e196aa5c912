import QtQuick
import QtQuick.Layouts
import QtQuick.Shapes
import Brimlow.Kit
import Brimlow.Profile

// How many days are left before the signing profile runs out, as a number in a ring, with
// the reminder to refresh the app. Absent (no card, no gap) when no expiry date is known.
// The host calls refresh() whenever it redraws.
Card {
    id: card
    objectName: "refreshCard"
    padding: 14
    radius: 14
    visible: model.known

    readonly property RefreshModel model: RefreshModel { id: refreshModel }
    function refresh() { refreshModel.refresh() }

    RowLayout {
        spacing: 14

        Item {
            id: ring
            implicitWidth: 58
            implicitHeight: 58
            readonly property real lineWidth: 6
            readonly property real r: (width - lineWidth) / 2

            Shape {
                anchors.fill: parent
                ShapePath {
                    strokeColor: Theme.card2
                    strokeWidth: ring.lineWidth
                    fillColor: "transparent"
                    PathAngleArc {
                        centerX: ring.width / 2
                        centerY: ring.height / 2
                        radiusX: ring.r
                        radiusY: ring.r
                        startAngle: 0
                        sweepAngle: 360
                    }
                }
            }
            Shape {
                objectName: "refreshArc"
                anchors.fill: parent
                visible: refreshModel.fraction > 0
                ShapePath {
                    strokeColor: refreshModel.accent
                    strokeWidth: ring.lineWidth
                    fillColor: "transparent"
                    capStyle: ShapePath.RoundCap
                    // From the top, clockwise.
                    PathAngleArc {
                        centerX: ring.width / 2
                        centerY: ring.height / 2
                        radiusX: ring.r
                        radiusY: ring.r
                        startAngle: -90
                        sweepAngle: 360 * refreshModel.fraction
                    }
                }
            }
            Text {
                objectName: "refreshDays"
                anchors.centerIn: parent
                text: String(refreshModel.days)
                textFormat: Text.PlainText
                color: Theme.text
                font.pixelSize: Theme.Title3
                font.weight: Font.Black
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 3
            Text {
                objectName: "refreshTitle"
                Layout.fillWidth: true
                text: refreshModel.title
                textFormat: Text.PlainText
                color: Theme.text
                font.pixelSize: Theme.Callout
                font.weight: Font.ExtraBold
                wrapMode: Text.Wrap
            }
            CaptionText {
                Layout.fillWidth: true
                text: "Plug your iPhone into your PC to refresh it and get the newest version."
                textFormat: Text.PlainText
                color: Theme.muted
                wrapMode: Text.Wrap
            }
        }
    }
}
