#pragma once
// Who is signed in, as the root switch and the profile read it: the user (empty when signed
// out), its id, and signing out. The sign-in service is one;
// tests hand in their own.
#include <QObject>
#include <QString>
#include "accounts/AppUser.h"

#include <QtQml/qqmlregistration.h>

namespace accounts {

class CurrentUser : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("An interface: the sign-in service implements it")
    Q_PROPERTY(accounts::AppUser user READ user NOTIFY userChanged)
    Q_PROPERTY(QString userId READ userId NOTIFY userChanged)

public:
    using QObject::QObject;

    virtual AppUser user() const = 0;
    // Empty when signed out.
    virtual QString userId() const = 0;
    Q_INVOKABLE virtual void logout() = 0;

signals:
    void userChanged();
};

}  // namespace accounts
