/*
 * Finds the shield-configuration extension among the .appex bundles of a plug-ins folder and loads
 * it as a Qt plugin. load() walks the folder and hands each bundle to tryBundle(), which checks
 * Info.plist, then the executable's path, then the plugin metadata, and only then creates the
 * plugin's object. The first bundle to pass ends the search; reasons for rejecting others collect
 * in m_errors. The data source is a raw pointer into the loaded plugin, so it must not be used
 * after the host is destroyed.
 */
#include "ShieldExtensionHost.h"

#include "platform/plist/PropertyList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QPluginLoader>
#include <QVariantMap>

namespace managedsettingsui::host {

namespace {

// Info.plist files are a few kilobytes; refuse anything that could not be one.
constexpr qint64 kMaxInfoPlistSize = 256 * 1024;

// Both paths must already be canonical, as this only compares text. The added slash keeps siblings
// out: for parent "/app/PlugIns", "/app/PlugIns/A.appex" is inside but "/app/PlugInsOld/A.appex"
// is not. An empty parent would otherwise become the prefix "/" and match every absolute path.
bool isInside(const QString &canonicalChild, const QString &canonicalParent) {
    return !canonicalParent.isEmpty() && canonicalChild.startsWith(canonicalParent + QLatin1Char('/'));
}

// Accepts a single path component: "Shield" passes, while "bin/Shield" and ".." do not.
bool isPlainFileName(const QString &name) {
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(QLatin1Char('/'))
        && !name.contains(QChar(0));
}

}  // namespace

// Needs the QCoreApplication to exist, since the application folder is taken from it.
QString ShieldExtensionHost::builtInPlugInsPath() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/PlugIns");
}

ShieldExtensionHost::ShieldExtensionHost(QString plugInsPath) : m_plugInsPath(std::move(plugInsPath)) {}

ShieldExtensionHost::~ShieldExtensionHost() {
    // The principal object belongs to the plugin's root instance; unloading deletes it.
    if (m_loader)
        m_loader->unload();
}

bool ShieldExtensionHost::load() {
    // Once an extension is loaded, further calls keep it and leave m_errors alone; after a
    // failure, a call searches again from scratch.
    if (m_dataSource)
        return true;
    m_errors.clear();
    const QString plugIns = QFileInfo(m_plugInsPath).canonicalFilePath();
    if (plugIns.isEmpty() || !QFileInfo(plugIns).isDir()) {
        m_errors << QStringLiteral("No plug-ins folder at %1").arg(m_plugInsPath);
        return false;
    }
    // Sorting by name makes the choice repeatable: if A.appex and B.appex both qualify, A.appex is
    // loaded and B.appex is never tried.
    const QFileInfoList bundles = QDir(plugIns).entryInfoList(
        {QStringLiteral("*.appex")}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &bundle : bundles) {
        // Symbolic links are resolved here, so a link in the folder is judged by where it points.
        const QString bundlePath = bundle.canonicalFilePath();
        QString error;
        if (!isInside(bundlePath, plugIns)) {
            m_errors << QStringLiteral("%1: leads outside the plug-ins folder").arg(bundle.fileName());
            continue;
        }
        if (tryBundle(bundlePath, &error))
            return true;
        if (!error.isEmpty())
            m_errors << QStringLiteral("%1: %2").arg(bundle.fileName(), error);
    }
    // Reached with no errors when the folder holds no bundles or just ones for other extension
    // points.
    if (m_errors.isEmpty())
        m_errors << QStringLiteral("No shield-configuration extension in %1").arg(plugIns);
    return false;
}

