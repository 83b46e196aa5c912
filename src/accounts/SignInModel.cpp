/*
 * Runs the sign-in screen: a submit takes the current mode, hands the typed fields to the account
 * service and shows what comes back, while the mode also picks the button and footer texts. When a
 * service is attached, the model follows its two waiting flags to keep the keyring line current. A
 * submit holds busy from before its first wait, and after a sign-in it returns without ending it.
 * Since the next screen may destroy the model meanwhile, members are touched after a wait only
 * once the guarded pointer has been checked.
 */
#include "accounts/SignInModel.h"

#include "platform/desktop/Haptics.h"
#include "platform/settings/Config.h"
#include "platform/text/UserText.h"

namespace accounts {

SignInModel::SignInModel(QObject *parent) : AuthFormModel(parent) {
    connect(this, &AuthFormModel::authChanged, this, [this] {
        // Emitted before the null check, so the line also empties when the service is taken away.
        emit keyringTextChanged();
        if (!m_auth)
            return;
        // keyringText() reads both flags, so either change must announce it. UniqueConnection
        // keeps a repeated authChanged for the same service from connecting twice.
        connect(m_auth, &AuthService::waitingForKeyringChanged, this, &SignInModel::keyringTextChanged,
                Qt::UniqueConnection);
        connect(m_auth, &AuthService::waitingForAccountsChanged, this, &SignInModel::keyringTextChanged,
                Qt::UniqueConnection);
        // Someone whose keyring is locked has been here before: their account exists.
        if (m_auth->waitingForKeyring() && m_mode == Register) {
            // Assigned directly, since setMode() would also clear the error and notice lines.
            m_mode = Login;
            emit modeChanged();
        }
    });
}

void SignInModel::setEmail(const QString &v) {
    if (changeField(m_email, platform::UserText::bounded(v, platform::UserText::maxEmail), EmailField))
        emit emailChanged();
}

void SignInModel::setShowReset(bool v) {
    if (m_showReset == v)
        return;
    m_showReset = v;
    emit showResetChanged();
}

QString SignInModel::submitTitle() const {
    return m_mode == Login ? QStringLiteral("Log in") : QStringLiteral("Create account");
}

QString SignInModel::footerLine() const {
    return m_mode == Login ? QStringLiteral("By using the app you agree to the")
                           : QStringLiteral("By creating an account you agree to the");
}

QString SignInModel::storageText() const {
    if (m_auth && m_auth->cloudMode())
        return QStringLiteral("Your login is stored safely so you can use it on any phone. Your password "
                              "is encrypted: nobody can read it, not even us. Your problems, proofs and "
                              "photos stay on this iPhone.");
    return QStringLiteral("Your account, problems, proofs and photos stay on this iPhone, only for you. "
                          "Nobody can see them, not even us. Your password is encrypted.");
}

// The keyring wait takes precedence: with both flags set, the unlock line shows. The accounts line
// needs the accounts flag alone, and with neither flag the text is empty.
QString SignInModel::keyringText() const {
    if (!m_auth)
        return {};
    // A submit that waits on the accounts' backup copy: the address may already be in it.
    if (m_auth->waitingForAccounts() && !m_auth->waitingForKeyring())
        return QStringLiteral("Waiting for your keyring to answer for the saved accounts…");
    if (!m_auth->waitingForKeyring())
        return {};
    return QStringLiteral("Waiting for your keyring. Unlock it to stay logged in, or log in again.");
}

namespace {
// Appends a page to the configured site's own path. Trailing slashes go first, so a base path of
// "/app/" gives "/app/eula.html" and not "/app//eula.html"; an empty path or "/" gives
// "/eula.html".
QUrl sitePage(const char *path) {
    QUrl url = platform::Config::get().websiteUrl;
    QString base = url.path();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    url.setPath(base + QLatin1String(path));
    return url;
}
}  // namespace

QUrl SignInModel::termsUrl() const { return sitePage("/eula.html"); }
QUrl SignInModel::privacyUrl() const { return sitePage("/privacy.html"); }

void SignInModel::setMode(Mode mode) {
    if (m_mode != mode) {
        m_mode = mode;
        emit modeChanged();
    }
    // Outside the test above, so choosing the mode already shown still clears both lines.
    setErrorText({});
    setInfoText({});
}

void SignInModel::submit() {
    submitAndWait();  // runs on by itself; the model is checked after every wait
}

QCoro::Task<> SignInModel::submitAndWait() {
    if (m_busy || !m_auth)
        co_return;
    emit clearFocus();
    setErrorText({});
    setInfoText({});
    // Set before the first co_await, so a second submit during the wait stops at the check on top.
    setBusy(true);

    // Both pointers live in the coroutine's frame, so they can still be read after the model is
    // gone.
    QPointer<SignInModel> self(this);
    QPointer<AuthService> auth = m_auth;
    auto *haptics = platform::Haptics::instance();
    // The haptic plays even when a sign-in has already replaced this screen.
    if (m_mode == Login) {
        const Status failed = co_await auth->login(m_email, m_password);
        failed ? haptics->warning() : haptics->success();
        if (!self)
            co_return;
        if (!failed)
            co_return;  // signed in: working on until the next screen replaces this one
        showError(*failed);
    } else {
        // The outcome holds either an error or a value, so value() may be read only after the
        // error case is ruled out.
        const auto outcome = co_await auth->registerAccount(m_email, m_password, m_confirm);
        outcome ? haptics->success() : haptics->warning();
        if (!self)
            co_return;
        if (!outcome) {
            showError(outcome.error());
        } else if (outcome.value() == RegisterOutcome::NeedsConfirmation) {
            setInfoText(QStringLiteral("Check your inbox and confirm your email, then log in."));
            if (m_mode != Login) {
                // Not through setMode(), which would wipe the notice set just above.
                m_mode = Login;
                emit modeChanged();
            }
        } else {
            co_return;  // as for a log-in
        }
    }
    // Reached after a failure or a registration that still needs confirming, when the user must be
    // able to submit again.
    setBusy(false);
}

}  // namespace accounts
