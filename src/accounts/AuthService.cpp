#include "accounts/AuthService.h"

#include "accounts/LocalAccounts.h"
#include "accounts/PasswordReset.h"
#include "platform/data/UserFolder.h"
#include "platform/secrets/Keychain.h"
#include "platform/text/Graphemes.h"

#include <QCoro/QCoroTimer>
#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>
#include <QTimer>
#include <QPointer>
#include <algorithm>
#include <limits>

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

namespace accounts {

namespace {
constexpr int minimumPasswordLength = 6;

// An id that cannot name a user folder (".." and the like) must never become the user.
bool safeId(const QString &id) {
    return platform::userFolderName(id).has_value();
}

AuthError unexpectedReply() {
    return AuthError::server(QStringLiteral("Unexpected reply from the server."));
}
}  // namespace

AuthService::AuthService(QObject *parent) : AuthService(SupabaseConfig::load(), parent) {}

AuthService::AuthService(std::optional<SupabaseConfig> cloud, QObject *parent)
    : CurrentUser(parent), m_cloud(std::move(cloud)), m_accounts(new AccountsTable(this, true)) {
    if (!m_cloud)
        LocalAccounts::prefetchCopyIfNeeded();
    // Restored without asking any server; a cloud user stays signed in even if the
    // configuration has since gone.
    if (const SessionStore::Known saved = SessionStore::peek(); saved.known) {
        if (saved.user && safeId(saved.user->id))
            m_user = saved.user;
        return;
    }
    // A locked keyring answers once the user has unlocked it, however long that takes: the
    // saved session then signs its user in, unless someone signed in or out meanwhile.
    m_awaitingSession = true;
    m_waitingForKeyring = true;
    SessionStore::load(this, [this](const std::optional<AppUser> &saved) {
        const bool awaiting = m_awaitingSession;
        setWaitingForKeyring(false);
        if (awaiting && saved && safeId(saved->id))
            setUser(saved);
    });
}

void AuthService::setWaitingForAccounts(bool waiting) {
    if (m_waitingForAccounts == waiting)
        return;
    m_waitingForAccounts = waiting;
    emit waitingForAccountsChanged();
}

void AuthService::takeUpAccountsMark() {
    m_accounts->takeUpMark();
}

QCoro::Task<> AuthService::accountsCopyAnswered() {
    QPointer<AuthService> self(this);
    while (self && m_accounts->copyPending()) {
        setWaitingForAccounts(true);
        // Woken once, by the answer alone (a signal heard twice would resume a coroutine that
        // has moved on). The timer is awaited as a timer (QCoro's signal awaiter binds
        // QTimer's private signal argument through a null reference); its long first
        // interval only keeps it running until the answer restarts it at zero.
        QTimer answered;
        answered.setSingleShot(true);
        answered.start(std::chrono::hours(24));
        connect(m_accounts, &AccountsTable::copyAnswered, &answered, [&answered] { answered.start(0); });
        co_await answered;
    }
    if (self)
        setWaitingForAccounts(false);
}

void AuthService::setWaitingForKeyring(bool waiting) {
    if (m_waitingForKeyring == waiting)
        return;
    m_waitingForKeyring = waiting;
    emit waitingForKeyringChanged();
}

AppUser AuthService::user() const {
    return m_user.value_or(AppUser());
}

QString AuthService::userId() const {
    return m_user ? m_user->id : QString();
}

QString AuthService::normalizedEmail(const QString &email) {
    return email.trimmed().toLower();
}

bool AuthService::isValidEmail(const QString &email) {
    const QStringList pieces = email.split(QLatin1Char('@'), Qt::SkipEmptyParts);
    if (pieces.size() != 2 || pieces[0].isEmpty())
        return false;
    const QString &domain = pieces[1];
    if (!domain.contains(QLatin1Char('.')) || domain.startsWith(QLatin1Char('.'))
        || domain.endsWith(QLatin1Char('.')))
        return false;
    return !email.contains(QLatin1Char(' '));
}

int AuthService::characterCount(const QString &text) {
    return int(std::min<qsizetype>(platform::Graphemes::count(text), std::numeric_limits<int>::max()));
}

bool AuthService::samePassword(const QString &a, const QString &b) {
    if (a == b)
        return true;
    // ICU normalises in linear time; QString::normalized() slows to minutes on a pasted
    // megabyte of decomposable characters.
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2 *nfd = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status))
        return false;
    auto nfdOf = [&](const QString &s) {
        return nfd->normalize(icu::UnicodeString(reinterpret_cast<const UChar *>(s.utf16()), int32_t(s.size())), status);
    };
    const icu::UnicodeString na = nfdOf(a);
    const icu::UnicodeString nb = nfdOf(b);
    return U_SUCCESS(status) && na == nb;
}

