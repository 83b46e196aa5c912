import QtQuick
import QtQuick.Templates as T
import QtMultimedia
import Brimlow.Kit

// The full-screen camera for one still photo. A taken photo is written to a temporary file
// and handed back; cancelling or a capture error hands back nothing. Either way it closes.
T.Popup {
    id: cover
    // Gives the path to write the photo to.
    property var fileFor: () => ""
    signal taken(string path)

    parent: T.Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 390
    height: parent ? parent.height : 844
    modal: true
    focus: true
    closePolicy: T.Popup.CloseOnEscape
    padding: 0
    background: Rectangle { color: "black" }
    Component.onCompleted: open()

    property bool busy: false

    CaptureSession {
        camera: Camera { active: cover.opened }
        imageCapture: ImageCapture {
            id: imageCapture
            onImageSaved: (requestId, path) => {
                cover.taken(path)
                cover.close()
            }
            onErrorOccurred: (requestId, error, message) => cover.close()
        }
        videoOutput: preview
    }

    contentItem: Item {
        VideoOutput {
            id: preview
            anchors.fill: parent
            fillMode: VideoOutput.PreserveAspectCrop
        }

        GlowButton {
            objectName: "cameraCancel"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 16
            width: 40
            height: 40
            radius: 20
            Rectangle {
                radius: 20
                color: Qt.rgba(1, 1, 1, 0.18)
                Symbol { anchors.centerIn: parent; name: "xmark"; size: 16; color: "white"; font.weight: Font.Bold }
            }
            onClicked: cover.close()
        }

        GlowButton {
            objectName: "shutter"
            anchors.bottom: parent.bottom
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottomMargin: 40
            enabled: imageCapture.readyForCapture && !cover.busy
            implicitWidth: 72
            implicitHeight: 72
            radius: 36
            Rectangle {
                radius: 36
                color: "transparent"
                border.width: 4
                border.color: "white"
                Rectangle { anchors.centerIn: parent; width: 56; height: 56; radius: 28; color: "white" }
            }
            onClicked: {
                cover.busy = true
                // fileFor holds a function: QML 6.4 has no function-typed property.
                imageCapture.captureToFile(cover.fileFor()) // qmllint disable type
            }
        }
    }
}
