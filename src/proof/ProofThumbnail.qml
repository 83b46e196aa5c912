import QtQuick
import Qt5Compat.GraphicalEffects
import Brimlow.Kit

// One pending photo or video in the sheet's grid, with its remove cross in the corner.
Item {
    id: cell
    required property var item
    // One removal at a time: the cells after it move up under the pointer.
    property DeleteGate deleteGate: null
    signal remove()
    implicitHeight: 100

    Rectangle {
        id: frame
        anchors.fill: parent
        radius: 12
        color: Theme.card2
        layer.enabled: true
        // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
        layer.effect: OpacityMask { maskSource: Rectangle { width: frame.width; height: frame.height; radius: 12 } } // qmllint disable unqualified
        Image {
            objectName: "thumbImage"
            anchors.fill: parent
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            autoTransform: true
            sourceSize.width: 400
            sourceSize.height: 400
            source: !cell.item ? "" : cell.item.isVideo ? "image://proofthumb/" + encodeURIComponent(cell.item.path) : cell.item.url
        }
        Symbol {
            anchors.centerIn: parent
            visible: !!cell.item && cell.item.isVideo
            name: "play.circle.fill"
            size: 28
            color: "white"
            opacity: 0.9
        }
    }

    GlowButton {
        objectName: "removeMedia"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 4
        width: 24
        height: 24
        radius: 12
        deleteGate: cell.deleteGate
        Item {
            Rectangle { anchors.centerIn: parent; width: 20; height: 20; radius: 10; color: Qt.rgba(0, 0, 0, 0.6) }
            Symbol { anchors.centerIn: parent; name: "xmark"; size: 11; color: "white"; font.weight: Font.Bold }
        }
        onClicked: cell.remove()
    }
}
