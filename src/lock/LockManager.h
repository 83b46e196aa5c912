#pragma once
// Stand-in lock manager until the daily lock lands: never locked.
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace lock {

class LockManager : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the app")
    Q_PROPERTY(bool isLocked READ isLocked NOTIFY isLockedChanged)
    Q_PROPERTY(bool strongLock READ strongLock NOTIFY strongLockChanged)
    Q_PROPERTY(bool adminBypass READ adminBypass NOTIFY adminBypassChanged)
public:
    explicit LockManager(QObject *parent = nullptr) : QObject(parent) {}
    bool isLocked() const { return false; }
    bool strongLock() const { return false; }
    bool adminBypass() const { return false; }
    Q_INVOKABLE void refresh() { emit refreshed(); }
signals:
    void isLockedChanged();
    void strongLockChanged();
    void adminBypassChanged();
    void refreshed();
};

}  // namespace lock
