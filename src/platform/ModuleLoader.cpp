#include "platform/ModuleLoader.h"

#include "platform/Logging.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QMutex>
#include <QPluginLoader>
#include <QSet>
#include <cstring>
#include <dlfcn.h>

namespace platform {
namespace {

// Says once a process which file a module was loaded from.
void sayLoaded(const char *who, const QString &file) {
    static QMutex mutex;
    static QSet<QString> said;
    QMutexLocker lock(&mutex);
    if (!said.contains(file)) {
        said.insert(file);
        qCInfo(lcModules, "%s: loaded %s", who, qPrintable(file));
    }
}

QString dlError() {
    const char *error = dlerror();
    return error ? QString::fromLocal8Bit(error) : QStringLiteral("unknown error");
}

}  // namespace

QObject *loadPluginInstance(const char *who, const QString &fileName, const char *builtPath, const char *iid) {
    QStringList candidates;
    if (QCoreApplication::instance())
        candidates << QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../lib/brimlow/") + fileName);
    if (builtPath && *builtPath)
        candidates << QString::fromUtf8(builtPath);
    bool found = false;
    for (const QString &candidate : std::as_const(candidates)) {
        const QFileInfo info(candidate);
        if (!info.isFile())
            continue;
        found = true;
        const QString path = info.canonicalFilePath();
        // Its interface, from the file's metadata, before any of its code runs.
        const QJsonObject metaData = QPluginLoader(path).metaData();
        if (metaData.isEmpty()) {
            qCWarning(lcModules, "%s: %s is not a module", who, qPrintable(path));
            continue;
        }
        if (metaData.value(QLatin1String("IID")).toString() != QLatin1String(iid)) {
            qCWarning(lcModules, "%s: %s does not provide %s", who, qPrintable(path), iid);
            continue;
        }
        // Opened by this exact name: QPluginLoader would open "<name>.avx2" in its place where
        // such a file lies beside it and the processor has the feature. Never closed: the
        // instance it makes lives as long as the process.
        void *library = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (!library) {
            qCWarning(lcModules, "%s: %s", who, qPrintable(dlError()));
            continue;
        }
        using IdFunction = const char *(*)();
        const auto moduleId = reinterpret_cast<IdFunction>(dlsym(library, "brimlow_module_build_id"));
        const char *id = moduleId ? moduleId() : nullptr;
        if (!id || std::strcmp(id, buildId()) != 0) {
            qCWarning(lcModules, "%s: %s is from another build (%s, this is %s); not used", who, qPrintable(path),
                      id ? id : "no build id", buildId());
            continue;
        }
        using InstanceFunction = QObject *(*)();
        const auto instanceOf = reinterpret_cast<InstanceFunction>(dlsym(library, "qt_plugin_instance"));
        QObject *instance = instanceOf ? instanceOf() : nullptr;
        if (!instance || !instance->qt_metacast(iid)) {
            qCWarning(lcModules, "%s: %s does not provide %s", who, qPrintable(path), iid);
            continue;
        }
        sayLoaded(who, path);
        return instance;
    }
    if (!found)
        qCWarning(lcModules, "%s: no %s in %s", who, qPrintable(fileName), qPrintable(candidates.join(QLatin1String(", "))));
    return nullptr;
}

}  // namespace platform
