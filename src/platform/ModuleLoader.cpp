#include "platform/ModuleLoader.h"

#include "platform/Logging.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

namespace platform {

QObject *loadPluginInstance(const char *who, const QString &fileName, const char *builtPath, const char *iid) {
    QStringList candidates;
    if (QCoreApplication::instance())
        candidates << QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../lib/brimlow/") + fileName);
    if (builtPath && *builtPath)
        candidates << QString::fromUtf8(builtPath);
    bool found = false;
    for (const QString &path : std::as_const(candidates)) {
        if (!QFileInfo::exists(path))
            continue;
        found = true;
        // The loader object need not outlive this call: the library stays loaded for the life
        // of the process, whoever unloads it, and with it the instance it made.
        QPluginLoader loader(path);
        loader.setLoadHints(QLibrary::PreventUnloadHint);
        QObject *instance = loader.instance();
        if (!instance) {
            qCWarning(lcModules, "%s: %s", who, qPrintable(loader.errorString()));
            continue;
        }
        if (!instance->qt_metacast(iid)) {
            qCWarning(lcModules, "%s: %s does not provide %s", who, qPrintable(path), iid);
            continue;
        }
        return instance;
    }
    if (!found)
        qCWarning(lcModules, "%s: no %s in %s", who, qPrintable(fileName), qPrintable(candidates.join(QLatin1String(", "))));
    return nullptr;
}

}  // namespace platform
