import QtQuick
import QtQuick.Shapes
import Brimlow.Kit

// A circular gauge: a track, an arc filled to `progress` (clamped to 0...1, one lap at
// most) from the top clockwise, and a value over a caption in the middle.
Item {
    id: ring
    property real progress: 0
    property color color: Theme.accent
    property string value
    property string label
    property real size: 104

    implicitWidth: size
    implicitHeight: size

    // Eases toward the new progress over 0.6 s.
    property real _shown: Math.min(1, Math.max(0, progress))
    Behavior on _shown { NumberAnimation { duration: 600; easing.type: Easing.OutCubic } }

    readonly property real _line: 12
    readonly property real _r: (size - _line) / 2

    Shape {
        anchors.fill: parent
        layer.enabled: true
        layer.samples: 4
        ShapePath {
            strokeColor: Theme.card2
            strokeWidth: ring._line
            fillColor: "transparent"
            capStyle: ShapePath.FlatCap
            PathAngleArc {
                centerX: ring.size / 2; centerY: ring.size / 2
                radiusX: ring._r; radiusY: ring._r
                startAngle: 0; sweepAngle: 360
            }
        }
    }
    Shape {
        objectName: "ringArc"
        anchors.fill: parent
        layer.enabled: true
        layer.samples: 4
        visible: ring._shown > 0.0005
        ShapePath {
            strokeColor: ring.color
            strokeWidth: ring._line
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: ring.size / 2; centerY: ring.size / 2
                radiusX: ring._r; radiusY: ring._r
                startAngle: -90; sweepAngle: 360 * ring._shown
            }
        }
    }
    Column {
        anchors.centerIn: parent
        width: ring.size - 28
        spacing: 0
        Text {
            objectName: "ringValue"
            width: parent.width
            height: Math.ceil(ring.size * 0.17 * 1.25)
            text: ring.value
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: Theme.text
            font.pixelSize: Math.round(ring.size * 0.17)
            font.weight: Font.Black
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: Math.round(ring.size * 0.17 * 0.6)
            maximumLineCount: 1
        }
        Caption2Text {
            objectName: "ringLabel"
            width: parent.width
            text: ring.label
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            color: Theme.muted
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 8
            maximumLineCount: 1
            font.weight: Font.DemiBold
        }
    }
}
