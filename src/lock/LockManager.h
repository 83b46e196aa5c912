#pragma once
// The app-wide lock state: publishes whether the user is locked, the strong-lock switch and
// Screen Time access, keeps the shield in the "tacklewise" store in step with the lock rule
// under the full lock, and refreshes every 20 s and whenever the app comes to the front.
#include "lock/ScreenTime.h"
#include "lockrules/ActivitySelection.h"
#include "platform/LockState.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

namespace lock {

// Screen Time authorisation as last read or requested; `failed` carries the user's text.
struct ScreenTimeState {
    enum Kind { Failed, NotDetermined, Denied, Approved };
    Kind kind = NotDetermined;
    QString message;  // only for Failed
    bool operator==(const ScreenTimeState &) const = default;
};

// What the manager uses of the system; tests hand in fakes.
struct LockServices {
    std::shared_ptr<AuthorizationCenter> authorization;
    std::shared_ptr<ManagedSettingsStore> managedSettings;
    std::shared_ptr<DeviceActivityCenter> deviceActivity;
    std::function<bool()> extensionsPresent;  // an app extension beside the executable
    std::function<bool()> hasFamilyControls;  // the signing profile's entitlement
    // The real ones: the app's dialog, the files in the app group folder, PlugIns/*.appex
    // and embedded.mobileprovision beside the executable.
    static LockServices system();
};

// Whether `folder` holds an entry whose name ends with ".appex".
bool hasAppExtension(const QString &folder);
// <directory of the executable>/PlugIns
QString plugInsFolder();

class LockManager : public platform::LockState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the app")
    Q_PROPERTY(ScreenTime screenTimeState READ screenTimeKind NOTIFY screenTimeStateChanged)
    Q_PROPERTY(QString screenTimeFailure READ screenTimeFailure NOTIFY screenTimeStateChanged)
    Q_PROPERTY(QString lastError READ lastError NOTIFY lastErrorChanged)
    Q_PROPERTY(bool fullLockAvailable READ fullLockAvailable CONSTANT)
    Q_PROPERTY(bool fullLock READ fullLock NOTIFY fullLockChanged)
    Q_PROPERTY(QString allowSummary READ allowSummary NOTIFY allowedSelectionChanged)
    Q_PROPERTY(lock::DialogAuthorizationCenter *screenTimePrompt READ screenTimePrompt CONSTANT)

public:
    enum ScreenTime { Failed = ScreenTimeState::Failed, NotDetermined = ScreenTimeState::NotDetermined,
                      Denied = ScreenTimeState::Denied, Approved = ScreenTimeState::Approved };
    Q_ENUM(ScreenTime)

    explicit LockManager(QObject *parent = nullptr);
    explicit LockManager(LockServices services, QObject *parent = nullptr);
    ~LockManager() override;

    bool isLocked() const override { return m_isLocked; }
    bool strongLock() const override { return m_strongLock; }
    bool adminBypass() const override { return m_adminBypass; }
    ScreenTimeState screenTimeState() const { return m_screenTime; }
    ScreenTime screenTimeKind() const { return ScreenTime(m_screenTime.kind); }
    QString screenTimeFailure() const { return m_screenTime.message; }
    QString lastError() const { return m_lastError; }  // empty: none
    bool fullLockAvailable() const { return m_fullLockAvailable; }
    bool fullLock() const;

    lockrules::ActivitySelection allowedSelection() const { return m_allowedSelection; }
    // Publishes, stores in the app group and re-applies the shield.
    void setAllowedSelection(const lockrules::ActivitySelection &selection);
    QString allowSummary() const;
    static QString allowSummary(const lockrules::ActivitySelection &selection);

    // Today's 17:00 in the user's short time format.
    QString lockTimeText() const override;

    // The app's own access dialog binds to this; none when the authorisation is a fake.
    DialogAuthorizationCenter *screenTimePrompt() const { return m_prompt; }

    // Recomputes the lock and applies or clears the shield; emits refreshed() every time.
    void refresh() override;
    // Turns the strong lock on, asking for Screen Time access first when the full lock is
    // available; true when the strong lock is now on.
    QCoro::Task<bool> enableStrongLock();
    // For the screens: runs enableStrongLock() and reports through enableStrongLockFinished.
    Q_INVOKABLE void startEnableStrongLock();
    // Turns the strong lock off unless the user is locked right now.
    Q_INVOKABLE void disableStrongLock();
    QCoro::Task<void> connectScreenTime();

    static QString explain(const AuthorizationError &error);

signals:
    void screenTimeStateChanged();
    void lastErrorChanged();
    void fullLockChanged();
    void allowedSelectionChanged();
    void enableStrongLockFinished(bool on);

private:
    void start();
    void enforce();
    void readScreenTimeStatus();
    void startMonitoring();
    void setLocked(bool v);
    void setAdminBypass(bool v);
    void setStrongLock(bool v);
    void setScreenTime(const ScreenTimeState &s);
    void setLastError(const QString &e);
    void updateFullLock();

    LockServices m_services;
    DialogAuthorizationCenter *m_prompt = nullptr;
    bool m_isLocked = false;
    ScreenTimeState m_screenTime;
    bool m_adminBypass = false;
    bool m_strongLock = false;
    QString m_lastError;
    lockrules::ActivitySelection m_allowedSelection;
    bool m_fullLockAvailable = false;
    bool m_fullLockPublished = false;
    QTimer *m_timer;
};

}  // namespace lock
