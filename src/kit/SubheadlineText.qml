import QtQuick
import Brimlow.Kit

// A text in the type scale's Subheadline role, regular weight unless set.
Text {
    font.pixelSize: Theme.Subheadline
}
