#pragma once
// Local notifications: requests with a calendar trigger, kept by identifier (adding one
// replaces a pending request of the same identifier). The desktop centre keeps the pending
// requests in <AppDataLocation>/notifications.json and shows each through the desktop
// notification service when its time comes while the app runs.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <functional>
#include <memory>

namespace platform {

// The fields of a calendar trigger that are set; an unset field matches any value.
struct DateComponents {
    std::optional<int> year, month, day, hour, minute, second;
    std::optional<int> weekday;  // 1 = Sunday ... 7 = Saturday, as the platform counts
    bool operator==(const DateComponents &) const = default;
};

struct NotificationRequest {
    QString identifier;
    QString title;
    QString body;
    bool sound = true;
    DateComponents trigger;
    bool repeats = false;
    bool operator==(const NotificationRequest &) const = default;

    // The next moment after `after` matching the trigger (absent when none).
    std::optional<QDateTime> nextFireDate(const QDateTime &after) const;
};

class NotificationCenter {
public:
    virtual ~NotificationCenter() = default;
    // Asks for permission (alert, sound, badge); the answer goes to `done`.
    virtual void requestAuthorization(std::function<void(bool granted)> done) = 0;
    virtual void add(const NotificationRequest &request) = 0;
    virtual void removePending(const QStringList &identifiers) = 0;
    virtual void removeAllPending() = 0;
    virtual QList<NotificationRequest> pending() const = 0;
    // removePending(identifiers), then add() of each request, as one change (the desktop
    // centre saves its file once).
    virtual void replacePending(const QStringList &identifiers, const QList<NotificationRequest> &requests);

    static NotificationCenter &current();
    // The centre current() answers with; null restores the desktop one.
    static void setCurrent(std::shared_ptr<NotificationCenter> center);
};

// The desktop centre behind NotificationCenter::current(): pending requests in a JSON file,
// shown through `show` (the desktop notification service by default) when due while the
// process runs. A request that comes due while the process is not running is shown late if
// it is at most ten minutes overdue, else skipped; a non-repeating request is dropped once
// its moment has passed.
class DesktopNotificationCenter : public NotificationCenter {
public:
    using Presenter = std::function<void(const NotificationRequest &)>;
    // An empty presenter uses org.freedesktop.Notifications on the session bus.
    explicit DesktopNotificationCenter(QString filePath, Presenter show = {});
    ~DesktopNotificationCenter() override;

    void requestAuthorization(std::function<void(bool granted)> done) override;  // granted
    void add(const NotificationRequest &request) override;
    void removePending(const QStringList &identifiers) override;
    void removeAllPending() override;
    QList<NotificationRequest> pending() const override;
    void replacePending(const QStringList &identifiers, const QList<NotificationRequest> &requests) override;

    // Shows what is due at `now` (the centre's timer calls it with Clock::now()).
    void deliverDue(const QDateTime &now);
    QString filePath() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace platform
