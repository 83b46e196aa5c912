#pragma once
// The rules of the password-reset sheet. The account service sends every request; the sheet
// asks it and shows the outcome. Cloud mode: a recovery link from the Supabase project. Local
// mode: a code e-mailed by the backend (a further code only 30 s after the last one), then the
// typed code checked and the new password set, which signs the user in. One request at a time.
#include "accounts/AuthFormModel.h"

#include <QDateTime>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

namespace accounts {

class ResetPasswordModel : public accounts::AuthFormModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(bool codeSent READ codeSent NOTIFY codeSentChanged)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged)
    Q_PROPERTY(QString title READ title NOTIFY codeSentChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY subtitleChanged)
public:
    explicit ResetPasswordModel(QObject *parent = nullptr);

    QString email() const { return m_email; }
    void setEmail(const QString &v);
    bool codeSent() const { return m_codeSent; }
    QString code() const { return m_code; }
    void setCode(const QString &v);
    QString title() const;
    QString subtitle() const;
    QDateTime resendAfter() const { return m_resendAfter; }

    Q_INVOKABLE void sendCode();
    Q_INVOKABLE void save();
    QCoro::Task<> sendCodeAndWait();
    QCoro::Task<> saveAndWait();

    // Shows the second step for `email` without a request (screenshots of the screen only).
    void showCodeStepForPreview(const QString &email);
    // Shows the line a sent reset link leaves (cloud accounts; screenshots only).
    void showLinkSentForPreview();

    // The characters of a typed code that are numbers in Unicode's sense.
    static QString codeDigits(const QString &typed);

signals:
    void emailChanged();
    void codeSentChanged();
    void codeChanged();
    void subtitleChanged();
    // The new password is set and the user signed in: close the sheet.
    void finished();

private:
    QString m_email, m_code;
    bool m_codeSent = false;
    QDateTime m_resendAfter;
};

}  // namespace accounts
