#pragma once
// Sample states of the problems tab for the app's screenshot mode: the initial properties of
// TacklewiseView.qml over a sample store owned by `owner`, with the lock manager put into the
// state the hero card should show.
#include <QVariantMap>

class QObject;
namespace platform {
class LockState;
}

namespace problems::TabPreviews {

enum class Tab {
    Open,          // sections, nothing picked, the day still open
    Empty,         // a new user without sections
    Picked,        // today's problem picked, not locked
    PickedLocked,  // today's problem picked, apps locked
    Locked,        // apps locked, nothing picked
    Bypass,        // admin bypass on
    Worked,        // today's proof accepted and credited
    NewSection,    // the "New section" alert open
    ProblemSheet,  // the sheet of today's problem open
};

// TacklewiseView.qml: {store, lock} and, for the open alert or sheet, its state.
QVariantMap tab(platform::LockState *lock, QObject *owner, Tab state);

}  // namespace problems::TabPreviews
