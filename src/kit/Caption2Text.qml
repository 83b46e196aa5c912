import QtQuick
import Brimlow.Kit

// A text in the type scale's Caption2 role, regular weight unless set.
Text {
    font.pixelSize: Theme.Caption2
}
