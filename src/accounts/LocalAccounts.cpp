#include "accounts/LocalAccounts.h"
#include "platform/data/JsonDocument.h"
#include "platform/data/JsonWriter.h"

#include "accounts/Logging.h"
#include "accounts/crypto/CryptoModule.h"
#include "platform/ModuleLoader.h"
#include "platform/data/DocumentStoreProblems.h"
#include "platform/data/UserFolder.h"
#include "platform/secrets/Keychain.h"
#include "platform/text/UserText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QMap>
#include <QUuid>

namespace accounts {

using Table = AccountsTable::Table;
using Account = AccountsTable::Account;

namespace {

std::optional<QByteArray> strictBase64(const QJsonValue &v) {
    if (!v.isString())
        return std::nullopt;
    auto r = QByteArray::fromBase64Encoding(v.toString().toLatin1(),
                                            QByteArray::AbortOnBase64DecodingErrors);
    if (!r)
        return std::nullopt;
    return r.decoded;
}

QList<AccountsTable *> &openTables() {
    static QList<AccountsTable *> tables;  // the newest last
    return tables;
}

}  // namespace

std::optional<Table> AccountsTable::decode(const QByteArray &bytes) {
    const std::optional<QJsonObject> doc = platform::parseJsonObject(bytes);
    if (!doc)
        return std::nullopt;
    Table table;
    const QJsonObject root = *doc;
    for (auto it = root.begin(); it != root.end(); ++it) {
        if (!it.value().isObject())
            return std::nullopt;
        const QJsonObject a = it.value().toObject();
        const QJsonValue id = a.value(QStringLiteral("id"));
        const QJsonValue email = a.value(QStringLiteral("email"));
        const auto salt = strictBase64(a.value(QStringLiteral("salt")));
        const auto hash = strictBase64(a.value(QStringLiteral("hash")));
        if (!id.isString() || !email.isString() || !salt || !hash)
            return std::nullopt;
        table.insert(it.key(), Account{id.toString(), email.toString(), *salt, *hash});
    }
    return table;
}

QByteArray AccountsTable::encode(const Table &table) {
    QJsonObject root;
    for (auto it = table.begin(); it != table.end(); ++it) {
        root.insert(it.key(), QJsonObject{{QStringLiteral("id"), it->id},
                                          {QStringLiteral("email"), it->email},
                                          {QStringLiteral("salt"), QString::fromLatin1(it->salt.toBase64())},
                                          {QStringLiteral("hash"), QString::fromLatin1(it->hash.toBase64())}});
    }
    return platform::JsonWriter::write(root);
}

void AccountsTable::mergeCopy(Table &mine, const Table &copy) {
    for (auto it = copy.begin(); it != copy.end(); ++it) {
        const auto own = mine.constFind(it.key());
        if (own == mine.cend() || own->id != it->id)
            mine.insert(it.key(), it.value());
    }
}

void AccountsTable::joinFile(Table &kept, const Table &file) {
    for (auto it = file.begin(); it != file.end(); ++it) {
        if (!kept.contains(it.key()))
            kept.insert(it.key(), it.value());
    }
}

AccountsTable::AccountsTable(QObject *parent, bool forTheRun)
    : QObject(parent), m_file(platform::DocumentFile::At{LocalAccounts::filePath(), QString::fromLatin1(LocalAccounts::keychainAccount)}) {
    m_file.setOwnerTellsFailedWrites(true);  // a failed registration says so itself
    // An account made just before a quit must reach the copy at a later start if not at this one.
    m_file.copy().setMarkedUntilCopied(forTheRun);
    m_file.setCopyRecoveryText(QStringLiteral("Your accounts are back from the backup copy."));
    m_file.setNoCopyText(QStringLiteral("There is no backup copy, so no account on this computer can sign in."));
    m_file.copy().setRestoreEnded([this] { emit copyAnswered(); });
    openTables().append(this);
}

AccountsTable::~AccountsTable() {
    openTables().removeOne(this);
}

AccountsTable *AccountsTable::current() {
    return openTables().isEmpty() ? nullptr : openTables().constLast();
}

const Table &AccountsTable::open() {
    // Read afresh, but while the restoring mark stands (the copy has not answered, or does not
    // hold yet what was brought together with it): the table is then this run's, the file's
    // and what was saved since, and it is not brought together with the copy again.
    if (m_file.copy().restoreUnfinished())
        return m_table;
    // The copy answers late: its accounts join the table, which goes back into the file at
    // once and then to the copy (with no copy, the table alone goes to the copy).
    const auto lateCopy = [this](std::optional<Table> &&copy) {
        if (copy)
            mergeCopy(m_table, *copy);
        if (const Status failed = save(m_table))
            qCWarning(lcAccounts, "Accounts: the recovered accounts could not be written back: %s",
                      qPrintable(failed->description()));
    };
    // The file, readable again, joins the table kept beside it while it was not: what was
    // made or reset meanwhile stays as it was kept.
    const auto fileBack = [this](Table &&file, const QJsonObject &) {
        Table joined = m_table;
        joinFile(joined, file);
        if (const Status failed = save(joined))
            qCWarning(lcAccounts, "Accounts: the accounts file could not be brought together with what was kept: %s",
                      qPrintable(failed->description()));
    };
    m_table = m_file.load<Table>(decode, decode, {this, lateCopy, fileBack}).value_or(Table{});
    if (m_file.copy().loadedFromCopy() && !m_file.unreadable()) {
        // Back in the file at once: the file is the primary copy.
        QString error;
        const QByteArray bytes = encode(m_table);
        if (m_file.write(bytes, &error))
            m_file.copy().mirror(bytes);  // the copy as it was: the mark goes once it is written
        else
            qCWarning(lcAccounts, "Accounts: the recovered accounts could not be written back: %s", qPrintable(error));
    }
    return m_table;
}

Status AccountsTable::save(const Table &table) {
    const QByteArray bytes = encode(table);
    QString error;
    if (!m_file.write(bytes, &error))
        return AuthError::storage(error);
    m_table = table;
    // The file is the primary copy; the keychain copy may fail without consequence. While the
    // copy has not answered it is not written over (see KeychainCopy::mirror()).
    m_file.copy().mirror(bytes);
    return std::nullopt;
}

bool AccountsTable::copyPending() {
    open();
    return m_file.copy().awaitingCopy();
}

void AccountsTable::takeUpMark() {
    if (m_file.copy().markStoredNow())
        open();
}

namespace LocalAccounts {
namespace {

// The table the app holds, or one opened for this call alone.
template <typename F>
auto withTable(F f) {
    if (AccountsTable *table = AccountsTable::current())
        return f(*table);
    AccountsTable once;
    return f(once);
}

// OpenSSL, in a module loaded when an account is first made, logged into or reset.
CryptoModule *crypto() {
    static CryptoModule *const m = [] {
        auto *loaded = platform::loadPlugin<CryptoModule>("Accounts", QStringLiteral("libbrimlow_crypto.so"),
                                                          BRIMLOW_CRYPTO_BUILT);
        if (!loaded)
            qCWarning(lcAccounts, "Accounts: the crypto module is missing; accounts cannot be used");
        return loaded;
    }();
    return m;
}

std::optional<QByteArray> randomSalt() {
    return crypto() ? crypto()->randomBytes(saltBytes) : std::nullopt;
}

bool sameHash(const QByteArray &a, const QByteArray &b) {
    // Only full-length keys compare: an empty one from a failed derivation never matches.
    return crypto() && a.size() == hashBytes && b.size() == hashBytes && crypto()->sameBytes(a, b);
}

AuthError noRandom() {
    return AuthError::storage(QStringLiteral("The system could not supply random bytes."));
}

}  // namespace


static bool tableNeedsCopy() {
    const platform::FileRead read = platform::readWholeFile(filePath());
    return read.status != platform::FileRead::Read || !AccountsTable::decode(read.bytes)
           || QFileInfo::exists(filePath() + QStringLiteral(".restoring"));
}

void prefetchCopyIfNeeded() {
    if (tableNeedsCopy())
        platform::Keychain::prefetch(QString::fromLatin1(keychainAccount));
}

bool copyPending() {
    return withTable([](AccountsTable &t) { return t.copyPending(); });
}

QString filePath() {
    return QDir(platform::applicationSupportDir()).filePath(QStringLiteral("accounts.json"));
}

QByteArray pbkdf2(const QString &password, const QByteArray &salt) {
    if (!crypto())
        return {};
    return crypto()->pbkdf2Sha256(password.toUtf8(), salt, rounds, hashBytes);
}

Result<AppUser> registerAccount(const QString &email, const QString &password) {
    return withTable([&](AccountsTable &t) { return t.registerAccount(email, password); });
}

Result<AppUser> login(const QString &email, const QString &password) {
    return withTable([&](AccountsTable &t) { return t.login(email, password); });
}

bool exists(const QString &email) {
    return withTable([&](AccountsTable &t) { return t.exists(email); });
}

Result<AppUser> setPassword(const QString &email, const QString &password) {
    return withTable([&](AccountsTable &t) { return t.setPassword(email, password); });
}

QString noAccountText() {
    return QStringLiteral("There's no account with that email on this iPhone.");
}

}  // namespace LocalAccounts

using LocalAccounts::noRandom;
using LocalAccounts::randomSalt;
using LocalAccounts::sameHash;

std::optional<AccountsTable::Secret> AccountsTable::newSecret(const QString &password) {
    const auto salt = randomSalt();
    if (!salt)
        return std::nullopt;
    QByteArray hash = LocalAccounts::pbkdf2(password, *salt);
    if (hash.isEmpty())
        return std::nullopt;
    return Secret{*salt, std::move(hash)};
}

Result<AppUser> AccountsTable::registerAccount(const QString &email, const QString &password) {
    if (exists(email))
        return AuthError::of(AuthError::EmailTaken);
    return registerWith(email, newSecret(password));
}

Result<AppUser> AccountsTable::registerWith(const QString &email, const std::optional<Secret> &secret) {
    Table table = open();
    if (table.contains(email))
        return AuthError::of(AuthError::EmailTaken);
    if (!secret)
        return noRandom();
    const QString id = QStringLiteral("local-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    table.insert(email, Account{id, email, secret->salt, secret->hash});
    if (Status failed = save(table))
        return *failed;
    return AppUser{id, email, false};
}

namespace {
// Earlier builds cut a password pasted at sign-up or at a reset to its first 128 user-perceived
// characters and stored that; its user still has the whole one (a password manager's).
constexpr qsizetype earlierPasswordCut = 128;
}  // namespace

AccountsTable::PasswordMatch AccountsTable::matchPassword(const QString &password, const Account &account) {
    PasswordMatch match;
    match.whole = sameHash(LocalAccounts::pbkdf2(password, account.salt), account.hash);
    // A password longer than the earlier cut is also tried as that cut would have left it,
    // whether or not it matched whole, so the time taken does not tell which one did.
    const QString cut = platform::UserText::bounded(password, earlierPasswordCut);
    match.wasCut = cut.size() < password.size() && sameHash(LocalAccounts::pbkdf2(cut, account.salt), account.hash);
    return match;
}

std::optional<AccountsTable::Account> AccountsTable::account(const QString &email) {
    const Table &table = open();
    const auto it = table.constFind(email);
    if (it == table.cend())
        return std::nullopt;
    return *it;
}

Result<AppUser> AccountsTable::login(const QString &email, const QString &password) {
    const auto found = account(email);
    if (!found)
        return AuthError::of(AuthError::WrongCredentials);
    return loginWith(email, password, *found, matchPassword(password, *found));
}

Result<AppUser> AccountsTable::loginWith(const QString &email, const QString &password, const Account &matched,
                                         PasswordMatch match) {
    const auto now = account(email);
    if (!now)
        return AuthError::of(AuthError::WrongCredentials);
    if (*now != matched)
        return login(email, password);
    const auto [whole, wasCut] = match;
    if (!whole && !wasCut)
        return AuthError::of(AuthError::WrongCredentials);
    const AppUser user{now->id, email, false};
    if (!whole) {
        // From now on the account holds the password as its user typed it.
        if (const auto rehashed = setPassword(email, password); !rehashed)
            qCWarning(lcAccounts, "Accounts: a password an earlier build cut could not be stored whole: %s",
                      qPrintable(rehashed.error().description()));
    }
    return user;
}

bool AccountsTable::exists(const QString &email) {
    return open().contains(email);
}

Result<AppUser> AccountsTable::setPassword(const QString &email, const QString &password) {
    Table table = open();
    const auto it = table.constFind(email);
    if (it == table.cend())
        return AuthError::server(LocalAccounts::noAccountText());
    const auto salt = randomSalt();
    if (!salt)
        return noRandom();
    const QByteArray hash = LocalAccounts::pbkdf2(password, *salt);
    if (hash.isEmpty())
        return noRandom();
    const QString id = it->id;
    table.insert(email, Account{id, email, *salt, hash});
    if (Status failed = save(table))
        return *failed;
    return AppUser{id, email, false};
}

}  // namespace accounts
