import QtQuick
import Qt.labs.folderlistmodel
import Brimlow.Kit

// The photo library: a large sheet that shows the photos and videos (or the photos alone) of a
// folder (opening in the Pictures folder, else the home folder) and lets the user choose
// several of them in one go, up to `limit`, numbered in the order chosen. Every opening starts
// in that folder with nothing chosen. Folders show first and open with a tap; the bar under
// the title goes back up.
//
// Properties
//   limit: how many files one selection may hold (default 6).
//   title: the sheet's title (default "Photos").
//   photosOnly: list photos alone, for callers that cannot use a video (default false).
//   selection: the chosen file URLs, in the order chosen (read only from outside).
//   folder: the folder shown.
// Signals
//   picked(var urls): "Add" was tapped; the file URLs in the order chosen. The sheet closes.
//   dismissed(), closed(): as for every Sheet ("Cancel" counts as a dismissal).
// Functions
//   open(), close(): as for every Sheet.
Sheet {
    id: picker
    property int limit: 6
    property string title: "Photos"
    property bool photosOnly: false
    property var selection: []
    property url folder
    signal picked(var urls)

    function indexOf(url) { return selection.indexOf(String(url)) }
    function toggle(url) {
        const key = String(url)
        const at = selection.indexOf(key)
        if (at >= 0)
            selection = selection.filter(u => u !== key)
        else if (selection.length < limit)
            selection = selection.concat([key])
    }

    detents: ["large"]
    onAboutToShow: {
        selection = []
        folder = MediaFiles.startFolder()
    }

    NavBar {
        id: bar
        width: parent.width
        title: picker.title
        leading: BarButton {
            objectName: "pickerCancel"
            text: "Cancel"
            onClicked: {
                picker.dismissed()
                picker.close()
            }
        }
        BarButton {
            objectName: "pickerAdd"
            confirm: true
            text: picker.selection.length > 0 ? "Add (" + picker.selection.length + ")" : "Add"
            enabled: picker.selection.length > 0
            onClicked: {
                const urls = picker.selection.map(u => u)
                picker.close()
                picker.picked(urls)
            }
        }
    }

    Rectangle {
        id: place
        anchors.top: bar.bottom
        width: parent.width
        height: 44
        color: Theme.bg
        readonly property url up: MediaFiles.parentFolder(picker.folder)
        DefaultButton {
            objectName: "pickerUp"
            visible: String(place.up) !== ""
            anchors.left: parent.left
            anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            symbol: "chevron.left"
            text: String(place.up) !== "" ? MediaFiles.folderName(place.up) : ""
            onClicked: picker.folder = place.up
        }
        FootnoteText {
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            color: Theme.muted
            text: picker.selection.length > 0
                  ? picker.selection.length + " of " + picker.limit + " chosen"
                  : "Choose up to " + picker.limit
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: Theme.line
        }
    }

    FolderListModel {
        id: files
        folder: picker.folder
        nameFilters: picker.photosOnly ? MediaFiles.photoNameFilters : MediaFiles.nameFilters
        caseSensitive: false
        showDirsFirst: true
        showDotAndDotDot: false
        showHidden: false
        sortField: FolderListModel.Name
    }

    GridView {
        id: grid
        objectName: "pickerGrid"
        anchors.top: place.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        leftMargin: 2
        topMargin: 2
        clip: true
        model: picker.opened || picker.visible ? files : null
        cellWidth: Math.floor((width - 2) / 3)
        cellHeight: cellWidth
        boundsBehavior: Flickable.StopAtBounds

        // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
        delegate: Item {
            id: cell
            required property url fileUrl
            required property string fileName
            required property bool fileIsDir
            readonly property int order: picker.indexOf(fileUrl) // qmllint disable unqualified
            readonly property bool video: !fileIsDir && MediaFiles.isVideo(fileUrl)
            // A photo whose content no plug-in could read: shown, never chosen.
            readonly property bool unreadable: !fileIsDir && !video && thumb.status === Image.Ready
                                               && thumb.implicitWidth <= 1 && thumb.implicitHeight <= 1
            objectName: "pickerCell_" + fileName
            width: grid.cellWidth // qmllint disable unqualified
            height: grid.cellHeight // qmllint disable unqualified

            Rectangle {
                anchors.fill: parent
                anchors.margins: 1
                color: Theme.card
                clip: true
                Image {
                    id: thumb
                    visible: !cell.fileIsDir && !cell.video
                    anchors.fill: parent
                    // Upright (a phone photo stands as it was taken), decoded off the main thread.
                    source: visible ? MediaFiles.thumbnail(cell.fileUrl) : ""
                    sourceSize.width: 256
                    sourceSize.height: 256
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                    cache: false
                }
                Column {
                    visible: cell.fileIsDir || cell.video || cell.unreadable
                    anchors.centerIn: parent
                    width: parent.width - 12
                    spacing: 6
                    Symbol {
                        anchors.horizontalCenter: parent.horizontalCenter
                        name: cell.fileIsDir ? "folder.fill" : cell.video ? "video.fill" : "exclamationmark.triangle"
                        size: 26
                        color: cell.fileIsDir ? Theme.accent : Theme.muted
                    }
                    CaptionText {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        elide: Text.ElideMiddle
                        textFormat: Text.PlainText
                        color: Theme.text
                        text: cell.fileName
                    }
                }
                // Full: the files not chosen cannot be added.
                Rectangle {
                    anchors.fill: parent
                    color: Theme.bg
                    opacity: 0.6
                    visible: !cell.fileIsDir && cell.order < 0 && picker.selection.length >= picker.limit // qmllint disable unqualified
                }
                Rectangle {
                    anchors.fill: parent
                    color: "transparent"
                    border.width: 3
                    border.color: Theme.accent
                    visible: cell.order >= 0
                }
            }
            Rectangle {
                visible: !cell.fileIsDir && !cell.unreadable
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: 7
                width: 24
                height: 24
                radius: 12
                color: cell.order >= 0 ? Theme.accent : Qt.rgba(0, 0, 0, 0.35)
                border.width: 1.5
                border.color: "white"
                FootnoteText {
                    anchors.centerIn: parent
                    visible: cell.order >= 0
                    text: cell.order + 1
                    color: "white"
                    font.weight: Font.Bold
                }
            }
            MouseArea {
                anchors.fill: parent
                onClicked: {
                    if (cell.fileIsDir)
                        picker.folder = cell.fileUrl // qmllint disable unqualified
                    else if (!cell.unreadable)
                        picker.toggle(cell.fileUrl)
                }
            }
        }
    }
    Text {
        anchors.centerIn: grid
        visible: files.status === FolderListModel.Ready && files.count === 0
        textFormat: Text.PlainText
        color: Theme.muted
        font.pixelSize: Theme.LargeFootnote
        text: picker.photosOnly ? "No photos here." : "No photos or videos here."
    }
}
