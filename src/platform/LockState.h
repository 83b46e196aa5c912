#pragma once
// What the screens, the popup router and the proof sheet read of the app's lock: whether the
// user is locked now, the strong lock and the admin bypass, today's lock time as text, and a
// way to bring it up to date. The app's lock manager is one; tests hand in their own. It sits
// here because the screens that read it live in modules below the lock's.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace platform {

class LockState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("An interface: the app's lock manager implements it")
    Q_PROPERTY(bool isLocked READ isLocked NOTIFY isLockedChanged)
    Q_PROPERTY(bool strongLock READ strongLock NOTIFY strongLockChanged)
    Q_PROPERTY(bool adminBypass READ adminBypass NOTIFY adminBypassChanged)
    Q_PROPERTY(QString lockTimeText READ lockTimeText NOTIFY refreshed)

public:
    using QObject::QObject;

    virtual bool isLocked() const = 0;
    virtual bool strongLock() const = 0;
    virtual bool adminBypass() const = 0;
    // Today's lock time in the user's short time format.
    virtual QString lockTimeText() const = 0;
    // Recomputes the state; emits refreshed() every time.
    Q_INVOKABLE virtual void refresh() = 0;

signals:
    void isLockedChanged();
    void strongLockChanged();
    void adminBypassChanged();
    void refreshed();
};

}  // namespace platform
