import QtQuick
import Brimlow.Platform.Desktop

// Whether the machine has a camera, asked when the scan sheet opens (Qt Multimedia's cameras
// only: its audio devices would connect to the sound server).
Item {
    readonly property bool present: MediaLibraries.cameraPresent()
}
