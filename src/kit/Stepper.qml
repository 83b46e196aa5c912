import QtQuick
import Brimlow.Kit

// A − / value / + control. The buttons act at once (no press delay), repeat while held, and
// grey out at the ends of the range. The stepper does not change `value` itself: it tells
// the new value through `stepped`, and the owner writes it back, so `value` can stay bound
// to a model.
//
// Properties
//   value, from, to, stepSize (default 0, 0, 100, 1): the range; a step lands on
//            from + a whole number of steps and is clamped to the range.
//   text: what the middle shows; default the value in plain digits.
//   textColor, fontSize, fontWeight: the look of that text (default Theme.text, 15, semibold).
//   decrementName, incrementName: object names of the two buttons ("stepperMinus",
//            "stepperPlus" by default).
// Signals
//   stepped(real value): the user asked for this value.
// Functions
//   increment(), decrement(): step as the buttons do.
Item {
    id: stepper
    property real value: 0
    property real from: 0
    property real to: 100
    property real stepSize: 1
    property string text: String(value)
    property color textColor: Theme.text
    property real fontSize: Theme.Subheadline
    property int fontWeight: Font.DemiBold
    property string decrementName: "stepperMinus"
    property string incrementName: "stepperPlus"
    signal stepped(real value)

    readonly property bool canDecrement: enabled && value > from
    readonly property bool canIncrement: enabled && value < to

    function _step(direction) {
        const step = stepSize > 0 ? stepSize : 1
        const n = Math.round((value - from) / step) + direction
        // Round away binary noise of fractional steps (0.1 + 0.2).
        const next = Math.min(to, Math.max(from, Number((from + n * step).toPrecision(12))))
        if (next !== value)
            stepped(next)
    }
    function increment() { if (canIncrement) _step(1) }
    function decrement() { if (canDecrement) _step(-1) }

    implicitWidth: row.implicitWidth
    implicitHeight: 34

    component StepButton: Rectangle {
        id: button
        property string symbol
        property bool active: true
        signal step()
        width: 40
        radius: 9
        color: area.pressed && active ? Theme.card2 : Theme.card
        border.width: 1
        border.color: Theme.line
        Symbol {
            anchors.centerIn: parent
            name: button.symbol
            size: 15
            color: button.active ? Theme.accent : Theme.muted
            opacity: button.active ? 1 : 0.5
        }
        MouseArea {
            id: area
            anchors.fill: parent
            enabled: button.active
            onPressed: {
                button.step()
                repeat.interval = 450
                repeat.start()
            }
            onReleased: repeat.stop()
            onCanceled: repeat.stop()
            onEnabledChanged: if (!enabled) repeat.stop()
        }
        Timer {
            id: repeat
            repeat: true
            onTriggered: {
                interval = 90
                button.step()
            }
        }
    }

    Row {
        id: row
        height: parent.height
        spacing: 8
        StepButton {
            objectName: stepper.decrementName
            symbol: "minus"
            height: stepper.height
            active: stepper.canDecrement
            onStep: stepper.decrement()
        }
        Text {
            objectName: "stepperValue"
            anchors.verticalCenter: parent.verticalCenter
            text: stepper.text
            textFormat: Text.PlainText
            color: stepper.textColor
            font.pixelSize: stepper.fontSize
            font.weight: stepper.fontWeight
        }
        StepButton {
            objectName: stepper.incrementName
            symbol: "plus"
            height: stepper.height
            active: stepper.canIncrement
            onStep: stepper.increment()
        }
    }
}
