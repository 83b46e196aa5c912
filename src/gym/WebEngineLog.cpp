#include "gym/WebEngineLog.h"

#include <QByteArray>

#include <cstring>

namespace gym {

Q_LOGGING_CATEGORY(lcChromium, "brimlow.webengine.chromium", QtFatalMsg)

namespace WebEngineLog {

namespace {

QtMessageHandler previous = nullptr;

void route(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    if (type == QtFatalMsg || !fromWebEngine(context.category, message)) {
        previous(type, context, message);
        return;
    }
    if (!lcChromium().isEnabled(type))
        return;
    const QMessageLogContext renamed(context.file, context.line, context.function, lcChromium().categoryName());
    previous(type, renamed, message);
}

}  // namespace

bool fromWebEngine(const char *category, const QString &message) {
    if (!category)
        return false;
    // The context's dump ("GL Type", "Init Parameters") and the page's console (WebEngine's
    // default for a view without a console handler).
    if (std::strcmp(category, "qt.webenginecontext") == 0 || std::strcmp(category, "js") == 0)
        return true;
    // Its QML module's registration of QWebEngineCertificateError, QWebEngineFullScreenRequest
    // and QWebEngineLoadingInfo; its note on the sandbox, which the gym's own line says as root.
    return (message.startsWith(QLatin1String("QWebEngine")) && message.contains(QLatin1String(" is neither a QObject")))
           || message == QLatin1String("Sandboxing disabled by user.");
}

void install() {
    if (previous)
        return;
    previous = qInstallMessageHandler(route);
    // Chromium writes its own log lines (and its helper processes theirs) straight to the
    // terminal; only fatal ones unless the category's warnings are on.
    if (!lcChromium().isWarningEnabled()) {
        QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        if (!flags.contains("--log-level") && !flags.contains("--enable-logging"))
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags + " --log-level=3").trimmed());
    }
}

}  // namespace WebEngineLog
}  // namespace gym
