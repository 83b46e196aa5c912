#pragma once
// The app's own modules that load on first use (libbrimlow_*.so), so start-up never maps the
// heavy libraries behind them. A module is found installed beside the app, under
// ../lib/brimlow, or, when running from the build tree, at the path the build gives.
#include <QList>
#include <QString>
#include <QtGlobal>
#include <initializer_list>

namespace platform {

// Opens the first candidate of `fileName` in which every symbol resolves, keeps it loaded for
// the life of the process, and gives the functions in the order of `symbols`. Empty when no
// candidate has them all; each failed candidate is warned about under `who`.
QList<QFunctionPointer> loadModule(const char *who, const QString &fileName, const char *builtPath,
                                   std::initializer_list<const char *> symbols);

}  // namespace platform
