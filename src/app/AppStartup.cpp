#include "app/AppStartup.h"

#include "accounts/AuthService.h"
#include "kit/Symbols.h"
#include "kit/Theme.h"
#include "lock/LockManager.h"
#include "platform/Keychain.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <cstdio>
#include <ctime>

namespace app {

namespace {

#ifdef QT_NO_DEBUG
QtMessageHandler previousHandler = nullptr;

// Qt 6.4's FFmpeg media plugin prints this debug line when Qt Multimedia first loads; it
// tells the user nothing. Every other message goes on as before.
void dropPluginNoise(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    if (type == QtDebugMsg && message == QLatin1String(">>>> listing codecs"))
        return;
    previousHandler(type, context, message);
}
#endif

}  // namespace

void prepareProcess() {
#ifdef QT_NO_DEBUG
    if (!previousHandler)
        previousHandler = qInstallMessageHandler(dropPluginNoise);
#endif
    // Qt Multimedia's GStreamer backend crashes when its plugins are missing; FFmpeg is
    // always installed with the app.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    QCoreApplication::setOrganizationName(QStringLiteral("Brimlow"));
    QCoreApplication::setApplicationName(QStringLiteral("Brimlow"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Steadfell"));
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    // Bars are configured before any window exists.
    kit::Theme::configureAppearance();
    kit::installFonts();
}

AppObjects createAppObjects(QObject *owner) {
    AppObjects o;
    o.auth = new accounts::AuthService(owner);
    o.lock = new lock::LockManager(owner);
    // C++ owns both for the life of the process; QML must never collect them.
    QQmlEngine::setObjectOwnership(o.auth, QQmlEngine::CppOwnership);
    QQmlEngine::setObjectOwnership(o.lock, QQmlEngine::CppOwnership);
    return o;
}

void configureEngine(QQmlEngine &engine) { engine.addImportPath(QStringLiteral("qrc:/")); }

QQuickWindow *loadRootWindow(QQmlApplicationEngine &engine, const AppObjects &objects) {
    configureEngine(engine);
    engine.setInitialProperties({{QStringLiteral("auth"), QVariant::fromValue(objects.auth)},
                                 {QStringLiteral("lock"), QVariant::fromValue(objects.lock)}});
    engine.load(QUrl(QStringLiteral("qrc:/Brimlow/App/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return nullptr;
    return qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
}

void reportFirstFrame(QQuickWindow *window) {
    const QByteArray mode = qgetenv("BRIMLOW_REPORT_FIRST_FRAME");
    if (mode.isEmpty() || !window)
        return;
    const bool exitAfter = mode == "exit";
    auto *conn = new QMetaObject::Connection;
    *conn = QObject::connect(window, &QQuickWindow::frameSwapped, window, [conn, exitAfter] {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        std::fprintf(stderr, "first-frame-monotonic-ns %lld\n",
                     static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec);
        std::fflush(stderr);
        QObject::disconnect(*conn);
        delete conn;
        if (exitAfter)
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    }, Qt::DirectConnection);
}

void flushAtQuit() { platform::Keychain::flush(); }

}  // namespace app
