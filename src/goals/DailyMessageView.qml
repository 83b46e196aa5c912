import QtQuick
import QtQuick.Layouts
import QtQuick.Shapes
import Brimlow.Kit
import Brimlow.Goals
import Brimlow.Platform.Desktop

// Today's message as a full-screen cover. It counts as seen as soon as it is on screen, and
// reveals its lines one after another; "Let's go" closes it at any time.
Item {
    id: view
    required property string message
    // Asks the presenter to close the cover.
    signal dismiss()

    property int shownLines: 0
    readonly property var lines: DailyMessages.lines(message)

    Component.onCompleted: {
        DailyMessages.markShown()
        shownLines = lines.length
    }

    Rectangle {
        anchors.fill: parent
        color: "black"
    }

    // A violet glow rising from the bottom-trailing corner.
    Shape {
        anchors.fill: parent
        ShapePath {
            strokeWidth: -1
            fillGradient: RadialGradient {
                centerX: view.width; centerY: view.height; centerRadius: 520
                focalX: view.width; focalY: view.height; focalRadius: 0
                GradientStop { position: 0; color: Qt.alpha(Theme.accent2, 0.35) }
                GradientStop { position: 1; color: "transparent" }
            }
            startX: 0; startY: 0
            PathLine { x: view.width; y: 0 }
            PathLine { x: view.width; y: view.height }
            PathLine { x: 0; y: view.height }
            PathLine { x: 0; y: 0 }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            CaptionText {
                text: "TODAY'S MESSAGE"
                color: Theme.accent
                font.weight: Font.ExtraBold
                font.letterSpacing: 2
                textFormat: Text.PlainText
            }
            Item { Layout.fillWidth: true }
            CaptionText {
                text: DailyMessages.headerDate()
                color: Theme.muted
                font.weight: Font.DemiBold
                textFormat: Text.PlainText
            }
        }

        Item { Layout.fillHeight: true }

        // A positioner, not a layout: a line that wraps once the width is known pushes the
        // next line down (a layout can keep the one-row height it measured first).
        Column {
            id: linesColumn
            Layout.fillWidth: true
            spacing: 10
            Repeater {
                model: view.lines
                // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
                Text {
                    id: line
                    objectName: "messageLine"
                    required property int index
                    required property string modelData
                    // 0 hidden and 12 below its place, 1 shown in place.
                    property real shown: view.shownLines > index ? 1 : 0 // qmllint disable unqualified
                    Behavior on shown {
                        SequentialAnimation {
                            PauseAnimation { duration: 250 + 350 * line.index }
                            NumberAnimation { duration: 500; easing.type: Easing.OutQuad }
                        }
                    }
                    width: linesColumn.width // qmllint disable unqualified
                    text: modelData
                    color: "white"
                    font.pixelSize: index === 0 && view.lines.length > 3 ? Theme.LargeTitle : Theme.SmallTitle // qmllint disable unqualified
                    font.weight: Font.ExtraBold
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    opacity: shown
                    transform: Translate { y: 12 * (1 - line.shown) }
                }
            }
        }

        Item { Layout.fillHeight: true }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.bottomMargin: 20
            spacing: 4
            SubheadlineText {
                text: "steadfell"
                color: Qt.rgba(1, 1, 1, 0.9)
                font.weight: Font.DemiBold
                textFormat: Text.PlainText
            }
            FootnoteText {
                text: "zezid or arizi"
                color: Theme.muted
                textFormat: Text.PlainText
            }
        }

        PrimaryButton {
            objectName: "letsGo"
            Layout.fillWidth: true
            text: "Let's go"
            symbol: "arrow.right"
            onClicked: {
                Haptics.success()
                view.dismiss()
            }
        }
    }
}
