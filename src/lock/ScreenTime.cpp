/*
 * Keeps three kinds of lock state in JSON files: the user's answer about access, the shield
 * settings of a named store, and the monitored schedules. Reads go through readObject() and fall
 * back to defaults when there is no usable object; nothing is cached, so a query sees what the
 * file holds now. Writes replace a whole file after making its folder. The access request is the
 * one asynchronous path: it suspends until answer() emits a signal, then saves the result that
 * status() later reads.
 */
#include "lock/ScreenTime.h"
#include "platform/data/JsonDocument.h"
#include "platform/data/JsonWriter.h"

#include "lockrules/AppGroup.h"
#include "lockrules/Logging.h"
#include "platform/data/UserFolder.h"

#include <QCoro/QCoroSignal>
#include <QFileInfo>
#include <QJsonArray>
#include <QPointer>

namespace lock {
namespace {

QJsonArray toArray(const QStringList &list) {
    QJsonArray a;
    for (const QString &s : list)
        a.append(s);
    return a;
}

// Items that are not strings are dropped and a value that is not an array gives an empty list, so
// ["a", 5, "b"] becomes a, b.
QStringList toList(const QJsonValue &v) {
    QStringList out;
    for (const QJsonValue &item : v.toArray()) {
        if (item.isString())
            out.append(item.toString());
    }
    return out;
}

// A file that cannot be read and one that holds no JSON object give the same empty result; callers
// choose the default.
std::optional<QJsonObject> readObject(const QString &path) {
    const std::optional<QByteArray> bytes = platform::readFile(path);
    if (!bytes)
        return std::nullopt;
    const std::optional<QJsonObject> doc = platform::parseJsonObject(*bytes);
    if (!doc)
        return std::nullopt;
    return *doc;
}

// The folder comes first because the file is written inside it. error may be null; if the folder
// fails without a reason, a general sentence is stored instead.
bool writeObject(const QString &path, const QJsonObject &o, QString *error) {
    QString why;
    if (!platform::ensurePrivateDir(QFileInfo(path).absolutePath(), &why)) {
        if (error)
            *error = why.isEmpty() ? QStringLiteral("The folder could not be created.") : why;
        return false;
    }
    return platform::writeFileAtomic(path, platform::JsonWriter::write(o), error);
}

}  // namespace

// Authorisation ------------------------------------------------------------------------------

DialogAuthorizationCenter::DialogAuthorizationCenter(QString stateFile, QObject *parent)
    : QObject(parent), m_stateFile(std::move(stateFile)) {}

// An unknown or missing status counts as not determined, just like a missing file; only the exact
// text approved grants access.
AuthorizationStatus DialogAuthorizationCenter::status() const {
    const std::optional<QJsonObject> o = readObject(m_stateFile);
    if (!o)
        return AuthorizationStatus::NotDetermined;
    const QString s = o->value(QLatin1String("status")).toString();
    if (s == QLatin1String("approved"))
        return AuthorizationStatus::Approved;
    if (s == QLatin1String("denied"))
        return AuthorizationStatus::Denied;
    return AuthorizationStatus::NotDetermined;
}

bool DialogAuthorizationCenter::writeStatus(const QString &status, QString *error) {
    QJsonObject o;
    o.insert(QStringLiteral("status"), status);
    return writeObject(m_stateFile, o, error);
}

// A saved denial does not end the matter: only a saved approval skips the question. Callers that
// arrive while a question is pending raise no second one; they wait for the same answered() signal
// and share its answer.
QCoro::Task<std::optional<AuthorizationError>> DialogAuthorizationCenter::requestAuthorization() {
    if (status() == AuthorizationStatus::Approved)
        co_return std::nullopt;
    // With no dialog attached nobody could answer, and the coroutine would stay suspended.
    if (m_dialogs == 0)
        co_return AuthorizationError{AuthorizationError::Other,
                                     QStringLiteral("No window is open to ask for access.")};
    // The object can be deleted while the coroutine waits. This pointer then turns null, and the
    // check after the wait keeps writeStatus() from touching freed members.
    QPointer<DialogAuthorizationCenter> self(this);
    if (!m_pending) {
        m_pending = true;
        emit pendingChanged();
    }
    const bool allow = co_await qCoro(this, &DialogAuthorizationCenter::answered);
    if (!self)
        co_return AuthorizationError{AuthorizationError::Other, QStringLiteral("The request was abandoned.")};
    QString error;
    if (!allow) {
        writeStatus(QStringLiteral("denied"), &error);
        co_return AuthorizationError{AuthorizationError::Canceled, {}};
    }
    // Approval counts only once it is saved, because status() reads the file; a failed write is
    // reported although the user allowed access.
    if (!writeStatus(QStringLiteral("approved"), &error))
        co_return AuthorizationError{AuthorizationError::Other, error};
    co_return std::nullopt;
}

// An answer without a pending question is dropped, so a second click changes nothing. The flag is
// cleared before answered() goes out, so code resumed by that signal finds no open question and
// can start a new one.
void DialogAuthorizationCenter::answer(bool allow) {
    if (!m_pending)
        return;
    m_pending = false;
    emit pendingChanged();
    emit answered(allow);
}

// Managed settings ---------------------------------------------------------------------------

QJsonObject ShieldSettings::toJson(const QString &storeName) const {
    // Only what is switched on is written. exceptApplications is saved only with the category
    // shield, and webFilterExceptions only when the filter is on or a domain is blocked, so either
    // list on its own does not survive a round trip through fromJson().
    QJsonObject o;
    o.insert(QStringLiteral("store"), storeName);
    if (shieldAllCategories) {
        QJsonObject categories;
        categories.insert(QStringLiteral("policy"), QStringLiteral("all"));
        categories.insert(QStringLiteral("exceptApplications"), toArray(exceptApplications));
        QJsonObject shield;
        shield.insert(QStringLiteral("applicationCategories"), categories);
        o.insert(QStringLiteral("shield"), shield);
    }
    if (webFilterAuto || !blockedDomains.isEmpty()) {
        QJsonObject web;
        // Blocked domains alone still need this section; the filter is then none, which fromJson()
        // reads as off.
        web.insert(QStringLiteral("filter"), webFilterAuto ? QStringLiteral("auto") : QStringLiteral("none"));
        web.insert(QStringLiteral("blockedDomains"), toArray(blockedDomains));
        web.insert(QStringLiteral("exceptions"), toArray(webFilterExceptions));
        o.insert(QStringLiteral("webContent"), web);
    }
    if (denyAppRemoval) {
        QJsonObject app;
        app.insert(QStringLiteral("denyAppRemoval"), true);
        o.insert(QStringLiteral("application"), app);
    }
    return o;
}

// A missing level turns into an empty object and then into false or an empty list, so an object
// with just a store name reads back as everything off.
ShieldSettings ShieldSettings::fromJson(const QJsonObject &o) {
    ShieldSettings s;
    const QJsonObject categories = o.value(QLatin1String("shield")).toObject()
                                       .value(QLatin1String("applicationCategories")).toObject();
    s.shieldAllCategories = categories.value(QLatin1String("policy")).toString() == QLatin1String("all");
    if (s.shieldAllCategories)
        s.exceptApplications = toList(categories.value(QLatin1String("exceptApplications")));
    const QJsonObject web = o.value(QLatin1String("webContent")).toObject();
    s.webFilterAuto = web.value(QLatin1String("filter")).toString() == QLatin1String("auto");
    s.blockedDomains = toList(web.value(QLatin1String("blockedDomains")));
    s.webFilterExceptions = toList(web.value(QLatin1String("exceptions")));
    s.denyAppRemoval = o.value(QLatin1String("application")).toObject()
                           .value(QLatin1String("denyAppRemoval")).toBool();
    return s;
}

FileManagedSettingsStore::FileManagedSettingsStore(QString name, QString folder)
    : m_name(std::move(name)), m_path(folder + QLatin1Char('/') + m_name + QStringLiteral(".json")) {}

// The comparison is byte for byte and relies on equal settings giving equal JSON. An absent read
// result is unequal to any bytes, so a missing file gets written. Failures are only logged, since
// apply() and clearAllSettings() return nothing.
void FileManagedSettingsStore::write(const ShieldSettings &settings) {
    const QByteArray bytes = platform::JsonWriter::write(settings.toJson(m_name));
    // Re-applied every 20 s: leave the file alone when nothing changed.
    if (platform::readFile(m_path) == bytes)
        return;
    QString error;
    if (!platform::ensurePrivateDir(QFileInfo(m_path).absolutePath(), &error)
        || !platform::writeFileAtomic(m_path, bytes, &error))
        qCWarning(lockrules::lcLock, "Screen Time: could not write %s: %s", qPrintable(m_path), qPrintable(error));
}

void FileManagedSettingsStore::apply(const ShieldSettings &settings) {
    write(settings);
}

// Rewrites the file with default settings instead of deleting it, so readers still find an object
// with the store's name.
void FileManagedSettingsStore::clearAllSettings() {
    write(ShieldSettings{});
}

ShieldSettings FileManagedSettingsStore::current() const {
    return ShieldSettings::fromJson(readObject(m_path).value_or(QJsonObject()));
}

// Device activity ----------------------------------------------------------------------------

namespace {

QJsonObject timeOf(int hour, int minute) {
    QJsonObject o;
    o.insert(QStringLiteral("hour"), hour);
    o.insert(QStringLiteral("minute"), minute);
    return o;
}

}  // namespace

FileDeviceActivityCenter::FileDeviceActivityCenter(QString filePath) : m_path(std::move(filePath)) {}

QMap<QString, DeviceActivitySchedule> FileDeviceActivityCenter::activities() const {
    QMap<QString, DeviceActivitySchedule> all;
    const QJsonObject o = readObject(m_path).value_or(QJsonObject());
    for (auto it = o.begin(); it != o.end(); ++it) {
        const QJsonObject a = it.value().toObject();
        const QJsonObject start = a.value(QLatin1String("intervalStart")).toObject();
        const QJsonObject end = a.value(QLatin1String("intervalEnd")).toObject();
        // Missing fields read as 0 or false, so an entry without intervalEnd ends at 0:00.
        all.insert(it.key(), DeviceActivitySchedule{start.value(QLatin1String("hour")).toInt(),
                                                    start.value(QLatin1String("minute")).toInt(),
                                                    end.value(QLatin1String("hour")).toInt(),
                                                    end.value(QLatin1String("minute")).toInt(),
                                                    a.value(QLatin1String("repeats")).toBool()});
    }
    return all;
}

bool FileDeviceActivityCenter::save(const QMap<QString, DeviceActivitySchedule> &all, QString *error) {
    QJsonObject o;
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        QJsonObject a;
        a.insert(QStringLiteral("intervalStart"), timeOf(it->startHour, it->startMinute));
        a.insert(QStringLiteral("intervalEnd"), timeOf(it->endHour, it->endMinute));
        a.insert(QStringLiteral("repeats"), it->repeats);
        o.insert(it.key(), a);
    }
    return writeObject(m_path, o, error);
}

