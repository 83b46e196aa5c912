#pragma once
// What the sign-in screen and the reset sheet share: the account service they talk to, the
// password fields, one request at a time, and the error and notice lines.
#include "accounts/AuthService.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace accounts {

class AuthFormModel : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    // Typed loosely so screens can be loaded with a stand-in; anything but an AuthService
    // leaves the model inert.
    Q_PROPERTY(QObject *auth READ auth WRITE setAuth NOTIFY authChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(QString confirm READ confirm WRITE setConfirm NOTIFY confirmChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(QString infoText READ infoText NOTIFY infoTextChanged)
public:
    QObject *auth() const { return m_authObject; }
    void setAuth(QObject *auth);
    QString password() const { return m_password; }
    void setPassword(const QString &v);
    QString confirm() const { return m_confirm; }
    void setConfirm(const QString &v);
    bool busy() const { return m_busy; }
    QString errorText() const { return m_errorText; }
    QString infoText() const { return m_infoText; }

signals:
    void authChanged();
    void passwordChanged();
    void confirmChanged();
    void busyChanged();
    void errorTextChanged();
    void infoTextChanged();

protected:
    explicit AuthFormModel(QObject *parent = nullptr) : QObject(parent) {}

    void setBusy(bool v);
    void setErrorText(const QString &v);
    void setInfoText(const QString &v);

    QPointer<QObject> m_authObject;
    QPointer<AuthService> m_auth;
    QString m_password, m_confirm;
    bool m_busy = false;
    QString m_errorText, m_infoText;
};

}  // namespace accounts
