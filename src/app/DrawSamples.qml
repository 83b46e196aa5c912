import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Shapes
import Qt5Compat.GraphicalEffects
import Brimlow.Kit

// A sample of every kind of drawing the screens after sign-in draw, and the switch to them:
// each child is one step, shown for one frame by warmFirstDraws(). A kind appears in the
// window and in a layer drawn at part opacity (the fading screen, a grab under a blur), as
// each is its own kind to the renderer. Sizes are small: what is made ready does not depend
// on them, and the steps stay cheap to draw.
Item {
    id: samples

    // `kind` in the window, and in a layer drawn at part opacity.
    component Step: Item {
        id: step
        property Component kind
        visible: false
        width: 48
        height: 48
        Loader { sourceComponent: step.kind }
        Item {
            width: 48
            height: 48
            opacity: 0.5
            layer.enabled: true
            Loader { sourceComponent: step.kind }
        }
    }

    Step {
        kind: Item {
            width: 40; height: 40
            Rectangle { width: 40; height: 20; color: Theme.card }
            Rectangle { y: 20; width: 40; height: 20; color: Qt.rgba(1, 1, 1, 0.18) }
        }
    }
    Step {
        kind: Item {
            width: 40; height: 40
            Rectangle { width: 40; height: 20; radius: 6; color: Theme.card; border.width: 1; border.color: Theme.line }
            Rectangle { y: 20; width: 40; height: 20; radius: 6; color: Qt.rgba(1, 1, 1, 0.18) }
        }
    }
    Step {
        kind: Column {
            Text { text: "Ag"; color: Theme.text; font.pixelSize: Theme.Body; textFormat: Text.PlainText }
            Text { text: "Ag"; color: Theme.text; opacity: 0.8; font.pixelSize: Theme.Title; font.weight: Font.Black; textFormat: Text.PlainText }
        }
    }
    Step {
        kind: Symbol { name: "circle" }
    }
    Step {
        kind: GradientRect { width: 40; height: 40; radius: 10 }
    }
    Step {
        kind: SoftShadow { width: 40; height: 40; margin: 10; blur: 6; radius: 6; color: Theme.accent2 }
    }
    Step {
        kind: BusyIndicator { width: 24; height: 24; padding: 0; running: true }
    }
    Step {
        kind: Shape {
            width: 40; height: 40
            ShapePath {
                strokeColor: Theme.line
                strokeWidth: 1
                strokeStyle: ShapePath.DashLine
                fillColor: Qt.rgba(1, 1, 1, 0.18)
                startX: 2; startY: 2
                PathLine { x: 38; y: 2 }
                PathLine { x: 38; y: 38 }
                PathLine { x: 2; y: 38 }
                PathLine { x: 2; y: 2 }
            }
        }
    }
    // The blur of the bars over a page (TopBar).
    Item {
        visible: false
        width: 40
        height: 40
        Rectangle { id: page; width: 40; height: 40; color: Theme.card }
        ShaderEffectSource {
            id: grab
            visible: false
            width: 40
            height: 40
            sourceItem: page
            textureSize: Qt.size(20, 20)
            smooth: true
        }
        ShaderEffect {
            id: across
            visible: false
            width: 40
            height: 40
            property var source: grab
            property size delta: Qt.size(1 / 20, 0)
            fragmentShader: "qrc:/Brimlow/Kit/shaders/blur.frag.qsb"
        }
        ShaderEffectSource {
            id: acrossPass
            visible: false
            width: 40
            height: 40
            sourceItem: across
            textureSize: Qt.size(20, 20)
            smooth: true
        }
        ShaderEffect {
            width: 40
            height: 40
            property var source: acrossPass
            property size delta: Qt.size(0, 1 / 20)
            fragmentShader: "qrc:/Brimlow/Kit/shaders/blur.frag.qsb"
        }
    }
    // The blur under the starter picker's bar.
    Item {
        visible: false
        width: 390
        height: 120
        Rectangle { id: behind; width: 390; height: 300; color: Theme.card }
        ShaderEffectSource {
            id: behindGrab
            anchors.fill: parent
            sourceItem: behind
            sourceRect: Qt.rect(0, 180, 390, 120)
            visible: false
        }
        FastBlur { anchors.fill: parent; source: behindGrab; radius: 48 }
    }
}
