#pragma once
// Engines for the platform services that record what the app asked of them, for tests:
// install one with the service's setter (Haptics::setEngine, IdleTimer::setEngine,
// NotificationCenter::setCurrent, UrlOpener::setHandler) and read it back.
#include "platform/desktop/Haptics.h"
#include "platform/desktop/IdleTimer.h"
#include "platform/desktop/Notifications.h"
#include "platform/desktop/UrlOpener.h"

#include <QList>
#include <QSet>
#include <QStringList>
#include <QUrl>

namespace platform {

class RecordingHaptics : public HapticsEngine {
public:
    void play(const QString &kind) override { played.append(kind); }
    QStringList played;
};

class RecordingIdleTimer : public IdleTimerEngine {
public:
    void setIdleTimerDisabled(bool disabled) override { calls.append(disabled); }
    QList<bool> calls;
    bool disabled() const { return !calls.isEmpty() && calls.last(); }
};

// Keeps requests in memory; records nothing else.
class RecordingNotificationCenter : public NotificationCenter {
public:
    void requestAuthorization(std::function<void(bool)> done) override {
        ++authorizationRequests;
        done(grant);
    }
    void add(const NotificationRequest &request) override {
        removePending({request.identifier});
        requests.append(request);
    }
    void removePending(const QStringList &identifiers) override {
        requests.removeIf([&identifiers](const NotificationRequest &r) { return identifiers.contains(r.identifier); });
    }
    void removeAllPending() override { requests.clear(); }
    QList<NotificationRequest> pending() const override { return requests; }
    QList<NotificationRequest> requests;
    int authorizationRequests = 0;
    bool grant = true;
};

class RecordingUrlHandler : public UrlHandler {
public:
    bool open(const QUrl &url) override {
        opened.append(url);
        return !fails;
    }
    bool canOpen(const QUrl &url) override { return openableSchemes.contains(url.scheme()); }
    QList<QUrl> opened;
    QSet<QString> openableSchemes;
    bool fails = false;  // every open() fails, as with no browser installed
};

}  // namespace platform
