#pragma once
// A strict reader for XML property lists (a signing profile's payload, an extension's
// Info.plist): dict (QVariantMap), array (QVariantList), string (QString), integer (qint64),
// real (double), true/false (bool), date (QDateTime, UTC) and data (QByteArray). Anything
// else is an error.
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <optional>

namespace platform::PropertyList {

// The top-level value, or nothing with `error` (when given) saying why.
std::optional<QVariant> parse(const QByteArray &xml, QString *error = nullptr);

}  // namespace platform::PropertyList
