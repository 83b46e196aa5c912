/*
 * Drives the password-reset sheet: each request runs as a coroutine that clears the old message
 * lines, sets busy, waits on the account service and turns the outcome into an error, a notice or
 * the next step. A successful local send flips m_codeSent, which switches the title and subtitle
 * to the code step, and starts the resend wait. Saving then checks the fields here before it sends
 * the code with the new password. The busy flag keeps the two requests apart, and a guarded
 * pointer tells each one after a wait whether the sheet still exists.
 */
#include "accounts/ResetPasswordModel.h"

#include "accounts/LocalAccounts.h"
#include "platform/desktop/Haptics.h"
#include "platform/text/UserText.h"
#include "platform/time/Clock.h"

#include <unicode/uchar.h>

namespace accounts {

namespace {
constexpr int resendWaitSeconds = 30;
}

// The wait time starts as a valid moment, but it is compared only once m_codeSent is true, so a
// first code is never held back.
ResetPasswordModel::ResetPasswordModel(QObject *parent)
    : AuthFormModel(parent), m_resendAfter(platform::Clock::now()) {}

void ResetPasswordModel::setCode(const QString &v) {
    if (changeField(m_code, v, CodeField))
        emit codeChanged();
}

// The subtitle contains the address once a code is sent, so a changed address announces both.
void ResetPasswordModel::setEmail(const QString &v) {
    if (!changeField(m_email, platform::UserText::bounded(v, platform::UserText::maxEmail), EmailField))
        return;
    emit emailChanged();
    emit subtitleChanged();
}

QString ResetPasswordModel::title() const {
    return m_codeSent ? QStringLiteral("Check your email") : QStringLiteral("Forgot your password?");
}

QString ResetPasswordModel::subtitle() const {
    if (!m_codeSent)
        return QStringLiteral("We'll email you a 6-digit code. Your account and everything in it stay on "
                              "this iPhone; only the password changes.");
    return QStringLiteral("We sent a 6-digit code to ") + m_email
           + QStringLiteral(". Not there? Check your spam folder.");
}

// Works on whole code points, since a character outside the basic plane takes two QChars.
// Separators have no numeric type and drop out: "123 456" and "123-456" both give "123456".
QString ResetPasswordModel::codeDigits(const QString &typed) {
    QString kept;
    for (const char32_t c : typed.toUcs4()) {
        if (u_getIntPropertyValue(UChar32(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE)
            kept.append(QString::fromUcs4(&c, 1));
    }
    return kept;
}

void ResetPasswordModel::showCodeStepForPreview(const QString &email) {
    setEmail(email);
    m_codeSent = true;
    emit codeSentChanged();
    emit subtitleChanged();
    setInfoText(QStringLiteral("Code sent. It works for 15 minutes."));
}

void ResetPasswordModel::showLinkSentForPreview() {
    setInfoText(QStringLiteral("Check your email for a link to pick a new password."));
}

// The returned task is dropped on purpose: the coroutine keeps running without it and finishes by
// itself.
void ResetPasswordModel::sendCode() { sendCodeAndWait(); }
void ResetPasswordModel::save() { saveAndWait(); }

QCoro::Task<> ResetPasswordModel::sendCodeAndWait() {
    if (m_busy || !m_auth)
        co_return;
    setErrorText({});
    setInfoText({});
    const QString address = AuthService::normalizedEmail(m_email);
    // The coroutine can outlive the sheet. This pointer turns null when the model is destroyed, so
    // it is tested after each co_await before any member is touched.
    QPointer<ResetPasswordModel> self(this);

    // Cloud mode ends here: the link in the mail does the rest, so m_codeSent stays as it was and
    // no code step appears.
    if (m_auth->cloudMode()) {
        setBusy(true);
        const Status failed = co_await m_auth->sendCloudReset(address);
        if (!self)
            co_return;
        if (failed)
            showError(*failed);
        else
            setInfoText(QStringLiteral("Check your email for a link to pick a new password."));
        setBusy(false);
        co_return;
    }

    setBusy(true);
    const bool exists = co_await m_auth->accountExists(address);
    if (!self)
        co_return;
    // Ends busy for the two early exits below. Nothing suspends between here and the next
    // setBusy(true).
    setBusy(false);
    if (!exists) {
        setErrorText(LocalAccounts::noAccountText(), EmailField);
        co_return;
    }
    // A code sent at 12:00:00 sets m_resendAfter to 12:00:30: a request at 12:00:29 is refused,
    // one at 12:00:30 goes through.
    if (m_codeSent && platform::Clock::now() < m_resendAfter) {
        setErrorText(QStringLiteral("Wait a few seconds before asking for a new code."));
        co_return;
    }
    setBusy(true);
    auto *haptics = platform::Haptics::instance();
    const Status failed = co_await m_auth->sendResetCode(address);
    if (!self)
        co_return;
    if (failed) {
        showError(*failed);
        haptics->warning();
    } else {
        // The field takes the normalized address that the code went to, because saving sends
        // m_email together with the code.
        setEmail(address);
        // Set only on success, so a failed send starts no new wait.
        m_resendAfter = platform::Clock::now().addSecs(resendWaitSeconds);
        if (!m_codeSent) {
            m_codeSent = true;
            emit codeSentChanged();
            emit subtitleChanged();
        }
        setInfoText(QStringLiteral("Code sent. It works for 15 minutes."));
        haptics->success();
    }
    setBusy(false);
}

QCoro::Task<> ResetPasswordModel::saveAndWait() {
    if (m_busy || !m_auth)
        co_return;
    setErrorText({});
    setInfoText({});
    // The password's rules before the code's, and both before anything is sent.
    if (const Status refused = AuthService::newPasswordProblem(m_password, m_confirm)) {
        showError(*refused);
        co_return;
    }
    const QString digits = codeDigits(m_code);
    // Counted in code points, as codeDigits kept them; the QString's own size would count some
    // characters twice.
    if (digits.toUcs4().size() != 6) {
        setErrorText(QStringLiteral("Type the 6-digit code from the email."), CodeField);
        co_return;
    }

    // The check and the sign-in are the account service's work: closing the sheet meanwhile
    // leaves an accepted code's password set and its user signed in.
    setBusy(true);
    QPointer<ResetPasswordModel> self(this);
    auto *haptics = platform::Haptics::instance();
    const Status failed = co_await m_auth->resetPasswordWithCode(m_email, digits, m_password, m_confirm);
    // Felt even if the sheet was closed during the wait, so it comes before the check and uses
    // locals only.
    failed ? haptics->warning() : haptics->success();
    if (!self)
        co_return;
    // The backend's word on a request with a code is about that code.
    if (failed)
        showError(*failed, failed->kind == AuthError::Server ? CodeField : NoField);
    // Busy ends before finished(), which comes last because its listener may close the sheet and
    // destroy this model.
    setBusy(false);
    if (!failed)
        emit finished();
}

}  // namespace accounts
