#pragma once
// UUIDs as the stored documents write them.
#include <QLatin1StringView>
#include <QString>
#include <QUuid>
#include <optional>

namespace platform {

// Upper-case hyphenated form, 36 characters.
QString uuidText(const QUuid &id);
// Exactly 36 characters in 8-4-4-4-12 form, either letter case; absent otherwise.
std::optional<QUuid> parseUuid(const QString &text);
std::optional<QUuid> parseUuid(QLatin1StringView text);

}  // namespace platform
