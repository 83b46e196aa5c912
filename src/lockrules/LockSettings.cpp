/*
 * Maps each lock setting to a key in the app-group store. Every call asks AppGroup::defaults()
 * again instead of keeping the reference, so a newly configured group id takes effect at the next
 * access.
 */
#include "lockrules/LockSettings.h"

#include "lockrules/AppGroup.h"

namespace lockrules::LockSettings {
namespace {

std::optional<QDateTime> dateAt(const QString &key) {
    return AppGroup::defaults().dateValue(key);
}

void setDate(const QString &key, const std::optional<QDateTime> &at) {
    // An invalid date counts as absent and removes the key. Storing UTC keeps the instant the same
    // when the local zone changes.
    if (at && at->isValid())
        AppGroup::defaults().setValue(key, at->toUTC());
    else
        AppGroup::defaults().remove(key);
}

}  // namespace

std::optional<QDateTime> enabledAt() {
    return dateAt(enabledAtKey);
}

void setEnabledAt(const std::optional<QDateTime> &at) {
    setDate(enabledAtKey, at);
}

std::optional<QDateTime> creditedLockStart() {
    return dateAt(creditedKey);
}

void setCreditedLockStart(const std::optional<QDateTime> &at) {
    setDate(creditedKey, at);
}

ActivitySelection allowedSelection() {
    const std::optional<QByteArray> bytes = AppGroup::defaults().dataValue(allowedSelectionKey);
    if (!bytes)
        return {};
    return ActivitySelection::fromJson(*bytes).value_or(ActivitySelection{});
}

void setAllowedSelection(const ActivitySelection &selection) {
    AppGroup::defaults().setValue(allowedSelectionKey, selection.toJson());
}

bool flag(const QString &key) {
    return AppGroup::defaults().boolValue(key);
}

void setFlag(const QString &key, bool value) {
    AppGroup::defaults().setValue(key, value);
}

}  // namespace lockrules::LockSettings
