import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Brimlow.Kit

// Base of every kit button. A press shrinks the look to 0.96 and lights a wash, a ripple, an
// aqua ring and a halo; `clicked` fires 0.4 s after an accepted tap, and taps during those
// 0.4 s are dropped. Give it a `text` (and a `symbol`) or put your own label inside: items
// declared inside become the label. (The text looks, PrimaryButton and the others, keep
// their label and lay items declared inside over it, e.g. a busy indicator.)
Item {
    id: root

    // The button's action. Fires 0.4 s after the tap, never twice for taps closer than that.
    signal clicked()

    property string text
    property string symbol
    property color textColor: Theme.text
    property real fontSize: Theme.Subheadline
    property int fontWeight: Font.Normal
    property real radius: 10                   // corner radius of the feedback shape
    property color glowColor: Theme.accent     // wash inside the label
    property color rippleColor: glowColor
    property real disabledOpacity: 1           // opacity of the look while disabled
    property alias background: control.background
    default property alias contentItem: control.contentItem
    property alias extras: extrasLayer.data    // items laid over the label
    property alias padding: control.padding
    property alias leftPadding: control.leftPadding
    property alias rightPadding: control.rightPadding
    property alias topPadding: control.topPadding
    property alias bottomPadding: control.bottomPadding
    readonly property alias pressed: control.pressed
    // From an accepted tap until `clicked` fires: a button whose action takes a while shows
    // its work from here, at the tap.
    readonly property alias waiting: gate.waiting
    // A button that deletes its own row: the list's DeleteGate, so one tap removes one row.
    property DeleteGate deleteGate: null

    // For a control that takes the touches itself (a swipe row): the press look follows
    // `held`, and tap() counts as a tap on this button.
    property bool held: false
    function tap() {
        if (deleteGate && !deleteGate.claim(root))
            return
        if (!gate.tap() && deleteGate)
            deleteGate.release()
    }

    // Feedback state, animated by the instructions of PressFeedback.
    property real light: 0
    property real ripple: 0
    property real rippleOpacity: 0
    readonly property bool _down: control.pressed || held

    implicitWidth: control.implicitWidth
    implicitHeight: control.implicitHeight
    Accessible.role: Accessible.Button
    Accessible.name: text

    PressGate {
        id: gate
        onTapsChanged: feedback.tapped()
        onTriggered: {
            const rowGate = root.deleteGate
            root.clicked()
            if (rowGate)
                rowGate.release()
        }
    }

    PressFeedback {
        id: feedback
        pressed: control.pressed || root.held
    }

    // The platform's ease-out curve.
    readonly property var _easeOut: [0.0, 0.0, 0.58, 1.0, 1.0, 1.0]
    NumberAnimation { id: lightAnim; target: root; property: "light"; easing.type: Easing.BezierSpline; easing.bezierCurve: root._easeOut }
    NumberAnimation { id: rippleAnim; target: root; property: "ripple"; easing.type: Easing.BezierSpline; easing.bezierCurve: root._easeOut }
    NumberAnimation { id: rippleFade; target: root; property: "rippleOpacity"; easing.type: Easing.BezierSpline; easing.bezierCurve: root._easeOut }

    function _animate(anim, to, ms) {
        anim.stop();
        anim.to = to;
        anim.duration = ms;
        anim.start();
    }

    Connections {
        target: feedback
        function onResetRipple() {
            rippleAnim.stop();
            rippleFade.stop();
            root.ripple = 0;
            root.rippleOpacity = 1;
        }
        function onAnimateRipple(to, ms) { root._animate(rippleAnim, to, ms) }
        function onAnimateLight(to, ms) { root._animate(lightAnim, to, ms) }
        function onFadeOut(ms) {
            root._animate(lightAnim, 0, ms);
            root._animate(rippleFade, 0, ms);
        }
    }

    T.AbstractButton {
        id: control
        anchors.fill: parent
        padding: 0
        focusPolicy: Qt.TabFocus
        text: root.text
        implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                                implicitContentWidth + leftPadding + rightPadding)
        implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                                 implicitContentHeight + topPadding + bottomPadding)
        onClicked: root.tap()
        opacity: root.enabled ? 1 : root.disabledOpacity

        // Press feedback: a spring-like settle (about 0.24 s response, a little overshoot).
        scale: root._down ? 0.96 : 1
        Behavior on scale { NumberAnimation { duration: 300; easing.type: Easing.OutBack; easing.overshoot: 1.4 } }
        property real ringFloor: root._down ? 0.6 : 0
        Behavior on ringFloor { NumberAnimation { duration: 300; easing.type: Easing.OutBack; easing.overshoot: 1.4 } }

        contentItem: SymbolLabel {
            text: root.text
            symbol: root.symbol
            color: root.textColor
            fontSize: root.fontSize
            fontWeight: root.fontWeight
        }

        Item {
            id: extrasLayer
            z: 1
            anchors.fill: parent
        }

        // Halo behind the look: the glow of the whole look where it has a background, else
        // of its ring. It widens with the light.
        SoftShadow {
            z: -2
            anchors.fill: parent
            anchors.margins: -margin
            margin: 24
            blur: Math.max(1, Math.round(14 * root.light))
            strokeWidth: control.background ? 0 : 2
            radius: root.radius
            color: Theme.aqua
            opacity: 0.55 * root.light
            visible: root.light > 0.001
        }

        PressOverlay {
            z: 2
            anchors.fill: parent
            radius: root.radius
            color: root.glowColor
            rippleColor: root.rippleColor
            light: root.light
            ripple: root.ripple
            rippleOpacity: root.rippleOpacity
        }

        Rectangle {
            z: 3
            anchors.fill: parent
            radius: root.radius
            color: "transparent"
            border.width: 2
            border.color: Theme.aqua
            opacity: Math.max(root.light, control.ringFloor)
            visible: opacity > 0.001
        }
    }
}
