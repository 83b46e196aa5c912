/*
 * Keeps the input fields and the error line in step. showError turns an error's kind into a set of
 * fields and stores it with the text through setErrorText. A changed password goes through
 * changeField to edited, which clears the error if that field is in the set. Change signals are
 * sent only when a value differs, so writing the same value back ends there.
 */
#include "accounts/AuthFormModel.h"

namespace accounts {

void AuthFormModel::setAuth(AuthService *auth) {
    if (m_auth == auth)
        return;
    m_auth = auth;
    emit authChanged();
}

#define BRIMLOW_SETTER(name, type, member, signal) \
    void AuthFormModel::name(type v) { \
        if (member == v) return; \
        member = v; \
        emit signal(); \
    }
BRIMLOW_SETTER(setBusy, bool, m_busy, busyChanged)
BRIMLOW_SETTER(setInfoText, const QString &, m_infoText, infoTextChanged)
#undef BRIMLOW_SETTER

void AuthFormModel::setPassword(const QString &v) {
    if (changeField(m_password, v, PasswordField))
        emit passwordChanged();
}

void AuthFormModel::setConfirm(const QString &v) {
    if (changeField(m_confirm, v, ConfirmField))
        emit confirmChanged();
}

bool AuthFormModel::changeField(QString &text, const QString &value, Field field) {
    if (text == value)
        return false;
    text = value;
    // Runs after the new text is stored, so whoever hears errorTextChanged already reads the new
    // field value.
    edited(field);
    return true;
}

AuthFormModel::Fields AuthFormModel::fieldsOf(const AuthError &error) {
    switch (error.kind) {
    case AuthError::InvalidEmail:
    case AuthError::EmailTaken:
        return EmailField;
    case AuthError::WeakPassword:
        return PasswordField;
    case AuthError::PasswordMismatch:
        return Fields(PasswordField) | ConfirmField;
    case AuthError::WrongCredentials:
        return Fields(EmailField) | PasswordField;
    case AuthError::Server:
    case AuthError::Network:
    case AuthError::Storage:
        break;
    }
    return NoField;
}

void AuthFormModel::setErrorText(const QString &v, Fields about) {
    // Updated before the early return, because the same text can come again about other fields.
    m_errorFields = v.isEmpty() ? Fields(NoField) : about;
    if (m_errorText == v)
        return;
    m_errorText = v;
    emit errorTextChanged();
}

void AuthFormModel::showError(const AuthError &error, Fields more) {
    setErrorText(error.description(), fieldsOf(error) | more);
}

void AuthFormModel::edited(Field field) {
    if (m_errorFields.testFlag(field))
        setErrorText({});
}

}  // namespace accounts
