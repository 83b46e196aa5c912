#pragma once
// The rules of the sign-in screen: create-account and log-in modes, one request per submit,
// the error and notice lines, and the texts that depend on the mode. The screen only binds.
#include "accounts/AuthFormModel.h"

#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

namespace accounts {

class SignInModel : public accounts::AuthFormModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Mode mode READ mode NOTIFY modeChanged)
    Q_PROPERTY(bool loginMode READ loginMode NOTIFY modeChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(bool showReset READ showReset WRITE setShowReset NOTIFY showResetChanged)
    Q_PROPERTY(QString submitTitle READ submitTitle NOTIFY modeChanged)
    Q_PROPERTY(QString footerLine READ footerLine NOTIFY modeChanged)
    Q_PROPERTY(QString storageText READ storageText NOTIFY authChanged)
    // Said while the keyring has not answered for the saved session, or for the accounts' copy
    // a submit waits on; empty otherwise.
    Q_PROPERTY(QString keyringText READ keyringText NOTIFY keyringTextChanged)
    Q_PROPERTY(QUrl termsUrl READ termsUrl CONSTANT)
    Q_PROPERTY(QUrl privacyUrl READ privacyUrl CONSTANT)
public:
    enum Mode { Register, Login };
    Q_ENUM(Mode)

    explicit SignInModel(QObject *parent = nullptr);

    Mode mode() const { return m_mode; }
    bool loginMode() const { return m_mode == Login; }
    QString email() const { return m_email; }
    void setEmail(const QString &v);
    bool showReset() const { return m_showReset; }
    void setShowReset(bool v);
    QString submitTitle() const;
    QString footerLine() const;
    QString storageText() const;
    QString keyringText() const;
    QUrl termsUrl() const;
    QUrl privacyUrl() const;

    // Selecting a mode (also the one shown) clears the error and the notice.
    Q_INVOKABLE void setMode(accounts::SignInModel::Mode mode);
    // Log in or create the account with the fields as typed; does nothing while busy. A
    // sign-in leaves the model busy: the work shows until the next screen replaces this one.
    Q_INVOKABLE void submit();
    // The same, for tests that wait for the outcome.
    QCoro::Task<> submitAndWait();

signals:
    void modeChanged();
    void emailChanged();
    void showResetChanged();
    void keyringTextChanged();
    // The screen hands the keyboard back.
    void clearFocus();

private:
    Mode m_mode = Register;
    QString m_email;
    bool m_showReset = false;
};

}  // namespace accounts
