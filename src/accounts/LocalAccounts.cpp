#include "accounts/LocalAccounts.h"
#include "platform/data/JsonDocument.h"
#include "platform/data/JsonWriter.h"

#include "accounts/Logging.h"
#include "accounts/crypto/CryptoModule.h"
#include "platform/ModuleLoader.h"
#include "platform/data/DocumentStoreProblems.h"
#include "platform/data/UserFolder.h"
#include "platform/secrets/Keychain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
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
    // The table could not come from the file, and its keychain copy has not answered: a save
    // goes to the file, marked, and not to the copy, until the copy is brought in.
    bool restoring = false;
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

QString copyAccount() { return QString::fromLatin1(keychainAccount); }

// The keychain copy as far as the keyring has answered. A keychain that failed (none on this
// computer, say) is taken for one without a copy: accounts can still be made.
struct Copy {
    bool known = false;
    std::optional<Table> table;
};
Copy copyNow() {
    const platform::Keychain::Peek peek = platform::Keychain::peek(copyAccount());
    if (!peek.known)
        return {};
    return {true, peek.value ? decode(*peek.value) : std::nullopt};
}

const QString waitingText() {
    return QStringLiteral("The backup copy waits on the keyring; signing in waits for it.");
}

QString markerPath() { return filePath() + QStringLiteral(".restoring"); }

// A damaged table set aside while its copy had not answered: the answer is told when it comes.
struct Damaged {
    QString path;
    QString keptAt;
};
std::optional<Damaged> &damagedAwaitingCopy() {
    static std::optional<Damaged> damaged;
    return damaged;
}

bool writeTable(const Table &table, QString *error) {
    return platform::ensurePrivateDir(QFileInfo(filePath()).absolutePath(), error)
           && platform::writeFileAtomic(filePath(), encode(table), error);
}

// Saves made while the copy had not answered, so far: a copy written before the latest of them
// does not hold what it added.
quint64 &restoringSaves() {
    static quint64 saves = 0;
    return saves;
}

// Queues the table's copy. Once a copy sent after the table took its copy up is written, the
// restoring mark goes; until then a start after a quit brings the two together again.
void sendCopy(const QByteArray &bytes) {
    const quint64 savesNow = restoringSaves();
    platform::Keychain::mirror(bytes, copyAccount(), QCoreApplication::instance(), [savesNow](bool written) {
        if (written && savesNow == restoringSaves())
            QFile::remove(markerPath());
    });
}

// The copy has answered: its accounts join the table, which goes back into the file at once and
// then to the copy. An address both hold with the same account keeps the file's (changed here
// since, a new password say); with another account, the copy's, whose data it is (the user was
// told there was none and registered again).
Table restored(Table table, const std::optional<Table> &copy) {
    std::optional<Damaged> damaged = std::exchange(damagedAwaitingCopy(), std::nullopt);
    if (damaged && !copy)
        platform::StoreProblems::instance()->reportDamaged(
            damaged->path, damaged->keptAt, QStringLiteral("There is no backup copy, so no account on this computer can sign in."),
            true);
    if (copy) {
        for (auto it = copy->begin(); it != copy->end(); ++it) {
            const auto mine = table.constFind(it.key());
            if (mine == table.cend() || mine->id != it->id)
                table.insert(it.key(), it.value());
        }
    }
    if (table.isEmpty()) {
        QFile::remove(markerPath());
        return table;
    }
    QString error;
    if (!writeTable(table, &error)) {
        qCWarning(lcAccounts, "Accounts: the recovered accounts could not be written back: %s", qPrintable(error));
        return table;  // the mark stays: the next look tries again
    }
    sendCopy(encode(table));
    return table;
}

Loaded load();

// While the copy has not answered, its answer brings it in without waiting for the next look.
void bringInWhenAnswered() {
    // Looked at from the event loop, not inside the keychain's answer, which a look at a keychain
    // that answers at once would ask again before this answer is known.
    platform::Keychain::read(copyAccount(), QCoreApplication::instance(), [](const std::optional<QByteArray> &) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), [] { load(); }, Qt::QueuedConnection);
    });
}

