#pragma once
// Stand-in sign-in service until local and cloud accounts land: no user is ever signed in.
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace accounts {

class AuthService : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the app")
    // The signed-in user as {id, email, isCloud}; empty when signed out.
    Q_PROPERTY(QVariantMap user READ user NOTIFY userChanged)
    Q_PROPERTY(QString userId READ userId NOTIFY userChanged)
public:
    explicit AuthService(QObject *parent = nullptr) : QObject(parent) {}
    QVariantMap user() const { return m_user; }
    QString userId() const { return m_user.value(QStringLiteral("id")).toString(); }
    Q_INVOKABLE void logout() { setUser({}); }
    void setUser(const QVariantMap &u) {
        if (u == m_user) return;
        m_user = u;
        emit userChanged();
    }
signals:
    void userChanged();
private:
    QVariantMap m_user;
};

}  // namespace accounts
