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
    // None leaves the model inert.
    Q_PROPERTY(accounts::AuthService *auth READ auth WRITE setAuth NOTIFY authChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(QString confirm READ confirm WRITE setConfirm NOTIFY confirmChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(QString infoText READ infoText NOTIFY infoTextChanged)
public:
    AuthService *auth() const { return m_auth; }
    void setAuth(AuthService *auth);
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

    // The fields an error is about: changing one of them takes the error away, as the user
    // is mending its cause. An error about no field stays until the next request.
    enum Field { NoField = 0, EmailField = 1, PasswordField = 2, ConfirmField = 4, CodeField = 8 };
    Q_DECLARE_FLAGS(Fields, Field)
    static Fields fieldsOf(const AuthError &error);

    void setBusy(bool v);
    void setErrorText(const QString &v, Fields about = NoField);
    // The error's text, about the fields its kind names and `more`.
    void showError(const AuthError &error, Fields more = NoField);
    void setInfoText(const QString &v);
    // Sets a field's text; a change takes away an error about the field. Whether it changed.
    bool changeField(QString &text, const QString &value, Field field);
    // A field's text was changed.
    void edited(Field field);

    QPointer<AuthService> m_auth;
    QString m_password, m_confirm;
    bool m_busy = false;
    QString m_errorText, m_infoText;
    Fields m_errorFields;
};

}  // namespace accounts
