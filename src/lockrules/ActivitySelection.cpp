#include "lockrules/ActivitySelection.h"

#include <QJsonArray>
#include <QJsonDocument>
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
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined())
        return true;
    if (!v.isArray())
        return false;
    for (const QJsonValue &item : v.toArray()) {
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
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

std::optional<ActivitySelection> ActivitySelection::fromJson(const QByteArray &bytes) {
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    ActivitySelection s;
    if (!readList(o, "applicationTokens", &s.applicationTokens)
        || !readList(o, "categoryTokens", &s.categoryTokens)
        || !readList(o, "webDomainTokens", &s.webDomainTokens))
        return std::nullopt;
    return s;
}

}  // namespace lockrules
