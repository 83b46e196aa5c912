#pragma once
// The settings store shared by the app, its extensions and the intents. The group id is the
// configured "AppGroupID" when there is one, else "group." + the app's identifier (an
// extension's ".monitor" / ".shield" suffix removed, so that every part of the app derives the
// same group). Without a usable group folder the process's own settings are used.
#include "platform/settings/Settings.h"

#include <QString>
#include <QStringList>

namespace lockrules::AppGroup {

// The app's identifier; extensions carry it followed by ".shield" or ".monitor".
QString bundleIdentifier();

// The ids to try, in order, without duplicates. `configured` is taken as is when non-empty;
// an empty `bundleId` adds no derived candidate.
QStringList candidateIds(const QString &configured, const QString &bundleId);

// Resolved once for the configured group id (thread-safe) and kept; resolved anew when
// Config::reload() brings another id (an earlier store stays valid for whoever holds it).
platform::SettingsStore &defaults();

// The folder holding defaults(): where the app and its extensions share further state.
QString folder();

}  // namespace lockrules::AppGroup
