#pragma once
// Reads an XML property list (an extension's Info.plist) into Qt values: dict -> QVariantMap,
// array -> QVariantList, string/date -> QString, integer -> qint64, real -> double,
// true/false -> bool, data -> QByteArray.
#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>

namespace managedsettingsui::host {

// The top-level value, or nothing with `error` set when the text is not a property list.
std::optional<QVariant> readPropertyList(const QByteArray &xml, QString *error);

}  // namespace managedsettingsui::host
