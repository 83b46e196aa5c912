/*
 * Builds the initial properties of the sign-in screen and the reset sheet. A call picks an auth
 * service, makes a model owned by the caller's object, drives that model into the state the flags
 * ask for, and returns both in a map. The model is in its state before a screen gets it. The flags
 * are bits and can be combined.
 */
#include "app/dev/previews/accounts/Previews.h"

#include "accounts/AuthService.h"
#include "accounts/ResetPasswordModel.h"
#include "accounts/SignInModel.h"
#include "platform/LockState.h"

namespace accounts::Previews {

namespace {
AuthService *serviceFor(AuthService *auth, QObject *owner, int flags) {
    // Without Cloud the caller's own service is passed on; with it, a new service parented to
    // `owner` is made on each call.
    if (!(flags & Cloud))
        return auth;
    return new AuthService(SupabaseConfig{QStringLiteral("https://project.supabase.co"),
                                          QStringLiteral("preview")},
                           owner);
}
}  // namespace

QVariantMap signIn(AuthService *auth, platform::LockState *lock, QObject *owner, int flags) {
    AuthService *service = serviceFor(auth, owner, flags);
    auto *model = new SignInModel(owner);
    model->setAuth(service);
    // Register is the mode when the Login bit is missing. Login | WithError is 5 and gives the
    // login form with its error line.
    model->setMode((flags & Login) ? SignInModel::Login : SignInModel::Register);
    if (flags & WithError) {
        // A malformed address fails before any request, so the line shows at once.
        model->setEmail(QStringLiteral("ann@example"));
        // Each emoji takes two UTF-16 units, so the string's size() is 8 although it shows six
        // characters.
        model->setPassword(QStringLiteral("s🙂cr🙂t"));  // six characters, six dots
        model->submit();
    }
    return {{QStringLiteral("auth"), QVariant::fromValue(service)},
            {QStringLiteral("lock"), QVariant::fromValue(lock)},
            {QStringLiteral("model"), QVariant::fromValue(model)}};
}

QVariantMap reset(AuthService *auth, QObject *owner, int flags) {
    AuthService *service = serviceFor(auth, owner, flags);
    auto *model = new ResetPasswordModel(owner);
    model->setAuth(service);
    model->setEmail(QStringLiteral("ann@example.com"));
    // CodeStep wins over Cloud: 8 | 2 shows the code step on the new service, while Cloud alone
    // shows the sent link.
    if (flags & CodeStep)
        model->showCodeStepForPreview(QStringLiteral("ann@example.com"));
    else if (flags & Cloud)
        model->showLinkSentForPreview();
    return {{QStringLiteral("auth"), QVariant::fromValue(service)},
            {QStringLiteral("initialEmail"), QStringLiteral("ann@example.com")},
            {QStringLiteral("model"), QVariant::fromValue(model)}};
}

}  // namespace accounts::Previews
