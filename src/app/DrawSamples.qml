import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Shapes
import Qt5Compat.GraphicalEffects
import Brimlow.Kit

// A sample of every kind of drawing the screens after sign-in draw, and the switch to them:
// each child named "drawSample" is one step, shown for one frame by warmFirstDraws(), which
// makes its sample only then. A kind appears in the window and in a layer (the fading screen,
// a grab under a bar's blur), each also inside a clip (a list's rows), as each is its own kind
// to the renderer; the pages' looks come from the kit, so the samples are the kit's own
// items, one to a step, so that a step costs the renderer one kind or a few. Texture sizes
// follow the real ones where the driver tells them apart (a side of a power of two or not),
// other sizes are small. A test holds the kinds of the screens landed on against these
// (tst_shell).
Item {
    id: samples
    // Every sample made at once (for that test); the warm-up makes each as its step shows.
    property bool all: false

    // `kind` in the window, or in a layer drawn at part opacity; each also inside a clip (a
    // list's rows), where the renderer draws it another way (scissored).
    component Step: Item {
        id: step
        property Component kind
        property bool inLayer: false
        property bool clipped: false
        objectName: "drawSample"
        visible: false
        width: 390
        height: 200
        opacity: inLayer ? 0.5 : 1
        layer.enabled: inLayer
        clip: clipped
        Loader {
            // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
            active: step.visible || samples.all // qmllint disable unqualified
            sourceComponent: step.kind
        }
    }

    // What the pages are made of, a part at a time.
    readonly property list<Component> kinds: [
        Component { Rectangle { width: 40; height: 30; color: Theme.card } },
        Component { Rectangle { width: 40; height: 30; color: Qt.rgba(1, 1, 1, 0.18) } },
        Component { Rectangle { width: 60; height: 30; radius: 12; color: Theme.card; border.width: 1; border.color: Theme.line } },
        Component { Surface { width: 40; height: 30 } },
        Component { IconChip { systemName: "flame.fill"; size: 30 } },
        Component { Chip { text: "AB"; size: 30 } },
        Component { Badge { text: "3 picked" } },
        Component { StreakBadge { days: 3 } },
        Component { Card { width: 120; height: 50; SymbolLabel { symbol: "checkmark.circle.fill"; text: "Done" } } },
        Component { PrimaryButton { width: 120; text: "Add" } },
        // Greyed: drawn through its opacity (the starter picker's add button, the sign-in
        // button while it works, also in the fading screen's picture).
        Component { PrimaryButton { width: 120; text: "Add"; enabled: false } },
        Component { GradientRect { width: 40; height: 40; radius: 10 } },
        Component {
            Item {
                width: 60; height: 50
                SoftShadow { anchors.fill: parent; margin: 12; blur: 8; radius: 10; color: Theme.accent2 }
            }
        },
        Component { SecondaryButton { text: "Later" } },
        Component { DefaultButton { text: "Skip"; fontSize: Theme.LargeFootnote; fontWeight: Font.DemiBold } },
        Component { HeroButton { text: "Roll" } },
        Component { Symbol { name: "circle"; size: 22 } },
        Component {
            Column {
                SectionLabel { text: "SECTION" }
                SubheadlineText { text: "Subheadline"; font.weight: Font.DemiBold }
                FootnoteText { text: "Footnote"; opacity: 0.9 }
                CaptionText { text: "Caption" }
                Caption2Text { text: "Caption 2" }
            }
        },
        // A colour emoji among a title's letters (the hero card's), drawn from its picture.
        Component { Text { text: "\u2705\uD83D\uDD12"; color: Theme.text; font.pixelSize: Theme.LargeTitle2; font.weight: Font.ExtraBold } },
        Component {
            Shape {
                width: 100; height: 12
                ShapePath {
                    strokeColor: Theme.line
                    strokeWidth: 1
                    strokeStyle: ShapePath.DashLine
                    fillColor: "transparent"
                    startX: 0; startY: 6
                    PathLine { x: 100; y: 6 }
                }
            }
        },
        Component {
            ListView {
                width: 200; height: 30
                clip: true
                orientation: ListView.Horizontal
                model: 3
                delegate: Rectangle { width: 60; height: 30; radius: 12; color: Theme.card; border.width: 1; border.color: Theme.line }
            }
        },
        // The sign-in screen's spinner, also in the fading screen's picture.
        Component { BusyIndicator { width: 24; height: 24; padding: 0; running: true } }
    ]

    component Page: Column {
        width: 390
        spacing: 6
        Repeater {
            model: samples.kinds // qmllint disable unqualified
            Loader { required property Component modelData; sourceComponent: modelData }
        }
    }

    // Each kind in the window, then each in a layer, then both again inside a clip.
    Repeater {
        model: samples.kinds.length * 4
        Step {
            required property int index
            readonly property int round: Math.floor(index / samples.kinds.length) // qmllint disable unqualified
            kind: samples.kinds[index % samples.kinds.length] // qmllint disable unqualified
            inLayer: round % 2 === 1
            clipped: round >= 2
        }
    }
    // A page under a tab screen's bar, which blurs it: every kind is ready by now, so this
    // step adds only the bar's grab and passes.
    Item {
        id: underBar
        objectName: "drawSample"
        visible: false
        width: 390
        height: 400
        Loader {
            active: underBar.visible || samples.all
            anchors.fill: parent
            sourceComponent: Item {
                Page { id: page }
                TopBar {
                    width: 390
                    backdrop: page
                    icon: "house.fill"
                    title: "Title"
                    subtitle: "Subtitle"
                }
            }
        }
    }
    // The rows behind the starter picker's bar, grabbed and blurred.
    Item {
        id: underPicker
        objectName: "drawSample"
        visible: false
        width: 390
        height: 120
        Loader {
            active: underPicker.visible || samples.all
            anchors.fill: parent
            sourceComponent: Item {
                Page { id: behind }
                ShaderEffectSource {
                    id: behindGrab
                    anchors.fill: parent
                    sourceItem: behind
                    sourceRect: Qt.rect(0, 0, 390, 120)
                    visible: false
                }
                FastBlur { anchors.fill: parent; source: behindGrab; radius: 48 }
            }
        }
    }
}
