#include "accounts/LocalAccounts.h"
#include "platform/data/JsonDocument.h"
#include "platform/data/JsonWriter.h"

#include "accounts/Logging.h"
#include "accounts/crypto/CryptoModule.h"
#include "platform/ModuleLoader.h"
#include "platform/data/DocumentStoreProblems.h"
#include "platform/data/UserFolder.h"
#include "platform/secrets/Keychain.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QMap>
#include <QUuid>

namespace accounts::LocalAccounts {

namespace {

struct Account {
    QString id;
    QString email;
    QByteArray salt;
    QByteArray hash;
};
using Table = QMap<QString, Account>;

struct Loaded {
    Table table;
    // Why the table must not be saved: the file is there but could not be read, or it is
    // damaged and could not be moved aside. Saving would destroy what it holds.
    QString mayNotWrite;
};

std::optional<QByteArray> strictBase64(const QJsonValue &v) {
    if (!v.isString())
        return std::nullopt;
    auto r = QByteArray::fromBase64Encoding(v.toString().toLatin1(),
                                            QByteArray::AbortOnBase64DecodingErrors);
    if (!r)
        return std::nullopt;
    return r.decoded;
}

std::optional<Table> decode(const QByteArray &bytes) {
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

QByteArray encode(const Table &table) {
    QJsonObject root;
    for (auto it = table.begin(); it != table.end(); ++it) {
        root.insert(it.key(), QJsonObject{{QStringLiteral("id"), it->id},
                                          {QStringLiteral("email"), it->email},
                                          {QStringLiteral("salt"), QString::fromLatin1(it->salt.toBase64())},
                                          {QStringLiteral("hash"), QString::fromLatin1(it->hash.toBase64())}});
    }
    return platform::JsonWriter::write(root);
}

// The copy as far as the keyring has answered: absent while it has not (it is then kept as it
// is, and the read goes on for the next call).
std::optional<Table> fromKeychain() {
    const auto copy = platform::Keychain::get(QString::fromLatin1(keychainAccount));
    if (!copy)
        return std::nullopt;
    std::optional<Table> table = decode(*copy);
    if (table)
        platform::Keychain::releaseCopy(QString::fromLatin1(keychainAccount));  // in use: kept up to date
    return table;
}

Loaded load() {
    const QString path = filePath();
    platform::removeStaleTemporaries(path);
    platform::FileRead read = platform::readWholeFile(path);
    if (read.status == platform::FileRead::Unreadable) {
        // The accounts on the keychain copy may still sign in; nothing is saved over the file.
        std::optional<Table> copy = fromKeychain();
        platform::StoreProblems::instance()->reportUnreadable(
            path, read.reason,
            copy ? QStringLiteral("Signing in uses the backup copy meanwhile, and no account can be made or changed.")
                 : QStringLiteral("No account on this computer can sign in, be made or be changed meanwhile."));
        return {std::move(copy).value_or(Table{}), QStringLiteral("The accounts file couldn't be read.")};
    }
    if (read.status == platform::FileRead::Read || read.status == platform::FileRead::TooLarge) {
        if (auto table = read.status == platform::FileRead::Read ? decode(read.bytes) : std::nullopt)
            return {std::move(*table), {}};
        // A file that does not decode still holds every account the user had: move it out
        // of the way before anything can be saved over it, and fall back to the copy.
        const QString aside = platform::setAsideDamaged(path);
        const bool setAside = !aside.isEmpty();
        std::optional<QByteArray> copy = platform::Keychain::get(QString::fromLatin1(keychainAccount));
        std::optional<Table> recovered = copy ? decode(*copy) : std::nullopt;
        if (recovered)
            platform::Keychain::releaseCopy(QString::fromLatin1(keychainAccount));
        if (setAside && !recovered)
            platform::StoreProblems::instance()->reportDamaged(
                path, aside, QStringLiteral("There is no backup copy, so no account on this computer can sign in."));
        if (setAside && recovered) {
            // The recovered accounts go back into the file at once: until the next save they
            // would otherwise live only in the keyring, and be gone whenever it is not there.
            QString error;
            if (!platform::ensurePrivateDir(QFileInfo(path).absolutePath(), &error)
                || !platform::writeFileAtomic(path, *copy, &error))
                qCWarning(lcAccounts, "Accounts: the recovered accounts could not be written back: %s", qPrintable(error));
        }
        return {std::move(recovered).value_or(Table{}),
                setAside ? QString() : QStringLiteral("The accounts file is damaged and could not be moved aside.")};
    }
    return {fromKeychain().value_or(Table{}), {}};
}

Status saveAll(const Loaded &loaded, const Table &table) {
    if (!loaded.mayNotWrite.isEmpty())
        return AuthError::storage(loaded.mayNotWrite);
    const QString dir = QFileInfo(filePath()).absolutePath();
    QString error;
    if (!platform::ensurePrivateDir(dir, &error))
        return AuthError::storage(error);
    const QByteArray bytes = encode(table);
    if (!platform::writeFileAtomic(filePath(), bytes, &error))
        return AuthError::storage(error);
    // The file is the primary copy; the keychain copy may fail without consequence, and is
    // queued: it is not written over a copy whose read has not answered.
    platform::Keychain::mirror(bytes, QString::fromLatin1(keychainAccount));
    return std::nullopt;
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

void prefetchCopyIfNeeded() {
    if (!QFileInfo(filePath()).isFile())
        platform::Keychain::prefetch(QString::fromLatin1(keychainAccount));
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
    const Loaded loaded = load();
    if (loaded.table.contains(email))
        return AuthError::of(AuthError::EmailTaken);
    const auto salt = randomSalt();
    if (!salt)
        return noRandom();
    const QByteArray hash = pbkdf2(password, *salt);
    if (hash.isEmpty())
        return noRandom();
    const QString id = QStringLiteral("local-")
                       + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    Table table = loaded.table;
    table.insert(email, Account{id, email, *salt, hash});
    if (Status failed = saveAll(loaded, table))
        return *failed;
    return AppUser{id, email, false};
}

Result<AppUser> login(const QString &email, const QString &password) {
    const Loaded loaded = load();
    const auto it = loaded.table.constFind(email);
    if (it == loaded.table.cend())
        return AuthError::of(AuthError::WrongCredentials);
    if (!sameHash(pbkdf2(password, it->salt), it->hash))
        return AuthError::of(AuthError::WrongCredentials);
    return AppUser{it->id, email, false};
}

bool exists(const QString &email) {
    return load().table.contains(email);
}

Result<AppUser> setPassword(const QString &email, const QString &password) {
    const Loaded loaded = load();
    const auto it = loaded.table.constFind(email);
    if (it == loaded.table.cend())
        return AuthError::server(noAccountText());
    const auto salt = randomSalt();
    if (!salt)
        return noRandom();
    const QByteArray hash = pbkdf2(password, *salt);
    if (hash.isEmpty())
        return noRandom();
    const QString id = it->id;
    Table table = loaded.table;
    table.insert(email, Account{id, email, *salt, hash});
    if (Status failed = saveAll(loaded, table))
        return *failed;
    return AppUser{id, email, false};
}

QString noAccountText() {
    return QStringLiteral("There's no account with that email on this iPhone.");
}

}  // namespace accounts::LocalAccounts
