#pragma once
// Sample states of the profile screen for the app's screenshot mode: the initial properties
// of ProfileView.qml over a sample store, a signed-in sample account and a lock manager of
// its own whose Screen Time services are stand-ins put into the state shown.
#include <QVariantMap>

class QObject;

namespace profile::Previews {

enum class Profile {
    Free,            // strong lock off, today's lock still ahead
    StrongOn,        // the full lock in force, two apps and a category always open
    Shortcuts,       // strong lock on without the full lock, setup not done yet
    Locked,          // the full lock in force and locked right now
    AwaitingAccess,  // strong lock on, Screen Time access denied
    EnableAlert,     // "Enable strong lock?" open
    Logout,          // the log-out confirmation open
    RefreshSoon,     // the signing profile runs out in a day and a half
};

// ProfileView.qml: {auth, store, lock} and the flag of what is open.
QVariantMap profile(QObject *owner, Profile state);
// AllowPickerSheet.qml: {lock} under the full lock.
QVariantMap allowPicker(QObject *owner);

}  // namespace profile::Previews
