#pragma once
// The always-open apps (and categories and web domains) the user picked: opaque tokens, kept
// in the app group as JSON so the app and its extensions read the same selection.
//   {"applicationTokens": ["..."], "categoryTokens": ["..."], "webDomainTokens": ["..."]}
#include <QByteArray>
#include <QStringList>
#include <optional>

namespace lockrules {

struct ActivitySelection {
    QStringList applicationTokens;
    QStringList categoryTokens;
    QStringList webDomainTokens;

    bool isEmpty() const {
        return applicationTokens.isEmpty() && categoryTokens.isEmpty() && webDomainTokens.isEmpty();
    }
    bool operator==(const ActivitySelection &) const = default;

    QByteArray toJson() const;
    // Absent when the bytes are not such an object (a missing list counts as empty; a list
    // holding anything but texts makes the whole selection unreadable).
    static std::optional<ActivitySelection> fromJson(const QByteArray &bytes);
};

}  // namespace lockrules
