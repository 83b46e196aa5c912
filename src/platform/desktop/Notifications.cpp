/*
 * Works out when calendar triggers fire, keeps the pending requests and shows them as they come
 * due. Each request is stored with its next moment in a list held in memory; a change to that list
 * rewrites the JSON file, which is read once at construction. A timer passes the current time to
 * deliverDue(), which picks out what is due, moves on or drops those entries, saves, and then
 * hands the requests to the presenter. Unless the caller gives a presenter, that is a D-Bus call
 * whose outcome is not awaited. A mutex-guarded holder decides which centre current() returns.
 */
#include "platform/data/JsonDocument.h"
#include "platform/data/JsonWriter.h"
#include "platform/desktop/Notifications.h"

#include "platform/Logging.h"
#include "platform/data/UserFolder.h"
#include "platform/time/Calendar.h"
#include "platform/time/Clock.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QMutex>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>

namespace platform {

// ---- next fire date ------------------------------------------------------------------

std::optional<QDateTime> NotificationRequest::nextFireDate(const QDateTime &after) const {
    // Walks the days in order and tries the allowed times of each matching day, so the first hit
    // is the answer. It must be strictly later than `after`: hour 19 asked at 18:00 gives today
    // 19:00:00, asked at 19:00:00 gives tomorrow.
    const DateComponents &c = trigger;
    auto inRange = [](const std::optional<int> &v, int lo, int hi) { return !v || (*v >= lo && *v <= hi); };
    if (!after.isValid() || !inRange(c.month, 1, 12) || !inRange(c.day, 1, 31) || !inRange(c.hour, 0, 23)
        || !inRange(c.minute, 0, 59) || !inRange(c.second, 0, 59) || !inRange(c.weekday, 1, 7))
        return std::nullopt;
    const bool dateSet = c.year || c.month || c.day || c.weekday;
    if (!dateSet && !c.hour && !c.minute && !c.second)
        return std::nullopt;  // a trigger needs at least one field

    // Unset units below the most significant set one take their smallest value (hour 19
    // alone means 19:00:00); unset units above it match anything.
    auto range = [](const std::optional<int> &v, bool higherSet, int last) {
        QList<int> values;
        if (v)
            values.append(*v);
        else if (higherSet)
            values.append(0);
        else
            for (int i = 0; i <= last; ++i)
                values.append(i);
        return values;
    };
    const QList<int> hours = range(c.hour, dateSet, 23);
    const QList<int> minutes = range(c.minute, dateSet || c.hour.has_value(), 59);
    const QList<int> seconds = range(c.second, true, 59);

    QDate day = Calendar::dayOf(after).addDays(-1);  // a time moved over midnight may still count
    // A 29 February on a given weekday can be 28 years away.
    const QDate last = c.year ? QDate(*c.year, 12, 31) : day.addDays(366 * 29);
    if (!last.isValid())
        return std::nullopt;
    for (; day <= last; day = day.addDays(1)) {
        // Qt counts Monday 1 to Sunday 7, the trigger Sunday 1 to Saturday 7: Sunday gives 7 % 7 +
        // 1 = 1, Saturday 6 % 7 + 1 = 7.
        if ((c.year && day.year() != *c.year) || (c.month && day.month() != *c.month)
            || (c.day && day.day() != *c.day) || (c.weekday && day.dayOfWeek() % 7 + 1 != *c.weekday))
            continue;
        for (int h : hours)
            for (int m : minutes)
                for (int s : seconds) {
                    const std::optional<QDateTime> at = Calendar::dateAt(day, h, m, s);
                    if (at && *at > after)
                        return at;
                }
    }
    return std::nullopt;
}

// A centre that keeps this default must not build its add() on replacePending(), or the two would
// call each other without end.
void NotificationCenter::replacePending(const QStringList &identifiers, const QList<NotificationRequest> &requests) {
    removePending(identifiers);
    for (const NotificationRequest &r : requests)
        add(r);
}

// ---- desktop centre ------------------------------------------------------------------

namespace {

constexpr qint64 lateWindowMs = 10 * 60 * 1000;  // how late a missed request is still shown
// A request can therefore appear about ten seconds after its moment.
constexpr int checkIntervalMs = 10 * 1000;

// Unset fields are left out, which componentsFromJson() reads back as unset.
QJsonObject componentsToJson(const DateComponents &c) {
    QJsonObject o;
    auto put = [&o](const char *name, const std::optional<int> &v) {
        if (v)
            o.insert(QLatin1String(name), *v);
    };
    put("year", c.year);
    put("month", c.month);
    put("day", c.day);
    put("hour", c.hour);
    put("minute", c.minute);
    put("second", c.second);
    put("weekday", c.weekday);
    return o;
}

std::optional<DateComponents> componentsFromJson(const QJsonValue &v) {
    if (!v.isObject())
        return std::nullopt;
    const QJsonObject o = v.toObject();
    DateComponents c;
    bool ok = true;
    auto get = [&o, &ok](const char *name, std::optional<int> &target) {
        const QJsonValue x = o.value(QLatin1String(name));
        if (x.isUndefined() || x.isNull())
            return;
        // toInt() gives 0 for a number that is not a whole int, so 7.5 compares as 7.5 against 0
        // and the whole trigger is refused, while 7.0 passes. Ranges are left to nextFireDate().
        if (!x.isDouble() || x.toDouble() != double(x.toInt())) {
            ok = false;
            return;
        }
        target = x.toInt();
    };
    get("year", c.year);
    get("month", c.month);
    get("day", c.day);
    get("hour", c.hour);
    get("minute", c.minute);
    get("second", c.second);
    get("weekday", c.weekday);
    if (!ok)
        return std::nullopt;
    return c;
}

// The freedesktop notification service; failures are ignored.
class DBusPresenter {
public:
    void show(const NotificationRequest &r) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            return;
        QVariantMap hints;
        if (!r.sound)
            hints.insert(QStringLiteral("suppress-sound"), true);
        // Servers that understand markup would read tags in the body: escape it, unless the
        // server is known to show the body as plain text.
        const QString body = markupKnownUnsupported ? r.body : r.body.toHtmlEscaped();
        QDBusMessage m = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
        // The 0 replaces no earlier notification, and the -1 leaves the display time to the
        // server.
        m << QStringLiteral("Steadfell") << uint(0) << QString() << r.title << body << QStringList()
          << hints << int(-1);
        bus.asyncCall(m);
    }

