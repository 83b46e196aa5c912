import QtQuick
import Brimlow.Kit

// Back to the pick screen for another photo.
SecondaryButton {
    objectName: "retakeButton"
    text: "New photo"
    symbol: "arrow.counterclockwise"
    textColor: Theme.text
}
