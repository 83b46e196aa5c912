#pragma once
// A reader for XML property lists: dict (QVariantMap), array (QVariantList), string
// (QString), integer (qint64), real (double), true/false (bool), date (QDateTime, UTC) and
// data (QByteArray). Anything else is an error.
#include <QByteArray>
#include <QVariant>
#include <optional>

namespace lock::PropertyList {

std::optional<QVariant> parse(const QByteArray &xml);

}  // namespace lock::PropertyList
