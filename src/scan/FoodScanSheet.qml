import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimlow.Kit
import Brimlow.Nutrition
import Brimlow.Scan

// The food scan sheet: a photo of a package or a plate in, one food in today's log out.
// Built afresh for every opening; Close, Escape and a pull on the grabber all leave without
// logging. The plate's foods are the list's rows, so a long plate builds only what shows.
// The camera and its probe are loaded by address when needed, so opening a screen that can
// make this sheet does not load the multimedia libraries.
Sheet {
    id: sheet
    required property string mode  // "label" or "food"
    required property TrackerStore tracker
    required property FoodScanService service
    // The probe is loaded by file (below), so its type is not known here.
    property bool cameraPresent: cameraProbe.item ? cameraProbe.item.present : false // qmllint disable type
    readonly property FoodScanModel model: scanModel

    detents: ["large"]
    onDismissed: scanModel.close()

    // Asking Qt Multimedia for its cameras takes longer than a frame (its libraries, its
    // devices): the sheet's first frame does not wait for it. The probe starts once that frame
    // is on screen, and "Take photo" shows once it tells a camera is there.
    Loader { id: cameraProbe; active: false; asynchronous: true; source: "CameraProbe.qml" }
    Connections {
        target: cameraProbe.active ? null : sheet.contentItem.Window.window
        function onFrameSwapped() { cameraProbe.active = true }
    }

    FoodScanModel {
        id: scanModel
        service: sheet.service
        tracker: sheet.tracker
        mode: sheet.mode === "food" ? FoodScanModel.Food : FoodScanModel.Label
        onDismissRequested: sheet.close()
    }
    function openLibrary() {
        library.active = true
        const picker = library.item as PhotoPicker
        picker.open()
    }
    function openPicker() {
        foodPicker.active = true
        const adder = foodPicker.item as AddFoodSheet
        adder.open()
    }

    readonly property bool plate: scanModel.phase === FoodScanModel.FoodResult

    NavBar {
        id: bar
        width: parent.width
        title: scanModel.title
        leading: BarButton {
            objectName: "scanClose"
            text: "Close"
            onClicked: scanModel.close()
        }
    }

    ListView {
        id: list
        objectName: "scanList"
        y: bar.height
        width: parent.width
        height: parent.height - bar.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        // Scrolling puts the keyboard away.
        onMovementStarted: {
            keepTop = false
            forceActiveFocus()
        }
        // A new phase shows from the top, also while its header grows under the view.
        property bool keepTop: true
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
        model: sheet.plate ? scanModel.items : null
        // Rows are identified by their item; a step changes a row in place.
        reuseItems: true
        Connections {
            target: scanModel
            function onPhaseChanged() {
                list.keepTop = true
                list.positionViewAtBeginning()
            }
        }

        // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
        header: Column {
            width: list.width // qmllint disable unqualified
            topPadding: 20
            bottomPadding: sheet.plate ? 0 : 20 // qmllint disable unqualified
            leftPadding: 20
            rightPadding: 20
            spacing: 16
            readonly property real inner: width - 40
            onHeightChanged: if (list.keepTop) list.positionViewAtBeginning() // qmllint disable unqualified

            ModePicker {
                width: parent.inner
                mode: scanModel.mode // qmllint disable unqualified
                onPicked: m => scanModel.mode = m
            }

            ScanIntro {
                visible: !scanModel.hasImage // qmllint disable unqualified
                width: parent.inner
                model: scanModel // qmllint disable unqualified
                cameraPresent: sheet.cameraPresent // qmllint disable unqualified
                onTakePhoto: camera.active = true // qmllint disable unqualified
                onChoosePhoto: sheet.openLibrary() // qmllint disable unqualified
            }

            // Each part of the header is made when its phase comes, so that the sheet opens
            // with only what the pick screen shows.
            Loader {
                active: scanModel.hasImage // qmllint disable unqualified
                visible: active
                width: parent.inner
                // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
                sourceComponent: Item {
                    objectName: "photoPreview"
                    height: 210
                    ScanPhotoView {
                        anchors.fill: parent
                        // A QImage, which Qt 6.4's qmllint has no type for.
                        image: scanModel.preview // qmllint disable type unqualified
                        radius: 18
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: 18
                        color: "transparent"
                        border.color: Theme.line
                        border.width: 1
                    }
                }
            }

            Loader {
                active: scanModel.hasImage && scanModel.phase === FoodScanModel.Working // qmllint disable unqualified
                visible: active
                width: parent.inner
                // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
                sourceComponent: Card {
                    objectName: "workingCard"
                    Row {
                        spacing: 12
                        BusyIndicator {
                            anchors.verticalCenter: parent.verticalCenter
                            // The Basic style draws its dots at a twelfth of the content's side:
                            // its default padding would leave them no size at all.
                            padding: 0
                            width: 24
                            height: 24
                            running: parent.visible
                            palette.dark: Theme.accent
                        }
                        SubheadlineText {
                            objectName: "workingText"
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - 36
                            text: scanModel.workingText // qmllint disable unqualified
                            color: Theme.text
                            font.weight: Font.DemiBold
                            wrapMode: Text.Wrap
                            textFormat: Text.PlainText
                        }
                    }
                }
            }

            Loader {
                active: scanModel.hasImage && scanModel.phase === FoodScanModel.Failed // qmllint disable unqualified
                visible: active
                width: parent.inner
                // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
                sourceComponent: Card {
                    objectName: "failureCard"
                    Column {
                        spacing: 12
                        SymbolLabel {
                            objectName: "failureText"
                            width: parent.width
                            alignment: Qt.AlignLeft
                            symbol: "exclamationmark.triangle.fill"
                            text: scanModel.failureText // qmllint disable unqualified
                            color: Theme.warn
                            fontSize: Theme.LargeFootnote
                            fontWeight: Font.DemiBold
                        }
                        // A failure on the way to a server is no fault of the photo: the same
                        // photo can go again.
                        RowLayout {
                            width: parent.width
                            spacing: 10
                            SecondaryButton {
                                objectName: "retryButton"
                                visible: scanModel.canRetry // qmllint disable unqualified
                                Layout.preferredWidth: 1
                                text: "Try again"
                                symbol: "arrow.clockwise"
                                textColor: Theme.accent
                                onClicked: scanModel.retry() // qmllint disable unqualified
                            }
                            RetakeButton {
                                Layout.fillWidth: true
                                Layout.preferredWidth: 1
                                onClicked: scanModel.reset() // qmllint disable unqualified
                            }
                        }
                    }
                }
            }

            Loader {
                active: scanModel.hasImage && scanModel.phase === FoodScanModel.LabelResult // qmllint disable unqualified
                visible: active
                width: parent.inner
                // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
                sourceComponent: LabelResult { model: scanModel } // qmllint disable unqualified
            }

            Loader {
                active: sheet.plate // qmllint disable unqualified
                visible: active
                width: parent.inner
                // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
                sourceComponent: FoodResultTop { model: scanModel } // qmllint disable unqualified
            }
        }

        DeleteGate {
            id: itemGate
            rows: list.count
        }
        // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
        delegate: FoodItemRow {
            x: 20
            width: list.width - 40 // qmllint disable unqualified
            items: scanModel.items // qmllint disable unqualified
            deleteGate: itemGate // qmllint disable unqualified
        }

        // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
        footer: Loader {
            width: list.width // qmllint disable unqualified
            active: sheet.plate // qmllint disable unqualified
            // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
            sourceComponent: FoodResultBottom {
                model: scanModel // qmllint disable unqualified
                onAddFood: sheet.openPicker() // qmllint disable unqualified
            }
        }
    }

    // While the plate's rows move after a removal, no tap in the list acts: the pointer now
    // lies over whatever slid under it (another row's cross, the name field), and a quick
    // second tap meant for the row that went must not land there. Scrolling passes through.
    MouseArea {
        objectName: "scanListShield"
        x: list.x
        y: list.y
        width: list.width
        height: list.height
        enabled: sheet.plate && !itemGate.open
    }

    // The covers over the sheet: the photo library, the camera and the food picker. The
    // library and the picker are made on their first opening, not with this sheet.
    Loader {
        id: library
        active: false
        sourceComponent: PhotoPicker {
            objectName: "scanLibrary"
            limit: 1
            title: "Photos"
            photosOnly: true  // the scanner reads still images only
            onPicked: urls => { if (urls.length > 0) scanModel.loadFile(urls[0]) }
        }
    }

    Loader {
        id: camera
        active: false
        source: "PhotoCamera.qml"
        onLoaded: item.fileFor = () => scanModel.cameraFile()
        Connections {
            target: camera.item
            function onTaken(path) { scanModel.loadFile("file://" + path, true) }
            function onClosed() { camera.active = false }
        }
    }

    Loader {
        id: foodPicker
        active: false
        // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
        sourceComponent: AddFoodSheet {
            choices: scanModel.choices // qmllint disable unqualified
            onPicked: index => scanModel.addChoice(index)
        }
    }
}
