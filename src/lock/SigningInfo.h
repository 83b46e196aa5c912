#pragma once
// Facts about the signing profile the app was handed out with: whether it grants the Family
// Controls entitlement (without it the full lock is never offered) and when it expires. The
// profile is "embedded.mobileprovision" beside the executable: an XML property list inside a
// signature envelope, which is skipped, not verified.
#include <QByteArray>
#include <QDateTime>
#include <QVariantMap>
#include <optional>

namespace lock::SigningInfo {

inline const QString familyControlsEntitlement = QStringLiteral("com.apple.developer.family-controls");

// The property-list dictionary inside a profile's bytes: from the first "<?xml" through the
// first "</plist>" after it. Absent when a marker is missing, the list does not parse or its
// top level is not a dictionary.
std::optional<QVariantMap> profileFromBytes(const QByteArray &bytes);

struct Facts {
    bool hasFamilyControls = false;
    std::optional<QDateTime> expirationDate;
};
Facts factsOf(const std::optional<QVariantMap> &profile);

// <directory of the executable>/embedded.mobileprovision
QString profilePath();

// Read once per process (thread-safe) from profilePath().
bool hasFamilyControls();
std::optional<QDateTime> expirationDate();

}  // namespace lock::SigningInfo
