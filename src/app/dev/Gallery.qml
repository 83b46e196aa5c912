import QtQuick
import QtQuick.Layouts
import Brimlow.Dev
import Brimlow.Kit

// Developer gallery: every view and button look of the design kit, at rest and pressed.
Rectangle {
    id: gallery
    width: 390
    height: 844
    color: Theme.bg

    // A press drawn without a touch: the buttons above are held down, and this gives them
    // the wash a press lights (0.3), or the flash a tap leaves (1).
    function showPress(button: FeedbackButton, light: real) {
        button.light = light
        button.ripple = 1
        button.rippleOpacity = 1
    }
    Component.onCompleted: {
        for (const button of [pressedPrimary, pressedSecondary, pressedHero, pressedDefault])
            showPress(button, 0.3)
        showPress(tapped, 1)
    }

    component Caption: SectionLabel {
        Layout.topMargin: 10
    }

    Flickable {
        id: flick
        objectName: "galleryFlick"
        anchors.fill: parent
        anchors.topMargin: topBar.height
        contentWidth: width
        contentHeight: column.implicitHeight + 40
        clip: true

        ColumnLayout {
            id: column
            x: 16
            y: 16
            width: flick.width - 32
            spacing: 10

            Caption { text: "Buttons · at rest and pressed" }
            PrimaryButton { text: "Roll today's problem"; symbol: "dice.fill" }
            PrimaryButton { id: pressedPrimary; text: "Pressed"; symbol: "dice.fill"; held: true }
            PrimaryButton { text: "Disabled"; enabled: false }
            SecondaryButton { text: "Submit without AI check"; symbol: "checkmark"; textColor: Theme.text }
            SecondaryButton { id: pressedSecondary; text: "Pressed"; symbol: "checkmark"; textColor: Theme.good; held: true }
            SecondaryButton { id: tapped; text: "Log out"; symbol: "rectangle.portrait.and.arrow.right"; textColor: Theme.bad }
            GradientRect {
                Layout.fillWidth: true
                implicitHeight: 128
                radius: 18
                ColumnLayout {
                    anchors.fill: parent
                    anchors.margins: 14
                    spacing: 8
                    HeroButton { text: "Submit proof"; symbol: "camera.fill" }
                    HeroButton { id: pressedHero; text: "Pressed"; symbol: "camera.fill"; held: true }
                }
            }
            RowLayout {
                spacing: 18
                DefaultButton { text: "New"; symbol: "plus"; fontSize: Theme.Footnote; fontWeight: Font.Bold }
                DefaultButton { id: pressedDefault; text: "Pressed"; held: true }
                DefaultButton { text: "Delete"; symbol: "trash"; destructive: true }
                DefaultButton { text: "Off"; enabled: false }
            }
            RowLayout {
                spacing: 10
                Layout.fillWidth: true
                Repeater {
                    model: [false, true]
                    // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
                    GlowButton {
                        id: glow
                        required property bool modelData
                        radius: 14
                        held: modelData
                        Component.onCompleted: if (modelData) gallery.showPress(glow, 0.3) // qmllint disable unqualified
                        Layout.fillWidth: true
                        implicitHeight: 52
                        Rectangle {
                            color: "transparent"
                            radius: 14
                            border.width: 1
                            border.color: Theme.line
                            SymbolLabel {
                                anchors.centerIn: parent
                                text: "New section"
                                symbol: "plus"
                                color: Theme.muted
                                fontSize: Theme.LargeFootnote
                                fontWeight: Font.DemiBold
                            }
                        }
                    }
                }
            }

            Caption { text: "Chips and badges" }
            Flow {
                Layout.fillWidth: true
                spacing: 8
                Repeater {
                    model: [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, -11, 12]
                    Chip {
                        required property int modelData
                        size: 30
                        text: Fmt.initials(["Health", "self-care", "Friends & Family", "  school ", "a b c", "x", "", "--", "Money", "Sleep", "Focus", "👨‍👩‍👧 Home"][(modelData + 12) % 12])
                        color: Theme.chipColor(modelData)
                    }
                }
            }
            RowLayout {
                spacing: 10
                Chip { text: Fmt.initials("👨‍👩‍👧 Home"); size: 40; color: Theme.chipColor(7) }
                IconChip { systemName: "fork.knife"; size: 40; color: Theme.chipColor(4) }
                IconChip { systemName: "dumbbell.fill"; size: 40; color: Theme.chipColor(9) }
                Badge { text: "Solved"; color: Theme.good }
                Badge { text: "Today"; color: Theme.accent }
                Badge { text: "Late"; color: Theme.bad }
            }
            RowLayout {
                spacing: 10
                StreakBadge { days: 0 }
                StreakBadge { days: 12 }
                StreakBadge { days: 1234567 }
            }

            Caption { text: "Card, fields and labels" }
            Card {
                ColumnLayout {
                    spacing: 6
                    Text { text: "Card"; color: Theme.text; font.pixelSize: Theme.Callout; font.weight: Font.Bold }
                    FootnoteText { text: Fmt.day(new Date()) + " · " + Fmt.relativeDay(new Date()); color: Theme.muted }
                }
            }
            FieldInput { placeholderText: "you@example.com" }
            Field {
                TextInput { text: "Any input inside the field look"; color: Theme.text; font.pixelSize: Theme.Callout }
            }
            FieldArea { text: "A note that runs over more than one line keeps its corners and border as it grows." }
            // Past 80 % of their limits, the fields show their length hints.
            FieldInput { maxCharacters: 40; text: "A name that comes near its limit" }
            FieldArea { maxCharacters: 90; text: "A note that comes near its limit shows the count in its lower right corner as well." }

            Caption { text: "Confetti (frozen at 0.9 s) and pulsing lock" }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 180
                color: Theme.card2
                radius: 14
                clip: true
                ConfettiStill { anchors.fill: parent; time: 0.9; seed: 11 }
            }
            PulsingLock { systemName: "lock.fill"; Layout.alignment: Qt.AlignHCenter }

            Caption { text: "Symbols" }
            Flow {
                Layout.fillWidth: true
                spacing: 12
                Repeater {
                    model: ["lock.fill", "lock.open.fill", "flame.fill", "checkmark.circle.fill", "circle", "xmark",
                            "chevron.right", "scope", "dumbbell.fill", "brain.head.profile", "person.crop.circle",
                            "camera.fill", "mic.fill", "trash", "pencil", "sparkles", "barcode.viewfinder",
                            "figure.walk", "drop.fill", "leaf.fill", "trophy.fill", "bolt.fill"]
                    Symbol { required property string modelData; name: modelData; size: 17; color: Theme.accent }
                }
            }
        }
    }

    TopBar {
        id: topBar
        width: parent.width
        icon: "square.grid.2x2.fill"
        title: "Design kit"
        subtitle: "Every view and button look, at rest and pressed"
        StreakBadge { days: 7 }
    }
}
