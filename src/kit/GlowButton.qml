import QtQuick
import Brimlow.Kit

// Press feedback around a label of your own (put it inside); the whole rectangle is tappable.
// Set `radius` to the corner radius of what the label draws.
FeedbackButton {
    glowColor: Theme.accent
}
