/*
 * Turns an error into the line shown to the user: kinds with a fixed sentence return it, while
 * Server and Storage return the text they carry.
 */
#include "accounts/AuthError.h"

namespace accounts {

QString AuthError::description() const {
    switch (kind) {
    case Server:
    case Storage:
        return text;
    case InvalidEmail:
        return QStringLiteral("That email doesn't look right.");
    case WeakPassword:
        return QStringLiteral("Your password needs at least 6 characters.");
    case PasswordMismatch:
        return QStringLiteral("The passwords don't match.");
    case EmailTaken:
        return QStringLiteral("There's already an account with that email. Log in instead.");
    case WrongCredentials:
        return QStringLiteral("Wrong email or password.");
    case Network:
        return QStringLiteral("No connection. Check your internet and try again.");
    }
    // Reached only if `kind` holds a value outside the enum; the switch has no default, so
    // compilers can warn about an unhandled kind.
    return text;
}

}  // namespace accounts