    void askCapabilities(QObject *context) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            return;
        QDBusMessage m = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("GetCapabilities"));
        // The watcher is a child of `context`, so a reply still outstanding when the centre is
        // destroyed no longer reaches `this`.
        auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(m, 2000), context);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context, [this](QDBusPendingCallWatcher *w) {
            QDBusPendingReply<QStringList> reply = *w;
            // After an error the flag stays false and bodies go on being escaped, as they are
            // before the reply arrives.
            if (!reply.isError())
                markupKnownUnsupported = !reply.value().contains(QStringLiteral("body-markup"));
            w->deleteLater();
        });
    }

private:
    bool markupKnownUnsupported = false;
};

// Without a nextFire the entry never comes due, but it stays pending until it is removed or
// replaced.
struct Entry {
    NotificationRequest request;
    std::optional<QDateTime> nextFire;
};

}  // namespace

struct DesktopNotificationCenter::Impl {
    QString path;
    Presenter show;
    QList<Entry> entries;
    QObject context;  // timer and D-Bus replies
    QTimer timer;
    DBusPresenter dbus;

    void load() {
        const std::optional<QByteArray> bytes = readFile(path);
        if (!bytes)
            return;
        const std::optional<QJsonObject> doc = platform::parseJsonObject(*bytes);
        // Moving the damaged file away keeps the next save() from overwriting it; the centre
        // starts with an empty list.
        if (!doc) {
            qCWarning(lcNotifications, "Notifications: %s could not be read; moved aside to %s", qPrintable(path),
                      qPrintable(setAsideDamaged(path)));
            return;
        }
        for (const QJsonValue &v : doc->value(QLatin1String("requests")).toArray()) {
            const QJsonObject o = v.toObject();
            const std::optional<DateComponents> trigger = componentsFromJson(o.value(QLatin1String("trigger")));
            if (!o.value(QLatin1String("identifier")).isString() || !trigger)
                continue;  // one unreadable request does not cost the others
            Entry e;
            e.request.identifier = o.value(QLatin1String("identifier")).toString();
            e.request.title = o.value(QLatin1String("title")).toString();
            e.request.body = o.value(QLatin1String("body")).toString();
            e.request.sound = o.value(QLatin1String("sound")).toBool(true);
            e.request.repeats = o.value(QLatin1String("repeats")).toBool(false);
            e.request.trigger = *trigger;
            // The stored moment is kept, not worked out anew, so that a request missed while the
            // app was closed can still be shown late: due 08:00 and checked at 08:07 it appears,
            // whereas a fresh calculation would already point past it.
            const QDateTime next = QDateTime::fromString(o.value(QLatin1String("nextFire")).toString(), Qt::ISODateWithMs);
            if (next.isValid())
                e.nextFire = next;
            entries.append(e);
        }
    }

    void save() {
        QJsonArray list;
        for (const Entry &e : std::as_const(entries)) {
            QJsonObject o;
            o.insert(QLatin1String("identifier"), e.request.identifier);
            o.insert(QLatin1String("title"), e.request.title);
            o.insert(QLatin1String("body"), e.request.body);
            o.insert(QLatin1String("sound"), e.request.sound);
            o.insert(QLatin1String("repeats"), e.request.repeats);
            o.insert(QLatin1String("trigger"), componentsToJson(e.request.trigger));
            // Written in UTC, so the text names the same instant if the time zone differs at the
            // next start.
            if (e.nextFire)
                o.insert(QLatin1String("nextFire"), e.nextFire->toUTC().toString(Qt::ISODateWithMs));
            list.append(o);
        }
        QJsonObject root;
        root.insert(QLatin1String("requests"), list);
        QString error;
        if (!ensurePrivateDir(QFileInfo(path).absolutePath(), &error)
            || !writeFileAtomic(path, platform::JsonWriter::write(root), &error))
            qCWarning(lcNotifications, "Notifications: could not save %s: %s", qPrintable(path), qPrintable(error));
    }
};

