import QtQuick
import QtQuick.Layouts
import QtMultimedia
import Brimlow.Kit
import Brimlow.Proof

// The camera cover: a photo with a tap on the shutter, or a video (at most 180 s) between
// two taps on the record button. What it takes goes to the sheet's model through a
// temporary file, which the model removes.
Rectangle {
    id: cover
    required property ProofSheetModel model
    signal closed()
    color: "black"

    // A cover: nothing of the sheet under it is reached through it.
    TouchShield { modal: true }

    property bool recording: recorder.recorderState === MediaRecorder.RecordingState
    property string videoPath: ""

    CaptureSession {
        id: session
        camera: Camera { id: camera; active: true }
        imageCapture: ImageCapture {
            id: imageCapture
            onImageSaved: (requestId, path) => { cover.model.addCameraPhoto(path); cover.closed() }
            onErrorOccurred: (requestId, error, message) => cover.closed()
        }
        recorder: MediaRecorder {
            id: recorder
            quality: MediaRecorder.NormalQuality
            onRecorderStateChanged: {
                if (recorderState === MediaRecorder.StoppedState && cover.videoPath !== "") {
                    const path = cover.videoPath
                    cover.videoPath = ""
                    cover.model.addCameraVideo(path)
                    cover.closed()
                }
            }
            onErrorOccurred: (error, message) => {
                if (cover.videoPath !== "")
                    cover.model.addCameraVideo(cover.videoPath)  // removes what was written
                cover.videoPath = ""
            }
        }
        videoOutput: preview
    }

    VideoOutput {
        id: preview
        anchors.fill: parent
        fillMode: VideoOutput.PreserveAspectCrop
    }

    Timer {
        interval: 180000
        running: cover.recording
        onTriggered: recorder.stop()
    }

    GlowButton {
        objectName: "cameraClose"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 16
        width: 40
        height: 40
        radius: 20
        enabled: !cover.recording
        Rectangle {
            radius: 20
            color: Qt.rgba(1, 1, 1, 0.18)
            Symbol { anchors.centerIn: parent; name: "xmark"; size: 16; color: "white"; font.weight: Font.Bold }
        }
        onClicked: cover.closed()
    }

    RowLayout {
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottomMargin: 40
        spacing: 48
        // Photo.
        GlowButton {
            objectName: "shutter"
            enabled: !cover.recording && imageCapture.readyForCapture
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
            onClicked: imageCapture.captureToFile(cover.model.cameraFile("jpg"))
        }
        // Video: start, then stop.
        GlowButton {
            objectName: "record"
            implicitWidth: 72
            implicitHeight: 72
            radius: 36
            Rectangle {
                radius: 36
                color: "transparent"
                border.width: 4
                border.color: "white"
                Rectangle {
                    anchors.centerIn: parent
                    width: cover.recording ? 28 : 56
                    height: width
                    radius: cover.recording ? 6 : 28
                    color: Theme.bad
                }
            }
            onClicked: {
                if (cover.recording) {
                    recorder.stop()
                } else {
                    cover.videoPath = cover.model.cameraFile("mp4")
                    recorder.outputLocation = "file://" + cover.videoPath
                    recorder.record()
                }
            }
        }
    }
}
