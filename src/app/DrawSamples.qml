import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Shapes
import Qt5Compat.GraphicalEffects
import Brimlow.Kit

// A sample of every kind of drawing the screens after sign-in draw, and the switch to them:
// each child is one step, shown for one frame by warmFirstDraws(). A kind appears in the
// window and in a layer (the fading screen, a grab under a bar's blur), as each is its own
// kind to the renderer; the pages' looks come from the kit, so the samples are the kit's
// own items. Texture sizes follow the real ones where the driver tells them apart (a side
// of a power of two or not), other sizes are small.
Item {
    id: samples

    // `kind` in the window, and in a layer drawn at part opacity.
    component Step: Item {
        id: step
        property Component kind
        visible: false
        width: 390
        height: 160
        Loader { sourceComponent: step.kind }
        Item {
            width: 390
            height: 160
            opacity: 0.5
            layer.enabled: true
            Loader { sourceComponent: step.kind }
        }
    }

    // What the pages are made of, a part at a time, and as a page under a bar.
    component Fills: Row {
        spacing: 6
        Rectangle { width: 40; height: 30; color: Theme.card }
        Rectangle { width: 40; height: 30; color: Qt.rgba(1, 1, 1, 0.18) }
        Surface { width: 40; height: 30 }
        IconChip { systemName: "flame.fill"; size: 30 }
        Chip { text: "AB"; size: 30 }
        Badge { text: "3 picked" }
        StreakBadge { days: 3 }
    }
    component Cards: Row {
        spacing: 6
        Card { width: 120; height: 50; SymbolLabel { symbol: "checkmark.circle.fill"; text: "Done" } }
        PrimaryButton { width: 120; text: "Add" }
        GradientRect { width: 40; height: 40; radius: 10 }
        Item {
            width: 60; height: 50
            SoftShadow { anchors.fill: parent; margin: 12; blur: 8; radius: 10; color: Theme.accent2 }
        }
    }
    component Buttons: Row {
        spacing: 6
        SecondaryButton { text: "Later" }
        DefaultButton { text: "Skip"; fontSize: Theme.LargeFootnote; fontWeight: Font.DemiBold }
        HeroButton { text: "Roll" }
        Symbol { name: "circle"; size: 22 }
    }
    component Texts: Row {
        spacing: 6
        SectionLabel { text: "SECTION" }
        SubheadlineText { text: "Subheadline"; font.weight: Font.DemiBold }
        FootnoteText { text: "Footnote"; opacity: 0.9 }
        CaptionText { text: "Caption" }
        Caption2Text { text: "Caption 2" }
    }
    component Dashes: Shape {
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
    component Clipped: ListView {
        width: 200; height: 30
        clip: true
        orientation: ListView.Horizontal
        model: 3
        delegate: Rectangle { width: 60; height: 30; radius: 12; color: Theme.card; border.width: 1; border.color: Theme.line }
    }
    // The sign-in screen's spinner, also in the fading screen's picture.
    component Spinner: BusyIndicator { width: 24; height: 24; padding: 0; running: true }
    component Page: Column {
        width: 390
        spacing: 6
        Fills {}
        Cards {}
        Buttons {}
        Texts {}
        Dashes {}
        Clipped {}
    }

    Step { kind: Fills {} }
    Step { kind: Cards {} }
    Step { kind: Buttons {} }
    Step { kind: Texts {} }
    Step { kind: Dashes {} }
    Step { kind: Clipped {} }
    Step { kind: Spinner {} }
    // A page under a tab screen's bar, which blurs it.
    Item {
        visible: false
        width: 390
        height: 200
        Page { id: page }
        TopBar {
            width: 390
            backdrop: page
            icon: "house.fill"
            title: "Title"
            subtitle: "Subtitle"
        }
    }
    // The rows behind the starter picker's bar, grabbed and blurred.
    Item {
        visible: false
        width: 390
        height: 120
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
