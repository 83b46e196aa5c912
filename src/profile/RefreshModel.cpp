/*
 * Converts the app's signing expiry into a day count, a tone, a bar fraction and a title. The date
 * comes from the signing information unless a process-wide override is active. The model keeps the
 * last result and signals only when refresh() finds a different one.
 */
#include "profile/RefreshModel.h"

#include "kit/Theme.h"
#include "lock/SigningInfo.h"
#include "platform/time/Clock.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace profile {

namespace {
constexpr double msPerDay = 86400.0 * 1000.0;

// The separate flag lets an override say "no expiry known", which an empty date alone could not
// tell from no override.
struct ExpiryOverride {
    bool active = false;
    std::optional<QDateTime> expiry;
};
ExpiryOverride &expiryOverride() {
    static ExpiryOverride o;
    return o;
}

std::optional<QDateTime> expiration() {
    if (expiryOverride().active)
        return expiryOverride().expiry;
    return lock::SigningInfo::expirationDate();
}
}  // namespace

RefreshState refreshState(const std::optional<QDateTime> &expiry, const QDateTime &now) {
    RefreshState s;
    if (!expiry || !expiry->isValid())
        return s;
    s.known = true;
    // Rounds up, so a started day counts whole: 36 hours left is 1.5, giving 2 days, Warn and a
    // fraction of 2/7. One hour left gives 1 day and Bad.
    const double days = std::ceil(double(now.msecsTo(*expiry)) / msPerDay);
    // A profile dated centuries ahead must not overflow the count.
    constexpr double limit = double(std::numeric_limits<int>::max());
    s.rawDays = qint64(std::clamp(days, -limit, limit));
    s.days = std::max<qint64>(0, s.rawDays);
    s.tone = s.rawDays <= 1 ? RefreshState::Bad : s.rawDays == 2 ? RefreshState::Warn : RefreshState::Good;
    s.fraction = std::min(1.0, double(s.days) / 7.0);
    if (s.days > 0)
        s.title = QString::number(s.days) + (s.days == 1 ? QStringLiteral(" day") : QStringLiteral(" days"))
            + QStringLiteral(" left");
    else
        s.title = QStringLiteral("Refresh the app today");
    return s;
}

RefreshModel::RefreshModel(QObject *parent) : QObject(parent) {
    refresh();
}

QColor RefreshModel::accent() const {
    switch (m_state.tone) {
    case RefreshState::Good:
        return kit::Theme::good();
    case RefreshState::Warn:
        return kit::Theme::warn();
    case RefreshState::Bad:
        break;
    }
    return kit::Theme::bad();
}

void RefreshModel::refresh() {
    const RefreshState next = refreshState(expiration(), platform::Clock::now());
    if (next == m_state)
        return;
    m_state = next;
    emit changed();
}

// Affects every model in the process, but each shows it only after its next refresh().
void RefreshModel::setExpiration(std::optional<QDateTime> expiry) {
    expiryOverride() = {true, std::move(expiry)};
}

void RefreshModel::useProfileExpiration() {
    expiryOverride() = {};
}

}  // namespace profile
