#pragma once
// The rules of the sign-in screen: create-account and log-in modes, one request per submit,
// the error and notice lines, and the texts that depend on the mode. The screen only binds.
#include "accounts/AuthService.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

namespace accounts {

class SignInModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Typed loosely so screens can be loaded with a stand-in; anything but an AuthService
    // leaves the model inert.
    Q_PROPERTY(QObject *auth READ auth WRITE setAuth NOTIFY authChanged)
    Q_PROPERTY(Mode mode READ mode NOTIFY modeChanged)
    Q_PROPERTY(bool loginMode READ loginMode NOTIFY modeChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(QString confirm READ confirm WRITE setConfirm NOTIFY confirmChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(QString infoText READ infoText NOTIFY infoTextChanged)
    Q_PROPERTY(bool showReset READ showReset WRITE setShowReset NOTIFY showResetChanged)
    Q_PROPERTY(QString submitTitle READ submitTitle NOTIFY modeChanged)
    Q_PROPERTY(QString footerLine READ footerLine NOTIFY modeChanged)
    Q_PROPERTY(QString storageText READ storageText NOTIFY authChanged)
    Q_PROPERTY(QUrl termsUrl READ termsUrl CONSTANT)
    Q_PROPERTY(QUrl privacyUrl READ privacyUrl CONSTANT)
public:
    enum Mode { Register, Login };
    Q_ENUM(Mode)

    explicit SignInModel(QObject *parent = nullptr);

    QObject *auth() const { return m_authObject; }
    void setAuth(QObject *auth);
    Mode mode() const { return m_mode; }
    bool loginMode() const { return m_mode == Login; }
    QString email() const { return m_email; }
    void setEmail(const QString &v);
    QString password() const { return m_password; }
    void setPassword(const QString &v);
    QString confirm() const { return m_confirm; }
    void setConfirm(const QString &v);
    bool busy() const { return m_busy; }
    QString errorText() const { return m_errorText; }
    QString infoText() const { return m_infoText; }
    bool showReset() const { return m_showReset; }
    void setShowReset(bool v);
    QString submitTitle() const;
    QString footerLine() const;
    QString storageText() const;
    QUrl termsUrl() const;
    QUrl privacyUrl() const;

    // Selecting a mode (also the one shown) clears the error and the notice.
    Q_INVOKABLE void setMode(accounts::SignInModel::Mode mode);
    // Log in or create the account with the fields as typed; does nothing while busy.
    Q_INVOKABLE void submit();
    // The same, for tests that wait for the outcome.
    QCoro::Task<> submitAndWait();

signals:
    void authChanged();
    void modeChanged();
    void emailChanged();
    void passwordChanged();
    void confirmChanged();
    void busyChanged();
    void errorTextChanged();
    void infoTextChanged();
    void showResetChanged();
    // The screen hands the keyboard back.
    void clearFocus();

private:
    void setBusy(bool v);
    void setErrorText(const QString &v);
    void setInfoText(const QString &v);

    QPointer<QObject> m_authObject;
    QPointer<AuthService> m_auth;
    Mode m_mode = Register;
    QString m_email, m_password, m_confirm;
    bool m_busy = false;
    QString m_errorText, m_infoText;
    bool m_showReset = false;
};

}  // namespace accounts