void AuthService::setUser(const std::optional<AppUser> &user) {
    m_awaitingSession = false;
    setWaitingForKeyring(false);  // the saved session no longer matters
    if (user == m_user)
        return;
    m_user = user;
    emit userChanged();
}

void AuthService::signIn(const AppUser &user, const std::optional<QString> &refreshToken) {
    SessionStore::save(user, refreshToken);
    setUser(user);
}

std::optional<AppUser> AuthService::cloudUser(const QJsonObject &reply, const QString &typedEmail) const {
    const auto remote = SupabaseApi::user(reply);
    if (!remote)
        return std::nullopt;
    return AppUser{remote->id, remote->email.value_or(typedEmail), true};
}

namespace {
std::optional<QString> refreshTokenOf(const QJsonObject &reply) {
    const QJsonValue v = reply.value(QStringLiteral("refresh_token"));
    return v.isString() ? std::optional<QString>(v.toString()) : std::nullopt;
}

// Built outside the coroutines: GCC 12 rejects braced lists inside a co_await.
QJsonObject credentials(const QString &email, const QString &password) {
    QJsonObject body;
    body.insert(QStringLiteral("email"), email);
    body.insert(QStringLiteral("password"), password);
    return body;
}
}  // namespace

QCoro::Task<Result<RegisterOutcome>> AuthService::registerAccount(QString emailText, QString password,
                                                                  QString confirm) {
    const QString email = normalizedEmail(emailText);
    if (!isValidEmail(email))
        co_return AuthError::of(AuthError::InvalidEmail);
    if (const Status refused = newPasswordProblem(password, confirm))
        co_return *refused;

    if (m_cloud) {
        const auto reply = co_await SupabaseApi::post(*m_cloud, QStringLiteral("/auth/v1/signup"),
                                                      credentials(email, password));
        if (!reply)
            co_return reply.error();
        const QJsonObject &object = reply.value();
        const auto user = cloudUser(object, email);
        if (!object.contains(QStringLiteral("access_token")) || !user)
            co_return RegisterOutcome::NeedsConfirmation;
        if (!safeId(user->id))
            co_return unexpectedReply();
        signIn(*user, refreshTokenOf(object));
        co_return RegisterOutcome::SignedIn;
    }

    // No address can be said to be free before the copy of the table has answered: an
    // account it holds must not be made twice.
    QPointer<AuthService> self(this);
    co_await accountsCopyAnswered();
    if (!self)
        co_return AuthError::of(AuthError::Network);  // the app is closing
    auto registering = registerLocal(email, password);
    const auto created = co_await registering;
    if (!self)
        co_return AuthError::of(AuthError::Network);
    if (!created)
        co_return created.error();
    signIn(created.value(), std::nullopt);
    co_return RegisterOutcome::SignedIn;
}

QCoro::Task<Status> AuthService::login(QString emailText, QString password) {
    const QString email = normalizedEmail(emailText);
    if (!isValidEmail(email))
        co_return AuthError::of(AuthError::InvalidEmail);
    if (password.isEmpty())
        co_return AuthError::of(AuthError::WrongCredentials);

    if (m_cloud) {
        const auto reply = co_await SupabaseApi::post(
            *m_cloud, QStringLiteral("/auth/v1/token?grant_type=password"), credentials(email, password));
        if (!reply)
            co_return reply.error();
        const auto user = cloudUser(reply.value(), email);
        if (!user || !safeId(user->id))
            co_return unexpectedReply();
        signIn(*user, refreshTokenOf(reply.value()));
        co_return std::nullopt;
    }

    // No account can be said not to exist before the keychain copy of the table has answered.
    QPointer<AuthService> self(this);
    auto checking = loginLocal(email, password);
    auto found = co_await checking;
    if (self && !found && m_accounts->copyPending()) {
        co_await accountsCopyAnswered();
        if (self) {
            auto again = loginLocal(email, password);
            found = co_await again;
        }
    }
    if (!self)
        co_return AuthError::of(AuthError::Network);  // the app is closing
    if (!found)
        co_return found.error();
    signIn(found.value(), std::nullopt);
    co_return std::nullopt;
}