DesktopNotificationCenter::DesktopNotificationCenter(QString filePath, Presenter show) : d(new Impl) {
    d->path = std::move(filePath);
    d->show = std::move(show);
    if (!d->show) {
        d->dbus.askCapabilities(&d->context);
        d->show = [this](const NotificationRequest &r) { d->dbus.show(r); };
    }
    d->load();
    d->timer.setInterval(checkIntervalMs);
    QObject::connect(&d->timer, &QTimer::timeout, &d->context, [this] { deliverDue(Clock::now()); });
    // The timer needs an event loop; without an application object, deliverDue() has to be called
    // by hand.
    if (QCoreApplication::instance())
        d->timer.start();
}

// Defined here because destroying the unique_ptr needs the complete Impl.
DesktopNotificationCenter::~DesktopNotificationCenter() = default;

void DesktopNotificationCenter::requestAuthorization(std::function<void(bool)> done) {
    // The desktop asks nobody: local notifications are always allowed.
    if (done)
        done(true);
}

void DesktopNotificationCenter::add(const NotificationRequest &request) {
    replacePending({}, {request});
}

// Replacing a and b by a new b removes two entries, appends one and saves once. If `requests`
// repeats an identifier, the last one wins. When nothing is removed or added, the file is left
// alone.
void DesktopNotificationCenter::replacePending(const QStringList &identifiers, const QList<NotificationRequest> &requests) {
    qsizetype changed =
        d->entries.removeIf([&identifiers](const Entry &e) { return identifiers.contains(e.request.identifier); });
    const QDateTime now = Clock::now();
    for (const NotificationRequest &request : requests) {
        d->entries.removeIf([&request](const Entry &e) { return e.request.identifier == request.identifier; });
        d->entries.append({request, request.nextFireDate(now)});
        ++changed;
    }
    if (changed)
        d->save();
}

void DesktopNotificationCenter::removePending(const QStringList &identifiers) {
    const qsizetype removed =
        d->entries.removeIf([&identifiers](const Entry &e) { return identifiers.contains(e.request.identifier); });
    if (removed)
        d->save();
}

void DesktopNotificationCenter::removeAllPending() {
    d->entries.clear();
    d->save();
}

QList<NotificationRequest> DesktopNotificationCenter::pending() const {
    QList<NotificationRequest> list;
    for (const Entry &e : std::as_const(d->entries))
        list.append(e.request);
    return list;
}

QString DesktopNotificationCenter::filePath() const {
    return d->path;
}

// A request whose moment equals `now` counts as due.
void DesktopNotificationCenter::deliverDue(const QDateTime &now) {
    bool changed = false;
    QList<NotificationRequest> due;
    for (auto it = d->entries.begin(); it != d->entries.end();) {
        if (!it->nextFire || *it->nextFire > now) {
            ++it;
            continue;
        }
        // Exactly 600000 ms late is still shown, one millisecond more is not; either way the entry
        // moves on below.
        if (it->nextFire->msecsTo(now) <= lateWindowMs)
            due.append(it->request);
        changed = true;
        if (it->request.repeats) {
            // Counting from `now` passes over all missed occurrences at once: a daily 08:00 last
            // due on Monday and checked on Thursday at 09:00 goes straight to Friday 08:00.
            it->nextFire = it->request.nextFireDate(now);
            ++it;
        } else {
            it = d->entries.erase(it);
        }
    }
    // Saved before showing, so a process that ends while showing does not show the same requests
    // again at the next start. Showing waits until the loop is over because a presenter may call
    // back into the centre and change `entries`.
    if (changed)
        d->save();
    for (const NotificationRequest &r : std::as_const(due))
        d->show(r);
}

// ---- current centre ------------------------------------------------------------------

namespace {

// The mutex covers the choice of centre, not the calls then made on it.
struct CenterState {
    QMutex mutex;
    std::shared_ptr<NotificationCenter> chosen;
    NotificationCenter *desktop = nullptr;  // lives as long as the process
};

CenterState &centerState() {
    static CenterState s;
    return s;
}

}  // namespace

// The reference does not keep a chosen centre alive, so it must not be held across setCurrent().
// The desktop centre is made on first need, and its timer belongs to the thread that made it,
// which has to run an event loop.
NotificationCenter &NotificationCenter::current() {
    CenterState &s = centerState();
    QMutexLocker lock(&s.mutex);
    if (s.chosen)
        return *s.chosen;
    if (!s.desktop) {
        // The folder depends on the application's name, which must be set before the first call.
        const QString path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
            + QStringLiteral("/notifications.json");
        s.desktop = new DesktopNotificationCenter(path);
    }
    return *s.desktop;
}

void NotificationCenter::setCurrent(std::shared_ptr<NotificationCenter> center) {
    CenterState &s = centerState();
    QMutexLocker lock(&s.mutex);
    // Null leaves the desktop centre, if already made, in use again with its pending list.
    s.chosen = std::move(center);
}

}  // namespace platform
