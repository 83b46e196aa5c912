#include "platform/ModuleLoader.h"

#include "platform/Logging.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace platform {

QList<QFunctionPointer> loadModule(const char *who, const QString &fileName, const char *builtPath,
                                   std::initializer_list<const char *> symbols) {
    QStringList candidates;
    if (QCoreApplication::instance())
        candidates << QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../lib/brimlow/") + fileName);
    if (builtPath && *builtPath)
        candidates << QString::fromUtf8(builtPath);
    for (const QString &path : std::as_const(candidates)) {
        if (!QFileInfo::exists(path))
            continue;
        // The library stays loaded for the life of the process, whoever unloads it; the QLibrary
        // object itself need not outlive this call (one kept on the heap was a leak).
        QLibrary library(path);
        library.setLoadHints(QLibrary::PreventUnloadHint);
        QList<QFunctionPointer> functions;
        for (const char *symbol : symbols) {
            const QFunctionPointer f = library.resolve(symbol);
            if (!f)
                break;
            functions << f;
        }
        if (functions.size() == qsizetype(symbols.size()))
            return functions;
        qCWarning(lcModules, "%s: %s: %s", who, qPrintable(path), qPrintable(library.errorString()));
    }
    return {};
}

}  // namespace platform
