#pragma once
// The system's side of a shield-configuration extension: finds it in the app's built-in
// plug-ins folder, checks its Info.plist and plugin metadata, loads it and creates its principal
// object. Only bundles inside that one folder are considered, and only executables inside their
// own bundle; nothing is loaded from anywhere else.
#include <ManagedSettingsUI/ManagedSettingsUI.h>

#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class QPluginLoader;

namespace managedsettingsui::host {

class ShieldExtensionHost {
public:
    // "PlugIns" beside the running executable.
    static QString builtInPlugInsPath();

    explicit ShieldExtensionHost(QString plugInsPath = builtInPlugInsPath());
    ~ShieldExtensionHost();
    ShieldExtensionHost(const ShieldExtensionHost &) = delete;
    ShieldExtensionHost &operator=(const ShieldExtensionHost &) = delete;

    // Loads the first valid shield-configuration extension (bundles in name order). False when
    // there is none; errorString() then says what was found wrong with each candidate.
    bool load();

    ShieldConfigurationDataSource *dataSource() const { return m_dataSource.data(); }
    QString bundlePath() const { return m_bundlePath; }
    QString bundleIdentifier() const { return m_bundleIdentifier; }
    QString principalClass() const { return m_principalClass; }
    QString errorString() const { return m_errors.join(QLatin1Char('\n')); }

private:
    bool tryBundle(const QString &bundlePath, QString *error);

    QString m_plugInsPath;
    std::unique_ptr<QPluginLoader> m_loader;
    QPointer<ShieldConfigurationDataSource> m_dataSource;
    QString m_bundlePath;
    QString m_bundleIdentifier;
    QString m_principalClass;
    QStringList m_errors;
};

}  // namespace managedsettingsui::host
