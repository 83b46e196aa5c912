import QtQuick
import Qt5Compat.GraphicalEffects
import QtQuick.Controls.Basic
import QtMultimedia
import Brimlow.Kit

// A stored proof video, 320 high, that plays only when asked and pauses when it goes.
Rectangle {
    id: video
    required property url source
    implicitHeight: 320
    radius: 14
    color: "black"
    layer.enabled: true
    // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
    layer.effect: OpacityMask { maskSource: Rectangle { width: video.width; height: video.height; radius: 14 } } // qmllint disable unqualified

    function pause() { media.pause() }
    // The audio output is made on the first play: a page of videos opens no audio device.
    function play() {
        if (!media.audioOutput)
            media.audioOutput = audio.createObject(media)
        media.play()
    }
    Component { id: audio; AudioOutput {} }
    Component.onDestruction: media.pause()

    MediaPlayer {
        id: media
        source: video.source
        videoOutput: output
    }
    VideoOutput { id: output; anchors.fill: parent }

    MouseArea {
        objectName: "playPause"
        anchors.fill: parent
        onClicked: media.playbackState === MediaPlayer.PlayingState ? media.pause() : video.play()
    }
    Symbol {
        anchors.centerIn: parent
        visible: media.playbackState !== MediaPlayer.PlayingState
        name: "play.circle.fill"
        size: 44
        color: "white"
        opacity: 0.9
    }
    Slider {
        objectName: "seek"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 10
        // Qt 6.4's MediaPlayer declares duration and position as qlonglong, a type that Qt's
        // own qmllint does not know.
        // qmllint disable type
        visible: media.duration > 0
        from: 0
        to: Math.max(1, media.duration)
        value: media.position
        onMoved: media.position = value
        // qmllint enable type
    }
}
