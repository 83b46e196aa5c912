/*
 * Keeps the desktop from going idle by holding one inhibition over the D-Bus session bus, asked of
 * the portal first and of the screen saver service if that fails. The inhibitor stores the latest
 * wish and compares it with what it holds, both when the wish is set and when a grant arrives.
 * Calls are asynchronous with at most one request pending, so quick toggles end in the last wish.
 */
#include "platform/desktop/IdleTimer.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <functional>
#include <utility>
#include <variant>

namespace platform {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString saverService = QStringLiteral("org.freedesktop.ScreenSaver");

// Holds at most one inhibition. Replies arrive later; what is wanted when they do decides
// whether the inhibition is kept or let go at once.
class ScreenSaverInhibitor : public IdleTimerEngine, public std::enable_shared_from_this<ScreenSaverInhibitor> {
public:
    void setIdleTimerDisabled(bool disabled) override {
        // Stored even while a request is pending: apply() then returns early, and the reply
        // handler calls it again to act on the latest wish.
        m_wanted = disabled;
        apply();
    }
    ~ScreenSaverInhibitor() override {
        m_wanted = false;
        // A request still pending holds nothing yet; its reply finds the weak pointer expired and
        // releases the grant.
        if (!std::holds_alternative<std::monostate>(m_held))
            release();
    }

private:
    using Held = std::variant<std::monostate, QDBusObjectPath, uint>;

    void apply() {
        if (m_pending || m_unavailable)
            return;
        // The active alternative is tested, not its value, so a cookie of 0 counts as held too.
        const bool holding = !std::holds_alternative<std::monostate>(m_held);
        if (m_wanted && !holding)
            requestPortal();
        else if (!m_wanted && holding)
            release();
    }

    // `done` is given this inhibitor, or null once it has gone: what the reply grants then is
    // let go at once, or the screen would be kept awake for as long as the app runs.
    void watch(const QDBusMessage &call, std::function<void(ScreenSaverInhibitor *, const QDBusMessage &)> done) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) {
            m_unavailable = true;
            // done never runs on this path, and the fallback arrives here with m_pending still set
            // from the portal call.
            m_pending = false;
            return;
        }
        m_pending = true;
        auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000));
        // The watcher is the context object, not this inhibitor, so the reply is handled even
        // after the inhibitor is gone.
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                         [watcher, self = weak_from_this(), done = std::move(done)] {
                             watcher->deleteLater();
                             const auto alive = self.lock();
                             done(alive.get(), watcher->reply());
                         });
    }

    void requestPortal() {
        QDBusMessage call = QDBusMessage::createMethodCall(portalService, QStringLiteral("/org/freedesktop/portal/desktop"),
                                                           QStringLiteral("org.freedesktop.portal.Inhibit"),
                                                           QStringLiteral("Inhibit"));
        call << QString() << uint(8) /* idle */
             << QVariantMap{{QStringLiteral("reason"), QStringLiteral("Workout in progress")}};
        watch(call, [](ScreenSaverInhibitor *self, const QDBusMessage &reply) {
            const bool granted = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty();
            if (!self) {
                if (granted)
                    release(qvariant_cast<QDBusObjectPath>(reply.arguments().first()));
            } else if (granted) {
                self->m_held = qvariant_cast<QDBusObjectPath>(reply.arguments().first());
                self->m_pending = false;
                // If the wish was withdrawn while waiting, say true then false before the reply,
                // this releases the new grant at once. m_pending must be false first or apply()
                // would do nothing.
                self->apply();
            } else {
                // m_pending stays true across the fallback, so a call to setIdleTimerDisabled
                // cannot start a second portal request.
                self->requestScreenSaver();
            }
        });
    }

    void requestScreenSaver() {
        QDBusMessage call = QDBusMessage::createMethodCall(saverService, QStringLiteral("/org/freedesktop/ScreenSaver"),
                                                           saverService, QStringLiteral("Inhibit"));
        call << QCoreApplication::applicationName() << QStringLiteral("Workout in progress");
        watch(call, [](ScreenSaverInhibitor *self, const QDBusMessage &reply) {
            const bool granted = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty();
            if (!self) {
                if (granted)
                    release(reply.arguments().first().toUInt());
                return;
            }
            self->m_pending = false;
            if (granted) {
                self->m_held = reply.arguments().first().toUInt();
                self->apply();
            } else {
                self->m_unavailable = true;  // nobody to ask: the screen sleeps as it likes
            }
        });
    }

    void release() { release(std::exchange(m_held, std::monostate{})); }

    static void release(const Held &held) {
        QDBusMessage call;
        // The type held tells who granted it: an object path is closed at the portal, a number
        // goes back to the screen saver service.
        if (const auto *handle = std::get_if<QDBusObjectPath>(&held))
            call = QDBusMessage::createMethodCall(portalService, handle->path(),
                                                  QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Close"));
        else if (const auto *cookie = std::get_if<uint>(&held))
            call = QDBusMessage::createMethodCall(saverService, QStringLiteral("/org/freedesktop/ScreenSaver"), saverService,
                                                  QStringLiteral("UnInhibit"))
                << *cookie;
        else
            return;
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (bus.isConnected())
            bus.asyncCall(call);  // the reply changes nothing
    }

    bool m_wanted = false;
    bool m_pending = false;
    bool m_unavailable = false;
    Held m_held;
};

std::shared_ptr<IdleTimerEngine> &engine() {
    static std::shared_ptr<IdleTimerEngine> e;
    return e;
}

}  // namespace

// Must be shared-owned: weak_from_this() in watch() would otherwise be empty and every grant
// released on arrival.
std::shared_ptr<IdleTimerEngine> makeScreenSaverInhibitor() { return std::make_shared<ScreenSaverInhibitor>(); }

namespace IdleTimer {

void setDisabled(bool disabled) {
    // Also runs after setEngine(nullptr), so null brings the default back on the next call.
    if (!engine())
        engine() = makeScreenSaverInhibitor();
    engine()->setIdleTimerDisabled(disabled);
}

// The last wish is not passed on to the new engine. A replaced inhibitor lets go in its destructor
// once no one else shares it.
void setEngine(std::shared_ptr<IdleTimerEngine> e) { engine() = std::move(e); }

}  // namespace IdleTimer

}  // namespace platform
