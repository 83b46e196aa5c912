#pragma once
// Accounts kept on this machine: one table in "accounts.json" directly in Application
// Support (copied to the keychain account "backup.accounts"), passwords stored as salted
// PBKDF2-HMAC-SHA256. Every operation reads the table afresh; addresses arrive already
// trimmed and lower-cased and are used unchanged as keys.
#include "accounts/AppUser.h"
#include "accounts/AuthError.h"

#include "platform/data/DocumentFile.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <optional>

namespace accounts {

// The owner of the accounts table while the app runs: its file and keychain copy (through
// platform::DocumentFile, under the rule every document's copy follows), and, while the copy
// has not answered, the table as it stands. The newest one made is the table the functions
// below use; without one, each of them opens the table for itself (nothing is restored late).
class AccountsTable : public QObject {
    Q_OBJECT
public:
    struct Account {
        QString id;
        QString email;
        QByteArray salt;
        QByteArray hash;
        bool operator==(const Account &) const = default;
    };
    using Table = QMap<QString, Account>;

    // `forTheRun`: the app's own table, held while it runs; each of its saves leaves the
    // restoring mark until the copy that follows it is written (see DocumentFile).
    explicit AccountsTable(QObject *parent = nullptr, bool forTheRun = false);
    ~AccountsTable() override;
    static AccountsTable *current();

    // A new password's salt and derived key, or nothing when the system gives no random bytes
    // or cannot derive (PBKDF2's rounds take 30-150 ms: callers on the window's thread work it
    // out on another, as this is safe from any thread).
    struct Secret {
        QByteArray salt;
        QByteArray hash;
    };
    static std::optional<Secret> newSecret(const QString &password);
    // How a typed password matches an account: whole, or as an earlier build cut it (both are
    // always derived, so the time taken does not tell which one did). Safe from any thread.
    struct PasswordMatch {
        bool whole = false;
        bool wasCut = false;
    };
    static PasswordMatch matchPassword(const QString &password, const Account &account);

    Result<AppUser> registerAccount(const QString &email, const QString &password);
    // The same with the secret worked out beforehand (the address is checked again here).
    Result<AppUser> registerWith(const QString &email, const std::optional<Secret> &secret);
    Result<AppUser> login(const QString &email, const QString &password);
    // The account of `email`, to match a password against away from the window's thread.
    std::optional<Account> account(const QString &email);
    // Signs `account` in by a match worked out beforehand. An account changed meanwhile (a
    // reset, the copy's) is matched again here.
    Result<AppUser> loginWith(const QString &email, const QString &password, const Account &account,
                              PasswordMatch match);
    bool exists(const QString &email);
    Result<AppUser> setPassword(const QString &email, const QString &password);
    // Every address with an account here, as far as the table is known.
    QStringList addresses() { return open().keys(); }
    // See LocalAccounts::copyPending().
    bool copyPending();
    // A restoring mark left by an earlier run is taken up now (the table opened), whether or
    // not anyone signs in.
    void takeUpMark();

    // Brings the copy's accounts into `mine`: an address both hold with the same account keeps
    // `mine`'s (changed here since, a new password say); with another account, the copy's,
    // whose data it is. Run again on its own result, it gives the same.
    static void mergeCopy(Table &mine, const Table &copy);
    // The file, readable again, brought into what was kept beside it while it was not: its
    // accounts that were not kept join; a kept one (made or reset meanwhile) stays.
    static void joinFile(Table &kept, const Table &file);
    static std::optional<Table> decode(const QByteArray &bytes);
    static QByteArray encode(const Table &table);

signals:
    // The copy has answered (copyPending() may have changed).
    void copyAnswered();

private:
    const Table &open();
    Status save(const Table &table);
    platform::DocumentFile m_file;
    Table m_table;  // as the last open or save left it
};

}  // namespace accounts

namespace accounts::LocalAccounts {

inline constexpr int rounds = 100000;
inline constexpr int saltBytes = 16;
inline constexpr int hashBytes = 32;
inline constexpr const char *keychainAccount = "backup.accounts";

// EmailTaken, or Storage when the table cannot be written.
Result<AppUser> registerAccount(const QString &email, const QString &password);
// WrongCredentials for an unknown address and for a wrong password alike.
Result<AppUser> login(const QString &email, const QString &password);
bool exists(const QString &email);
// What an address without an account here is told, wherever it is refused.
QString noAccountText();
// Replaces salt and hash, keeps the id. Server(noAccountText()) for an unknown address, or
// Storage.
Result<AppUser> setPassword(const QString &email, const QString &password);

QString filePath();
// Starts reading the keychain copy when the file cannot give the table (missing, unreadable or
// damaged), so that the first sign-in finds its answer.
void prefetchCopyIfNeeded();
// True while the table cannot come from the file alone (missing, damaged, or saved before its
// copy answered) and the keyring has not answered for the copy: a sign-in that finds no account
// waits for it (KeychainEvents::answered) rather than say that none exists. A new account made
// meanwhile goes to the file, and the copy's accounts join it when the copy answers.
bool copyPending();
// The derived key of a password (its UTF-8 bytes exactly as typed) and a salt; empty when
// the system's crypto library cannot do it (no stored hash is empty, so nothing matches).
QByteArray pbkdf2(const QString &password, const QByteArray &salt);

}  // namespace accounts::LocalAccounts
