#pragma once
// The rules of the password-reset sheet. Cloud mode: ask the Supabase project for a recovery
// link and say so. Local mode: have the backend e-mail a code (a further code only 30 s after
// the last one), check the typed code with the backend, then set the new password, which
// signs the user in. One request at a time.
#include "accounts/AuthService.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

namespace accounts {

class ResetPasswordModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Typed loosely so screens can be loaded with a stand-in; anything but an AuthService
    // leaves the model inert.
    Q_PROPERTY(QObject *auth READ auth WRITE setAuth NOTIFY authChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(bool codeSent READ codeSent NOTIFY codeSentChanged)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(QString confirm READ confirm WRITE setConfirm NOTIFY confirmChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(QString infoText READ infoText NOTIFY infoTextChanged)
    Q_PROPERTY(QString title READ title NOTIFY codeSentChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY subtitleChanged)
public:
    explicit ResetPasswordModel(QObject *parent = nullptr);

    QObject *auth() const { return m_authObject; }
    void setAuth(QObject *auth);
    QString email() const { return m_email; }
    void setEmail(const QString &v);
    bool codeSent() const { return m_codeSent; }
    QString code() const { return m_code; }
    void setCode(const QString &v);
    QString password() const { return m_password; }
    void setPassword(const QString &v);
    QString confirm() const { return m_confirm; }
    void setConfirm(const QString &v);
    bool busy() const { return m_busy; }
    QString errorText() const { return m_errorText; }
    QString infoText() const { return m_infoText; }
    QString title() const;
    QString subtitle() const;
    QDateTime resendAfter() const { return m_resendAfter; }

    Q_INVOKABLE void sendCode();
    Q_INVOKABLE void save();
    QCoro::Task<> sendCodeAndWait();
    QCoro::Task<> saveAndWait();

    // Shows the second step for `email` without a request (screenshots of the screen only).
    void showCodeStepForPreview(const QString &email);

    // The characters of a typed code that are numbers in Unicode's sense.
    static QString codeDigits(const QString &typed);

signals:
    void authChanged();
    void emailChanged();
    void codeSentChanged();
    void codeChanged();
    void passwordChanged();
    void confirmChanged();
    void busyChanged();
    void errorTextChanged();
    void infoTextChanged();
    void subtitleChanged();
    // The new password is set and the user signed in: close the sheet.
    void finished();

private:
    void setBusy(bool v);
    void setErrorText(const QString &v);
    void setInfoText(const QString &v);

    QPointer<QObject> m_authObject;
    QPointer<AuthService> m_auth;
    QString m_email, m_code, m_password, m_confirm;
    bool m_codeSent = false;
    bool m_busy = false;
    QString m_errorText, m_infoText;
    QDateTime m_resendAfter;
};

}  // namespace accounts
