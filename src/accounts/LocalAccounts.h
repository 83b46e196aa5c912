#pragma once
// Accounts kept on this machine: one table in "accounts.json" directly in Application
// Support (copied to the keychain account "backup.accounts"), passwords stored as salted
// PBKDF2-HMAC-SHA256. Every operation reads the table afresh; addresses arrive already
// trimmed and lower-cased and are used unchanged as keys.
#include "accounts/AppUser.h"
#include "accounts/AuthError.h"

#include <QByteArray>
#include <QString>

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
