/*
 * Finds the property list inside the signing profile beside the executable and draws two facts
 * from it. Data runs once from profilePath() through profileFromBytes() to factsOf(), and facts()
 * keeps the result for the two public queries. A missing or unreadable profile is not an error: it
 * yields no entitlement and no expiry date.
 */
#include "lock/SigningInfo.h"

#include "platform/data/UserFolder.h"
#include "platform/plist/PropertyList.h"

#include <QCoreApplication>
#include <QDir>

namespace lock::SigningInfo {

std::optional<QVariantMap> profileFromBytes(const QByteArray &bytes) {
    const qsizetype start = bytes.indexOf("<?xml");
    if (start < 0)
        return std::nullopt;
    static const QByteArray endMarker("</plist>");
    const qsizetype end = bytes.indexOf(endMarker, start);
    if (end < 0)
        return std::nullopt;
    // The closing marker belongs to the slice: with start 60 and end 500, its 8 bytes make the
    // length 500 + 8 - 60 = 448.
    const std::optional<QVariant> value = platform::PropertyList::parse(bytes.mid(start, end + endMarker.size() - start));
    // toMap() would turn a list or a text into an empty map, so the type is checked first.
    if (!value || value->metaType().id() != QMetaType::QVariantMap)
        return std::nullopt;
    return value->toMap();
}

Facts factsOf(const std::optional<QVariantMap> &profile) {
    Facts f;
    if (!profile)
        return f;
    const QVariant entitlements = profile->value(QStringLiteral("Entitlements"));
    if (entitlements.metaType().id() == QMetaType::QVariantMap)
        f.hasFamilyControls = entitlements.toMap().contains(familyControlsEntitlement);
    const QVariant expiry = profile->value(QStringLiteral("ExpirationDate"));
    if (expiry.metaType().id() == QMetaType::QDateTime)
        f.expirationDate = expiry.toDateTime();
    return f;
}

QString profilePath() {
    // applicationDirPath() needs an application object; without one the current directory is used.
    const QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return dir + QStringLiteral("/embedded.mobileprovision");
}

namespace {
const Facts &facts() {
    // Initialised on first use, so a profile replaced later goes unnoticed until the process
    // restarts.
    static const Facts f = [] {
        const std::optional<QByteArray> bytes = platform::readFile(profilePath());
        return factsOf(bytes ? profileFromBytes(*bytes) : std::nullopt);
    }();
    return f;
}
}  // namespace

bool hasFamilyControls() {
    return facts().hasFamilyControls;
}

std::optional<QDateTime> expirationDate() {
    return facts().expirationDate;
}

}  // namespace lock::SigningInfo
