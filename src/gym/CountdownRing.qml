import QtQuick
import QtQuick.Shapes
import Brimlow.Kit

// A countdown ring: a track in the card colour and the gradient arc from twelve o'clock,
// clockwise, as far as `progress` (0 to 1).
Item {
    id: ring
    property real lineWidth: 6
    property real progress: 0
    readonly property real r: Math.min(width, height) / 2 - lineWidth / 2

    Rectangle {
        anchors.centerIn: parent
        width: ring.r * 2 + ring.lineWidth
        height: width
        radius: width / 2
        color: "transparent"
        border.width: ring.lineWidth
        border.color: Theme.card
    }
    Shape {
        anchors.fill: parent
        visible: ring.progress > 0
        ShapePath {
            strokeWidth: ring.lineWidth
            capStyle: ShapePath.RoundCap
            fillColor: "transparent"
            strokeColor: Theme.accent
            PathAngleArc {
                centerX: ring.width / 2
                centerY: ring.height / 2
                radiusX: ring.r
                radiusY: ring.r
                startAngle: -90
                sweepAngle: 360 * Math.min(Math.max(ring.progress, 0), 1)
            }
        }
    }
}