// Returns false with an empty error for a bundle of another extension point (not ours to load).
bool ShieldExtensionHost::tryBundle(const QString &bundlePath, QString *error) {
    QFile plistFile(bundlePath + QStringLiteral("/Info.plist"));
    if (!plistFile.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("no readable Info.plist");
        return false;
    }
    if (plistFile.size() > kMaxInfoPlistSize) {
        *error = QStringLiteral("Info.plist is too large");
        return false;
    }
    QString plistError;
    const std::optional<QVariant> plist = platform::PropertyList::parse(plistFile.readAll(), &plistError);
    if (!plist || plist->typeId() != QMetaType::QVariantMap) {
        *error = QStringLiteral("Info.plist is not a property list (%1)").arg(plistError);
        return false;
    }
    const QVariantMap info = plist->toMap();
    // A missing NSExtension gives an empty map, and so an empty point, instead of a failure.
    const QVariantMap extension = info.value(QStringLiteral("NSExtension")).toMap();
    const QString point = extension.value(QStringLiteral("NSExtensionPointIdentifier")).toString();
    if (point != QLatin1String(kShieldConfigurationExtensionPoint))
        return false;

    const QString principal = extension.value(QStringLiteral("NSExtensionPrincipalClass")).toString();
    const QString executable = info.value(QStringLiteral("CFBundleExecutable")).toString();
    if (principal.isEmpty()) {
        *error = QStringLiteral("Info.plist names no principal class");
        return false;
    }
    if (!isPlainFileName(executable)) {
        *error = QStringLiteral("Info.plist names no executable in the bundle");
        return false;
    }
    // Gives an empty path if the file does not exist, and resolves links so that the containment
    // check below sees the real target.
    const QString executablePath = QFileInfo(bundlePath + QLatin1Char('/') + executable).canonicalFilePath();
    if (executablePath.isEmpty() || !QFileInfo(executablePath).isFile()) {
        *error = QStringLiteral("executable \"%1\" is missing").arg(executable);
        return false;
    }
    if (!isInside(executablePath, bundlePath)) {
        *error = QStringLiteral("executable \"%1\" leads outside its bundle").arg(executable);
        return false;
    }

    // The metadata is read without running any of the plugin's code; only a plugin that
    // declares our interface and the same principal class is loaded.
    auto loader = std::make_unique<QPluginLoader>(executablePath);
    const QJsonObject meta = loader->metaData();
    if (meta.isEmpty()) {
        *error = QStringLiteral("not a plugin for this system (%1)").arg(loader->errorString());
        return false;
    }
    if (meta.value(QStringLiteral("IID")).toString() != QLatin1String(kShieldConfigurationIid)) {
        *error = QStringLiteral("plugin does not implement the shield-configuration interface");
        return false;
    }
    if (meta.value(QStringLiteral("className")).toString() != principal) {
        *error = QStringLiteral("plugin class differs from the principal class \"%1\"").arg(principal);
        return false;
    }
    // The plugin's embedded declaration has to repeat the extension point and principal class of
    // Info.plist, so a bundle whose two halves disagree is turned down.
    const QJsonObject declared = meta.value(QStringLiteral("MetaData")).toObject();
    if (declared.value(QStringLiteral("NSExtensionPointIdentifier")).toString() != point
        || declared.value(QStringLiteral("NSExtensionPrincipalClass")).toString() != principal) {
        *error = QStringLiteral("plugin metadata does not match its Info.plist");
        return false;
    }
    // Loads the library and runs its code for the first time, so checks that must precede that
    // belong above. A failed load returns null, which the cast passes on to the branch below.
    QObject *instance = loader->instance();
    auto *source = qobject_cast<ShieldConfigurationDataSource *>(instance);
    if (!source) {
        *error = instance ? QStringLiteral("principal object is not a shield-configuration data source")
                          : QStringLiteral("could not be loaded (%1)").arg(loader->errorString());
        // Destroying a QPluginLoader does not unload its library, so a rejected one is unloaded
        // explicitly, after errorString() has been read.
        loader->unload();
        return false;
    }
    // Members are set only once every check has passed, so a failed bundle leaves the host
    // unchanged. Keeping the loader lets the destructor unload the plugin.
    m_loader = std::move(loader);
    m_dataSource = source;
    m_bundlePath = bundlePath;
    m_bundleIdentifier = info.value(QStringLiteral("CFBundleIdentifier")).toString();
    m_principalClass = principal;
    return true;
}

}  // namespace managedsettingsui::host
