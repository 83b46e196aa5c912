import QtQuick
import QtMultimedia

// Whether the machine has a camera, asked when the scan sheet opens.
Item {
    readonly property bool present: devices.videoInputs.length > 0
    MediaDevices { id: devices }
}
