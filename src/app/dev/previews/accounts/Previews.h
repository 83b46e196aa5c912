#pragma once
// Sample states of the sign-in screen and the reset sheet for the app's screenshot mode: the
// initial properties each screen is created with.
#include <QVariantMap>

class QObject;
namespace platform {
class LockState;
}

namespace accounts {
class AuthService;

namespace Previews {
enum Flag { Plain = 0, Login = 1, Cloud = 2, WithError = 4, CodeStep = 8 };

// AuthView.qml: {auth, lock, model}.
QVariantMap signIn(AuthService *auth, platform::LockState *lock, QObject *owner, int flags);
// ResetPasswordView.qml: {auth, initialEmail, model}.
QVariantMap reset(AuthService *auth, QObject *owner, int flags);
}  // namespace Previews
}  // namespace accounts