Loaded load() {
    const QString path = filePath();
    platform::removeStaleTemporaries(path);
    const bool marked = QFileInfo::exists(markerPath());
    platform::FileRead read = platform::readWholeFile(path);
    if (read.status == platform::FileRead::Unreadable) {
        // The accounts on the keychain copy may still sign in; nothing is saved over the file.
        const Copy copy = copyNow();
        platform::StoreProblems::instance()->reportUnreadable(
            path, read.reason,
            !copy.known  ? waitingText()
            : copy.table ? QStringLiteral("Signing in uses the backup copy meanwhile, and no account can be made or changed.")
                         : QStringLiteral("No account on this computer can sign in, be made or be changed meanwhile."));
        return {copy.table.value_or(Table{}), QStringLiteral("The accounts file couldn't be read.")};
    }
    std::optional<Table> fromFile;
    if (read.status == platform::FileRead::Read || read.status == platform::FileRead::TooLarge) {
        fromFile = read.status == platform::FileRead::Read ? decode(read.bytes) : std::nullopt;
        if (fromFile && !marked)
            return {std::move(*fromFile), {}};
        if (!fromFile) {
            // A file that does not decode still holds every account the user had: move it out
            // of the way before anything can be saved over it, and fall back to the copy.
            const QString aside = platform::setAsideDamaged(path);
            if (aside.isEmpty())
                return {copyNow().table.value_or(Table{}), QStringLiteral("The accounts file is damaged and could not be moved aside.")};
            const Copy copy = copyNow();
            if (!copy.known) {
                platform::StoreProblems::instance()->reportDamaged(path, aside, waitingText());
                damagedAwaitingCopy() = Damaged{path, aside};
            } else if (!copy.table) {
                platform::StoreProblems::instance()->reportDamaged(
                    path, aside, QStringLiteral("There is no backup copy, so no account on this computer can sign in."));
            }
        }
    }
    // The file is missing or was set aside, or holds only what was saved before the copy
    // answered: the copy is brought in.
    const Copy copy = copyNow();
    if (!copy.known) {
        bringInWhenAnswered();
        return {fromFile.value_or(Table{}), {}, true};
    }
    if (!fromFile && !copy.table && !marked) {
        damagedAwaitingCopy().reset();
        return {};
    }
    return {restored(fromFile.value_or(Table{}), copy.table), {}};
}

Status saveAll(const Loaded &loaded, const Table &table) {
    if (!loaded.mayNotWrite.isEmpty())
        return AuthError::storage(loaded.mayNotWrite);
    const QString dir = QFileInfo(filePath()).absolutePath();
    QString error;
    if (!platform::ensurePrivateDir(dir, &error))
        return AuthError::storage(error);
    if (loaded.restoring) {
        // Marked before the file holds anything the copy lacks; the copy is brought in (and then
        // written) once the keyring answers, in this run or a later one.
        ++restoringSaves();
        if (!QFileInfo::exists(markerPath()) && !platform::writeFileAtomic(markerPath(), "restoring\n", &error))
            return AuthError::storage(error);
        if (!platform::writeFileAtomic(filePath(), encode(table), &error))
            return AuthError::storage(error);
        return std::nullopt;
    }
    const QByteArray bytes = encode(table);
    if (!platform::writeFileAtomic(filePath(), bytes, &error))
        return AuthError::storage(error);
    // The file is the primary copy; the keychain copy may fail without consequence.
    sendCopy(bytes);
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

static bool tableNeedsCopy() {
    const platform::FileRead read = platform::readWholeFile(filePath());
    return read.status != platform::FileRead::Read || !decode(read.bytes) || QFileInfo::exists(markerPath());
}

void prefetchCopyIfNeeded() {
    if (tableNeedsCopy())
        platform::Keychain::prefetch(copyAccount());
}

bool copyPending() {
    return tableNeedsCopy() && !platform::Keychain::peek(copyAccount()).known;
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
