#pragma once
// Sample states of the starter picker and the roll flow for the app's screenshot mode: the
// initial properties each screen is created with, over a sample store owned by `owner`.
#include <QVariantMap>

class QObject;
namespace platform {
class LockState;
}

namespace problems::RollPreviews {

enum class Roll { Intro, Menu, Sections, Empty, Spinning, Landed };

// RollFlowView.qml: {store, lock, showIntro, previewChooser}.
QVariantMap roll(platform::LockState *lock, QObject *owner, Roll state);
// The landed roll has come to rest: the reel landed, its card and tips in place and the
// confetti fallen out of sight.
bool landedAtRest(QObject *root);
// StarterProblemsView.qml: {store}, a new user.
QVariantMap starter(QObject *owner);

}  // namespace problems::RollPreviews
