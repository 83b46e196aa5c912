#include "app/AppStartup.h"

#include "accounts/AuthService.h"
#include "app/Logging.h"
#include "gym/Exercise3D.h"
#include "kit/Frames.h"
#include "kit/Symbols.h"
#include "kit/Theme.h"
#include "lock/LockBackup.h"
#include "lock/LockManager.h"
#include "platform/AfterFirstFrame.h"
#include "platform/Keychain.h"
#include "platform/Settings.h"
#include "problems/ProblemStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QSet>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>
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

long long peakResidentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

void printMappedLibraries() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return;
    QSet<QByteArray> seen;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const qsizetype slash = line.indexOf('/');
        if (slash < 0)
            continue;
        const QByteArray path = line.mid(slash);
        if (path.contains(".so") && !seen.contains(path)) {
            seen.insert(path);
            std::fprintf(stderr, "first-frame-library %s\n", path.constData());
        }
    }
}

void queueMirrorProbe(const QString &account) {
    QTimer::singleShot(300, qApp, [account] {
        platform::Keychain::mirror("probe " + QByteArray::number(QCoreApplication::applicationPid()), account);
        std::fprintf(stderr, "mirror-probe-queued\n");
        std::fflush(stderr);
    });
}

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
    kit::drawChangesAtOnce();
    // Settings the exercise page's web view needs, made before the application exists.
    gym::Exercise3D::prepareProcess();
}

AppObjects createAppObjects(QObject *owner) {
    AppObjects o;
    o.auth = new accounts::AuthService(owner);
    // A signed-in user's first screen needs their document: it is read and decoded on a worker
    // while the lock starts and the window's files compile.
    if (const QString id = o.auth->userId(); !id.isEmpty())
        problems::ProblemStore::preload(id);
    o.lock = new lock::LockManager(owner);
    // C++ owns both for the life of the process; QML must never collect them.
    QQmlEngine::setObjectOwnership(o.auth, QQmlEngine::CppOwnership);
    QQmlEngine::setObjectOwnership(o.lock, QQmlEngine::CppOwnership);
    return o;
}

void loadFirstScreenFonts(const AppObjects &objects) {
    if (!objects.auth || !objects.auth->userId().isEmpty())
        return;
    // The sign-in screen's text sizes (AuthView.qml and the kit items it shows), the default
    // size first: a size left out here is made as its text is laid out, as before.
    kit::loadFontEngines({
        {17}, {11}, {12}, {13}, {15}, {16},
        {12, QFont::Bold}, {14, QFont::Bold}, {16, QFont::Bold}, {18, QFont::Bold},
        {15, QFont::Black}, {30, QFont::Black},
        {29, QFont::Bold, true},  // its two symbols, 24 points bold
    });
}

void prefetchStartupSecrets() {
    // A signed-in user's document starts loading as soon as the keyring names them.
    accounts::SessionStore::prefetch([](const accounts::AppUser &user) { problems::ProblemStore::preload(user.id); });
    lock::LockBackup::prefetchIfNeeded();
}

void configureEngine(QQmlEngine &engine) { engine.addImportPath(QStringLiteral("qrc:/")); }

namespace {
const char *const mainWindowUrl = "qrc:/Brimlow/App/Main.qml";
}

std::unique_ptr<QQmlComponent> compileRootWindow(QQmlEngine &engine) {
    configureEngine(engine);
    // Asynchronous: the loader's thread compiles while this one goes on (a component made
    // with the default mode waits for it).
    return std::make_unique<QQmlComponent>(&engine, QUrl(QString::fromLatin1(mainWindowUrl)),
                                           QQmlComponent::Asynchronous);
}

std::unique_ptr<QQuickWindow> loadRootWindow(QQmlEngine &engine, const AppObjects &objects) {
    configureEngine(engine);
    QQmlComponent component(&engine, QUrl(QString::fromLatin1(mainWindowUrl)), QQmlComponent::PreferSynchronous);
    std::unique_ptr<QObject> root(component.isReady() ? component.beginCreate(engine.rootContext()) : nullptr);
    if (root) {
        component.setInitialProperties(root.get(), {{QStringLiteral("auth"), QVariant::fromValue(objects.auth)},
                                                    {QStringLiteral("lock"), QVariant::fromValue(objects.lock)}});
        // What QML asks to make asynchronously (a Loader's "asynchronous", a list's rows beyond
        // its visible ones) is made between the window's frames, as under a QQuickView or an
        // application engine; a plain engine without the window's controller makes all of it
        // at once, so a first frame waited for list rows and parts below the fold it does not
        // show.
        if (auto *window = qobject_cast<QQuickWindow *>(root.get()))
            engine.setIncubationController(window->incubationController());
        component.completeCreate();
        if (component.isError())
            root.reset();
    }
    if (!root) {
        qCWarning(lcApp).noquote() << component.errorString();
        return nullptr;
    }
    auto *window = qobject_cast<QQuickWindow *>(root.get());
    if (!window) {
        qCWarning(lcApp, "Start-up: Main.qml is not a window");
        return nullptr;
    }
    root.release();
    return std::unique_ptr<QQuickWindow>(window);
}

void reportFirstFrame(QQuickWindow *window) {
    const QByteArray mode = qgetenv("BRIMLOW_REPORT_FIRST_FRAME");
    const bool libraries = qEnvironmentVariableIsSet("BRIMLOW_REPORT_LIBRARIES");
    const QString probe = qEnvironmentVariable("BRIMLOW_DEV_MIRROR_PROBE");
    if ((mode.isEmpty() && !libraries && probe.isEmpty()) || !window)
        return;
    const bool exitAfter = mode == "exit";
    auto *conn = new QMetaObject::Connection;
    *conn = QObject::connect(window, &QQuickWindow::frameSwapped, window, [=] {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        const long long ns = static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
        QObject::disconnect(*conn);
        delete conn;
        if (libraries)
            printMappedLibraries();
        std::fprintf(stderr, "first-frame-monotonic-ns %lld\nfirst-frame-peak-rss-kb %lld\n", ns, peakResidentKb());
        std::fflush(stderr);
        if (!probe.isEmpty())
            QMetaObject::invokeMethod(qApp, [probe] { queueMirrorProbe(probe); }, Qt::QueuedConnection);
        if (exitAfter)
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    }, Qt::DirectConnection);
}

void releaseAfterFirstFrame(QQuickWindow *window) {
    // frameSwapped may come from the render thread; the held work runs on the main thread.
    // Several frames can be queued before the first call runs: only that one releases.
    auto conn = std::make_shared<QMetaObject::Connection>();
    auto released = std::make_shared<bool>(false);
    *conn = QObject::connect(window, &QQuickWindow::frameSwapped, qApp, [conn, released] {
        if (*released)
            return;
        *released = true;
        QObject::disconnect(*conn);
        platform::AfterFirstFrame::release();
    }, Qt::QueuedConnection);
}

void flushAtQuit() {
    platform::SettingsStore::flushAll();
    platform::Keychain::flush();
}

}  // namespace app
