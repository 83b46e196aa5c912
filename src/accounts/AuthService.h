#pragma once
// Decides who is signed in. One app-wide object: its `user` switches the window between the
// sign-in screen and the signed-in shell. Accounts live on this machine, or with a Supabase
// project when the configuration names one (fixed at start). Every successful register,
// login and password reset saves the session; logout deletes it.
#include "accounts/AppUser.h"
#include "accounts/AuthError.h"
#include "accounts/CurrentUser.h"
#include "accounts/SupabaseApi.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include <QCoroTask>

namespace accounts {

class AccountsTable;

enum class RegisterOutcome {
    SignedIn,
    NeedsConfirmation,  // the cloud account exists but the address must be confirmed first
};

class AuthService : public accounts::CurrentUser {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the app")
    // True when accounts are kept with the Supabase project.
    Q_PROPERTY(bool cloudMode READ cloudMode CONSTANT)
    // The keyring has not answered for the saved session yet (it waits for the user to unlock
    // it), and nobody has signed in or out meanwhile.
    Q_PROPERTY(bool waitingForKeyring READ waitingForKeyring NOTIFY waitingForKeyringChanged)
    // A sign-in or sign-up waits for the keyring's answer about the accounts table's backup
    // copy: until then nobody can say whether an address has an account here.
    Q_PROPERTY(bool waitingForAccounts READ waitingForAccounts NOTIFY waitingForAccountsChanged)
public:
    // Reads the cloud configuration and restores the saved session: at once when the keyring
    // has answered, else from a locked keyring once the user has unlocked it.
    explicit AuthService(QObject *parent = nullptr);
    AuthService(std::optional<SupabaseConfig> cloud, QObject *parent = nullptr);

    AppUser user() const override;
    QString userId() const override;
    bool cloudMode() const { return m_cloud.has_value(); }
    bool waitingForKeyring() const { return m_waitingForKeyring; }
    bool waitingForAccounts() const { return m_waitingForAccounts; }
    // The accounts table's restoring mark, left by an earlier run, is taken up now: for the
    // start, after the first frame, whether or not anyone signs in.
    void takeUpAccountsMark();
    const std::optional<AppUser> &currentUser() const { return m_user; }
    const std::optional<SupabaseConfig> &cloud() const { return m_cloud; }

    QCoro::Task<Result<RegisterOutcome>> registerAccount(QString email, QString password,
                                                         QString confirm);
    QCoro::Task<Status> login(QString email, QString password);
    void logout() override;
    // Sets a new password on the account kept on this machine and signs its user in; the
    // caller has already had the e-mailed code accepted.
    Status resetPassword(const QString &email, const QString &password, const QString &confirm);
    // Has the app backend e-mail a 6-digit code for the account kept on this machine under
    // `email` (the caller has seen that it exists).
    QCoro::Task<Status> sendResetCode(QString email);
    // Whether the address has an account here, once the table's keychain copy has answered
    // when the file alone cannot say.
    QCoro::Task<bool> accountExists(QString email);
    // Has the backend check the e-mailed code (its digits), then sets the new password and
    // signs its user in (resetPassword). It is this object's work, not the asking screen's: a
    // sheet closed during the check still leaves an accepted code's user signed in.
    QCoro::Task<Status> resetPasswordWithCode(QString email, QString code, QString password, QString confirm);
    // Has the Supabase project e-mail a recovery link; does nothing without a configuration.
    QCoro::Task<Status> sendCloudReset(QString email);

    static QString normalizedEmail(const QString &email);
    static bool isValidEmail(const QString &normalized);
    // Why `password`, typed again as `confirm`, cannot be a new password: fewer than six
    // characters (WeakPassword) or not the same (PasswordMismatch); empty when it can. Sign-up
    // and the reset both ask it.
    static Status newPasswordProblem(const QString &password, const QString &confirm);
    // Length in user-perceived characters (a flag or a family emoji counts once).
    static int characterCount(const QString &text);
    // Equal under Unicode canonical equivalence.
    static bool samePassword(const QString &a, const QString &b);

signals:
    void waitingForKeyringChanged();
    void waitingForAccountsChanged();

private:
    void setWaitingForKeyring(bool waiting);
    void setWaitingForAccounts(bool waiting);
    // Resumes once the accounts table's copy has answered (at once when it has).
    QCoro::Task<> accountsCopyAnswered();
    void signIn(const AppUser &user, const std::optional<QString> &refreshToken);
    void setUser(const std::optional<AppUser> &user);
    std::optional<AppUser> cloudUser(const QJsonObject &reply, const QString &typedEmail) const;
    // A local account's log-in and sign-up, their passwords derived on a worker thread.
    QCoro::Task<Result<AppUser>> loginLocal(QString email, QString password);
    QCoro::Task<Result<AppUser>> registerLocal(QString email, QString password);

    std::optional<SupabaseConfig> m_cloud;
    std::optional<AppUser> m_user;
    bool m_awaitingSession = false;  // no session restored yet, and nobody signed in or out
    bool m_waitingForKeyring = false;
    bool m_waitingForAccounts = false;
    AccountsTable *m_accounts = nullptr;
};

}  // namespace accounts
