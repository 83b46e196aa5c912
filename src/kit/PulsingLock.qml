import QtQuick
import Brimlow.Kit

// A gradient disc with a white symbol inside a ring that pulses outward for as long as it is
// shown. Takes 160 x 160 in layout; the ring and the glow reach beyond that.
Item {
    id: lock
    property string systemName: "lock.fill"
    property bool pulse: false

    implicitWidth: 160
    implicitHeight: 160

    Rectangle {
        id: ring
        anchors.centerIn: parent
        width: 160
        height: 160
        radius: 80
        color: "transparent"
        border.width: 2
        border.color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.4)
        scale: 0.85
    }

    SoftShadow {
        anchors.fill: disc
        anchors.margins: -margin
        margin: 50
        blur: 30
        radius: 58
        color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.6)
    }

    GradientRect {
        id: disc
        anchors.centerIn: parent
        width: 116
        height: 116
        radius: 58
    }

    Symbol {
        anchors.centerIn: parent
        name: lock.systemName
        size: 46
        color: "white"
    }

    // Each cycle the ring grows from small and opaque to large and invisible, then restarts.
    ParallelAnimation {
        running: lock.visible
        loops: Animation.Infinite
        NumberAnimation { target: ring; property: "scale"; from: 0.85; to: 1.3; duration: 1400; easing.type: Easing.BezierSpline; easing.bezierCurve: [0.0, 0.0, 0.58, 1.0, 1.0, 1.0] }
        NumberAnimation { target: ring; property: "opacity"; from: 1; to: 0; duration: 1400; easing.type: Easing.BezierSpline; easing.bezierCurve: [0.0, 0.0, 0.58, 1.0, 1.0, 1.0] }
        onStarted: lock.pulse = true
    }
}
