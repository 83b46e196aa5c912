/*
 * Converts the user's selection to JSON bytes and back. toJson() writes all three lists, empty
 * ones included, and fromJson() fills a fresh selection through readList(), one list at a time,
 * giving up at the first bad one. Order and duplicates are kept both ways.
 */
#include "lockrules/ActivitySelection.h"
#include "platform/data/JsonDocument.h"
#include "platform/data/JsonWriter.h"

#include <QJsonArray>
#include <QJsonObject>

namespace lockrules {
namespace {

QJsonArray toArray(const QStringList &list) {
    QJsonArray a;
    for (const QString &s : list)
        a.append(s);
    return a;
}

bool readList(const QJsonObject &o, const char *key, QStringList *out) {
    // An absent key leaves the list empty, but an explicit null is not undefined and is refused
    // like any other value that is not an array.
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined())
        return true;
    if (!v.isArray())
        return false;
    for (const QJsonValue &item : v.toArray()) {
        // Items before the bad one are already in out, which does no harm because fromJson() then
        // discards the whole selection.
        if (!item.isString())
            return false;
        out->append(item.toString());
    }
    return true;
}

}  // namespace

QByteArray ActivitySelection::toJson() const {
    QJsonObject o;
    o.insert(QStringLiteral("applicationTokens"), toArray(applicationTokens));
    o.insert(QStringLiteral("categoryTokens"), toArray(categoryTokens));
    o.insert(QStringLiteral("webDomainTokens"), toArray(webDomainTokens));
    return platform::JsonWriter::write(o);
}

std::optional<ActivitySelection> ActivitySelection::fromJson(const QByteArray &bytes) {
    const std::optional<QJsonObject> doc = platform::parseJsonObject(bytes);
    if (!doc)
        return std::nullopt;
    const QJsonObject o = *doc;
    ActivitySelection s;
    if (!readList(o, "applicationTokens", &s.applicationTokens)
        || !readList(o, "categoryTokens", &s.categoryTokens)
        || !readList(o, "webDomainTokens", &s.webDomainTokens))
        return std::nullopt;
    return s;
}

}  // namespace lockrules