// The window goes on answering, and the spinner turning, while a password is derived.
QCoro::Task<Result<AppUser>> AuthService::loginLocal(QString email, QString password) {
    const auto account = m_accounts->account(email);
    if (!account)
        co_return AuthError::of(AuthError::WrongCredentials);  // at once, as before
    QPointer<AuthService> self(this);
    auto matching = QtConcurrent::run([password, a = *account] { return AccountsTable::matchPassword(password, a); });
    const AccountsTable::PasswordMatch match = co_await matching;
    if (!self)
        co_return AuthError::of(AuthError::Network);  // the app is closing
    co_return m_accounts->loginWith(email, password, *account, match);
}

QCoro::Task<Result<AppUser>> AuthService::registerLocal(QString email, QString password) {
    if (m_accounts->exists(email))
        co_return AuthError::of(AuthError::EmailTaken);
    QPointer<AuthService> self(this);
    auto deriving = QtConcurrent::run([password] { return AccountsTable::newSecret(password); });
    const std::optional<AccountsTable::Secret> secret = co_await deriving;
    if (!self)
        co_return AuthError::of(AuthError::Network);  // the app is closing
    co_return m_accounts->registerWith(email, secret);
}

void AuthService::logout() {
    SessionStore::remove();
    setUser(std::nullopt);
}

Status AuthService::newPasswordProblem(const QString &password, const QString &confirm) {
    if (characterCount(password) < minimumPasswordLength)
        return AuthError::of(AuthError::WeakPassword);
    if (!samePassword(password, confirm))
        return AuthError::of(AuthError::PasswordMismatch);
    return std::nullopt;
}

Status AuthService::resetPassword(const QString &emailText, const QString &password,
                                  const QString &confirm) {
    if (const Status refused = newPasswordProblem(password, confirm))
        return refused;
    const auto changed = m_accounts->setPassword(normalizedEmail(emailText), password);
    if (!changed)
        return changed.error();
    signIn(changed.value(), std::nullopt);
    return std::nullopt;
}

QCoro::Task<Status> AuthService::sendResetCode(QString emailText) {
    co_return co_await PasswordReset::sendCode(normalizedEmail(emailText));
}

QCoro::Task<Status> AuthService::resetPasswordWithCode(QString emailText, QString code, QString password,
                                                       QString confirm) {
    if (const Status refused = newPasswordProblem(password, confirm))
        co_return refused;
    const QString email = normalizedEmail(emailText);
    QPointer<AuthService> self(this);
    const Status rejected = co_await PasswordReset::verify(email, code);
    if (rejected)
        co_return rejected;
    if (!self)
        co_return AuthError::of(AuthError::Network);  // the app is closing: nobody to sign in
    co_await accountExists(email);  // an account the table's copy holds gets its password too
    if (!self)
        co_return AuthError::of(AuthError::Network);
    co_return resetPassword(email, password, confirm);
}

QCoro::Task<bool> AuthService::accountExists(QString emailText) {
    // Not "no account" before the keychain copy of the table has answered.
    const QString email = normalizedEmail(emailText);
    if (m_accounts->exists(email) || !m_accounts->copyPending())
        co_return m_accounts->exists(email);
    QPointer<AuthService> self(this);
    co_await accountsCopyAnswered();
    co_return self && m_accounts->exists(email);
}

QCoro::Task<Status> AuthService::sendCloudReset(QString emailText) {
    if (!m_cloud)
        co_return std::nullopt;
    QJsonObject body;
    body.insert(QStringLiteral("email"), normalizedEmail(emailText));
    const auto reply = co_await SupabaseApi::post(*m_cloud, QStringLiteral("/auth/v1/recover"), body);
    if (!reply)
        co_return reply.error();
    co_return std::nullopt;
}

}  // namespace accounts