std::optional<QString> FileDeviceActivityCenter::startMonitoring(const QString &name,
                                                                 const DeviceActivitySchedule &schedule) {
    // 24:00 is refused, and 23:59 is the latest time. Start and end are not compared, so 22:00 to
    // 06:00 passes.
    if (schedule.startHour < 0 || schedule.startHour > 23 || schedule.endHour < 0 || schedule.endHour > 23
        || schedule.startMinute < 0 || schedule.startMinute > 59 || schedule.endMinute < 0 || schedule.endMinute > 59)
        return QStringLiteral("The schedule's times are not valid.");
    // One file holds all schedules, so they are read, changed and written back together; a
    // schedule with the same name is replaced.
    QMap<QString, DeviceActivitySchedule> all = activities();
    all.insert(name, schedule);
    QString error;
    if (!save(all, &error))
        return error.isEmpty() ? QStringLiteral("The schedule could not be saved.") : error;
    return std::nullopt;
}

void FileDeviceActivityCenter::stopMonitoring(const QStringList &names) {
    QMap<QString, DeviceActivitySchedule> all = activities();
    bool changed = false;
    // remove() has to stand left of the ||, or the short circuit would skip the remaining names
    // after the first hit.
    for (const QString &n : names)
        changed = all.remove(n) > 0 || changed;
    QString error;
    if (changed && !save(all, &error))
        qCWarning(lockrules::lcLock, "Screen Time: could not save %s: %s", qPrintable(m_path), qPrintable(error));
}

// Paths --------------------------------------------------------------------------------------

namespace ScreenTimePaths {
// The paths follow the app group folder at each call. Their subfolders need not exist, since
// writing creates them.
QString authorizationFile() {
    return lockrules::AppGroup::folder() + QStringLiteral("/family-controls/authorization.json");
}
QString managedSettingsFolder() {
    return lockrules::AppGroup::folder() + QStringLiteral("/managed-settings");
}
QString deviceActivityFile() {
    return lockrules::AppGroup::folder() + QStringLiteral("/device-activity/schedules.json");
}
}  // namespace ScreenTimePaths

}  // namespace lock
