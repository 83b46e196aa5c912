import QtQuick
import QtQuick.Layouts
import Brimlow.Kit

// The header of a tab screen: a symbol tile, the title over a one-line subtitle, and
// optional trailing content (put it inside). Spans the width it is given. The bar takes
// every touch on it, so nothing under it is tapped through it.
//
// Properties
//   backdrop: the item the bar lies over (the page scrolling beneath it, a sibling of the
//             bar, not its parent); what it draws under the bar shows blurred through the
//             bar's tinted backdrop. Without one nothing is blurred: a bar over content
//             needs it.
Item {
    id: bar
    property string icon
    property string title
    property string subtitle
    property Item backdrop: null
    default property alias trailing: trailingHolder.data

    // The software renderer runs no shaders: there the backdrop is tinted until what lies
    // under it cannot be read.
    readonly property bool blurs: GraphicsInfo.api !== GraphicsInfo.Software
                                  && GraphicsInfo.api !== GraphicsInfo.Unknown
    readonly property real tint: blurs ? 0.85 : 0.98
    // Of the backdrop, the part under the bar and a strip below it, so the blur near the
    // bottom edge takes in what comes next.
    readonly property real blurRadius: 24
    readonly property rect under: {
        if (!backdrop)
            return Qt.rect(0, 0, 0, 0)
        // Re-read when either moves or resizes.
        void [x, y, width, height, backdrop.x, backdrop.y, backdrop.width, backdrop.height]
        const at = bar.mapToItem(backdrop, 0, 0)
        return Qt.rect(at.x, at.y, width, Math.min(height + blurRadius, backdrop.height - at.y))
    }

    // Made while the screen it is on is built to replace another: the blur comes a frame after
    // the bar (LateEffects); made otherwise, with the bar. Read once it is made, so a bar on show
    // keeps its blur while the next screen is built.
    property bool _blurHeld: true
    Component.onCompleted: _blurHeld = LateEffects.held
    Connections {
        target: LateEffects
        enabled: bar._blurHeld
        function onHeldChanged() {
            if (!LateEffects.held)
                bar._blurHeld = false
        }
    }

    Layout.fillWidth: true
    implicitWidth: row.implicitWidth + 32
    implicitHeight: row.implicitHeight + 20

    TouchShield {}

    // Where the bar blurs, the sharp page under it is covered by the screen's background,
    // and a blurred copy of the page is drawn over that.
    Rectangle {
        anchors.fill: parent
        color: Theme.bg
        visible: blurred.visible
    }
    // The grabs and passes exist only while the bar shows: each grab has a renderer of its
    // own, which keeps every batch and buffer it ever made for the page under it until the
    // grab goes; made anew when the page shows again, they hold only what it draws now.
    Loader {
        id: blurred
        anchors.fill: parent
        clip: true
        active: bar.blurs && !bar._blurHeld && bar.backdrop !== null && bar.under.height > 0 && bar.visible
        visible: active
        // Reads the bar's id from a component: unqualified to qmllint 6.4 (.qmllint.ini).
        // qmllint disable unqualified
        sourceComponent: Item {
            ShaderEffectSource {
                id: grab
                visible: false
                width: bar.under.width
                height: bar.under.height
                sourceItem: bar.backdrop
                sourceRect: bar.under
                // Drawn at half size: the blur loses nothing and the pass costs a quarter. (QML
                // makes no integer size; this one holds whole numbers.)
                textureSize: Qt.size(Math.max(1, Math.ceil(width / 2)), Math.max(1, Math.ceil(height / 2))) // qmllint disable type
                smooth: true
            }
            // Blurred in two passes, across and then down, each at the grab's half size, a texel
            // a step: the look of the radius-24 fast blur of Qt's graphical effects, which would
            // load their run-time shader compiler (about 8 MB) before the first frame.
            ShaderEffect {
                id: across
                visible: false
                width: grab.width
                height: grab.height
                property var source: grab
                property size delta: Qt.size(1 / grab.textureSize.width, 0)
                fragmentShader: "qrc:/Brimlow/Kit/shaders/blur.frag.qsb"
            }
            ShaderEffectSource {
                id: acrossPass
                visible: false
                width: grab.width
                height: grab.height
                sourceItem: across
                textureSize: grab.textureSize
                smooth: true
            }
            ShaderEffect {
                objectName: "barBlur"
                width: grab.width
                height: grab.height
                property var source: acrossPass
                property size delta: Qt.size(0, 1 / grab.textureSize.height)
                fragmentShader: "qrc:/Brimlow/Kit/shaders/blur.frag.qsb"
            }
        }
        // qmllint enable unqualified
    }
    Rectangle {
        anchors.fill: parent
        color: Theme.bg
        opacity: bar.tint
    }
    // The material's own faint lightening.
    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(1, 1, 1, 0.03)
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 10
        anchors.bottomMargin: 10
        spacing: 12

        Surface {
            implicitWidth: 36
            implicitHeight: 36
            Symbol {
                anchors.centerIn: parent
                name: bar.icon
                size: 15
                color: Theme.accent
            }
        }

        ColumnLayout {
            spacing: 1
            Layout.fillWidth: true
            Text {
                text: bar.title
                color: Theme.text
                font.pixelSize: Theme.Body
                font.weight: Font.Bold
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                Layout.fillWidth: true
            }
            CaptionText {
                text: bar.subtitle
                color: Theme.muted
                maximumLineCount: 1
                elide: Text.ElideRight
                textFormat: Text.PlainText
                Layout.fillWidth: true
            }
        }

        Item {
            id: trailingHolder
            implicitWidth: childrenRect.width
            implicitHeight: childrenRect.height
            Layout.alignment: Qt.AlignVCenter
        }
    }

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Theme.line
    }
}
