import QtQuick
import Brimlow.Kit

// A text in the type scale's Caption role, regular weight unless set.
Text {
    font.pixelSize: Theme.Caption
}
