#pragma once
// Stand-ins for the phone's Screen Time services. Linux cannot shield other programs, so the
// authorisation, the named managed-settings store and the daily schedule are kept as JSON
// state in the app group folder, where the shield viewer and the intents can read them:
//   <group>/family-controls/authorization.json  {"status": "approved" | "denied"}
//   <group>/managed-settings/<store>.json       see ShieldSettings::toJson()
//   <group>/device-activity/schedules.json      {"dailyLock": {"intervalStart": {"hour": 17,
//       "minute": 0}, "intervalEnd": {"hour": 18, "minute": 0}, "repeats": true}}
// Each service is an interface, so the lock manager can be tested with fakes.
#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace lock {

// Screen Time authorisation ----------------------------------------------------------------

enum class AuthorizationStatus { NotDetermined, Denied, Approved };

struct AuthorizationError {
    enum Kind { Restricted, Canceled, Other };
    Kind kind = Other;
    QString description;  // for Other: what went wrong, in a sentence
};

class AuthorizationCenter {
public:
    virtual ~AuthorizationCenter() = default;
    virtual AuthorizationStatus status() const = 0;
    // Asks the user (unless access was already granted); no error means approved.
    virtual QCoro::Task<std::optional<AuthorizationError>> requestAuthorization() = 0;
};

// Asks through the app's own Allow / Don't Allow dialog (ScreenTimeAccessDialog.qml, which
// attaches itself while it exists) and keeps the answer in the app group folder.
class DialogAuthorizationCenter : public QObject, public AuthorizationCenter {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the lock manager")
    Q_PROPERTY(bool pending READ pending NOTIFY pendingChanged)
public:
    explicit DialogAuthorizationCenter(QString stateFile, QObject *parent = nullptr);

    AuthorizationStatus status() const override;
    QCoro::Task<std::optional<AuthorizationError>> requestAuthorization() override;

    bool pending() const { return m_pending; }
    Q_INVOKABLE void answer(bool allow);
    Q_INVOKABLE void attachDialog() { ++m_dialogs; }
    Q_INVOKABLE void detachDialog() { m_dialogs = qMax(0, m_dialogs - 1); }

signals:
    void pendingChanged();
    void answered(bool allow);

private:
    bool writeStatus(const QString &status, QString *error);

    QString m_stateFile;
    bool m_pending = false;
    int m_dialogs = 0;
};

// Managed settings -------------------------------------------------------------------------

// The settings of one named store. Empty (all off) when cleared.
struct ShieldSettings {
    bool shieldAllCategories = false;      // every application category ...
    QStringList exceptApplications;        // ... but these application tokens
    bool webFilterAuto = false;            // the adult-content filter ...
    QStringList blockedDomains;            // ... plus these web domains ...
    QStringList webFilterExceptions;       // ... minus these
    bool denyAppRemoval = false;

    bool isEmpty() const { return *this == ShieldSettings{}; }
    bool operator==(const ShieldSettings &) const = default;

    // {"store": name, "shield": {"applicationCategories": {"policy": "all",
    //  "exceptApplications": [...]}}, "webContent": {"filter": "auto", "blockedDomains": [...],
    //  "exceptions": [...]}, "application": {"denyAppRemoval": true}}; a cleared store is
    //  {"store": name}.
    QJsonObject toJson(const QString &storeName) const;
    static ShieldSettings fromJson(const QJsonObject &o);
};

class ManagedSettingsStore {
public:
    virtual ~ManagedSettingsStore() = default;
    virtual void apply(const ShieldSettings &settings) = 0;
    virtual void clearAllSettings() = 0;
    virtual ShieldSettings current() const = 0;
};

class FileManagedSettingsStore : public ManagedSettingsStore {
public:
    FileManagedSettingsStore(QString name, QString folder);
    void apply(const ShieldSettings &settings) override;
    void clearAllSettings() override;
    ShieldSettings current() const override;
    QString filePath() const { return m_path; }

private:
    void write(const ShieldSettings &settings);
    QString m_name;
    QString m_path;
};

// Device activity --------------------------------------------------------------------------

struct DeviceActivitySchedule {
    int startHour = 0, startMinute = 0;
    int endHour = 0, endMinute = 0;
    bool repeats = false;
    bool operator==(const DeviceActivitySchedule &) const = default;
};

class DeviceActivityCenter {
public:
    virtual ~DeviceActivityCenter() = default;
    // The error's description when the schedule could not be registered.
    virtual std::optional<QString> startMonitoring(const QString &name, const DeviceActivitySchedule &schedule) = 0;
    virtual void stopMonitoring(const QStringList &names) = 0;
    virtual QMap<QString, DeviceActivitySchedule> activities() const = 0;
};

class FileDeviceActivityCenter : public DeviceActivityCenter {
public:
    explicit FileDeviceActivityCenter(QString filePath);
    std::optional<QString> startMonitoring(const QString &name, const DeviceActivitySchedule &schedule) override;
    void stopMonitoring(const QStringList &names) override;
    QMap<QString, DeviceActivitySchedule> activities() const override;

private:
    bool save(const QMap<QString, DeviceActivitySchedule> &all, QString *error);
    QString m_path;
};

// Where the stand-ins keep their state for the resolved app group.
namespace ScreenTimePaths {
QString authorizationFile();
QString managedSettingsFolder();
QString deviceActivityFile();
}  // namespace ScreenTimePaths

}  // namespace lock
