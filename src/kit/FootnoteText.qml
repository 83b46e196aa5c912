import QtQuick
import Brimlow.Kit

// A text in the type scale's Footnote role, regular weight unless set.
Text {
    font.pixelSize: Theme.Footnote
}
