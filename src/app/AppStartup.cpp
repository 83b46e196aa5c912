#include "app/AppStartup.h"

#include "accounts/AuthService.h"
#include "app/Logging.h"
#include "app/SingleInstance.h"
#include "app/WindowSteps.h"
#include "gym/Exercise3D.h"
#include "kit/Fmt.h"
#include "kit/Frames.h"
#include "kit/GlideGuard.h"
#include "kit/Symbols.h"
#include "kit/Theme.h"
#include "lock/AppInstance.h"
#include "lock/LockBackup.h"
#include "lock/LockManager.h"
#include "platform/AfterFirstFrame.h"
#include "platform/Memory.h"
#include "platform/data/UserFolder.h"
#include "platform/desktop/QuitSignals.h"
#include "platform/secrets/Keychain.h"
#include "platform/settings/Settings.h"
#include "problems/ProblemStore.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QPointer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <cstdio>
#include <ctime>
#include <algorithm>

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

}  // namespace

void prepareProcess() {
    platform::mapLargeBlocks();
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
    kit::installFonts();  // before the application: the font alone (the icon font needs the application)
    kit::drawChangesAtOnce();
    // Settings the exercise page's web view needs, made before the application exists.
    gym::Exercise3D::prepareProcess();
}

AppObjects createAppObjects(QObject *owner) {
    AppObjects o;
    o.auth = new accounts::AuthService(owner);
    // A signed-in user's first screen needs their document: it is read and decoded on a worker
    // while the lock starts and the window's files compile.
    // The shell shows times (the next lock's) in its first frame.
    if (const QString id = o.auth->userId(); !id.isEmpty()) {
        problems::ProblemStore::preload(id);
        kit::Fmt::prepareShortTime();
    }
    // Signing in: the document is read on a worker while the shell is built between frames,
    // heard before the root switch starts that build.
    QObject::connect(o.auth, &accounts::AuthService::userChanged, o.auth, [auth = o.auth] {
        if (const QString id = auth->userId(); !id.isEmpty()) {
            problems::ProblemStore::preload(id);
            kit::Fmt::prepareShortTime();
        }
    });
    o.lock = new lock::LockManager(owner);
    // C++ owns both for the life of the process; QML must never collect them.
    QQmlEngine::setObjectOwnership(o.auth, QQmlEngine::CppOwnership);
    QQmlEngine::setObjectOwnership(o.lock, QQmlEngine::CppOwnership);
    return o;
}

const std::vector<kit::FontSize> &firstScreenFonts() {
    using T = kit::ThemeObject;
    static const std::vector<kit::FontSize> sizes = {
        {T::Body}, {T::Caption2}, {T::Caption}, {T::Footnote}, {T::Subheadline}, {T::Callout},
        {T::Caption, QFont::Bold}, {T::LargeFootnote, QFont::Bold}, {T::Callout, QFont::Bold},
        {T::Headline, QFont::Bold}, {T::Subheadline, QFont::Black}, {T::LargeTitle, QFont::Black},
        {kit::symbolPixelSize(T::LargeTitle2), QFont::Bold, true},  // its two symbols (size 24), bold
    };
    return sizes;
}

namespace {
// How long the start waits, with the event loop running, for the keyring's answer about the
// saved session: an unlocked keyring has given it well before.
constexpr int sessionWaitMs = 500;

void prefetchStartupSecrets() {
    // A signed-in user's document starts loading as soon as the keyring names them.
    accounts::SessionStore::prefetch([](const accounts::AppUser &user) {
        problems::ProblemStore::preload(user.id);
        kit::Fmt::prepareShortTime();
    });
    lock::LockBackup::prefetchIfNeeded();
}
}  // namespace

void configureEngine(QQmlEngine &engine) {
    engine.addImportPath(QStringLiteral("qrc:/"));
    kit::GlideGuard::install();  // a press on a gliding list only stops it, in every window
}

namespace {
const char *const mainWindowUrl = "qrc:/Brimlow/App/Main.qml";
}

RootWindow::RootWindow(QQmlEngine &engine) : m_engine(engine) { configureEngine(engine); }

RootWindow::~RootWindow() = default;

void RootWindow::compile() {
    m_compiling = std::make_unique<QQmlComponent>(&m_engine, QUrl(QString::fromLatin1(mainWindowUrl)),
                                                  QQmlComponent::Asynchronous);
}

std::unique_ptr<QQuickWindow> RootWindow::create(const AppObjects &objects) {
    QQmlComponent component(&m_engine, QUrl(QString::fromLatin1(mainWindowUrl)), QQmlComponent::PreferSynchronous);
    m_compiling.reset();
    std::unique_ptr<QObject> root(component.isReady() ? component.beginCreate(m_engine.rootContext()) : nullptr);
    if (root) {
        component.setInitialProperties(root.get(), {{QStringLiteral("auth"), QVariant::fromValue(objects.auth)},
                                                    {QStringLiteral("lock"), QVariant::fromValue(objects.lock)}});
        // What QML asks to make asynchronously (a Loader's "asynchronous", a list's rows beyond
        // its visible ones, the next screen of a switch) is made in slices between frames,
        // as under a QQuickView or an application engine, but on a timer of its own rather
        // than after each frame (see TimedIncubation).
        installTimedIncubation(m_engine);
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
    installTimedIncubation(m_engine, window);
    root.release();
    return std::unique_ptr<QQuickWindow>(window);
}

namespace {

FirstFrameProbe g_firstFrameProbe = nullptr;

// BRIMLOW_REPORT_FIRST_FRAME: "first-frame-monotonic-ns <n>" (CLOCK_MONOTONIC) and
// "first-frame-peak-rss-kb <n>" on stderr when `window` first shows a frame; with the value
// "exit" the app then quits. The installed probe, if any, runs first.
void reportFirstFrame(QQuickWindow *window) {
    const QByteArray mode = qgetenv("BRIMLOW_REPORT_FIRST_FRAME");
    const FirstFrameProbe probe = g_firstFrameProbe;
    if ((mode.isEmpty() && !probe) || !window)
        return;
    const bool exitAfter = mode == "exit";
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [=] {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        const long long ns = static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
        if (probe)
            probe();
        if (mode.isEmpty())
            return;
        std::fprintf(stderr, "first-frame-monotonic-ns %lld\nfirst-frame-peak-rss-kb %lld\n", ns, peakResidentKb());
        std::fflush(stderr);
        if (exitAfter)
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    }, Qt::ConnectionType(Qt::DirectConnection | Qt::SingleShotConnection));
}

}  // namespace

void setFirstFrameProbe(FirstFrameProbe probe) { g_firstFrameProbe = probe; }

void releaseAfterFirstFrame(QQuickWindow *window) {
    // frameSwapped may come from the render thread; the held work runs on the main thread.
    // Single-shot: the connection goes as the first frame is signalled, so only one call is queued.
    QObject::connect(window, &QQuickWindow::frameSwapped, qApp, &platform::AfterFirstFrame::release,
                     Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
}

void flushAtQuit() {
    platform::SettingsStore::flushAll();
    platform::Keychain::flush();
}

AppStart::AppStart() = default;

AppStart::~AppStart() {
    m_gate.reset();
    m_window.reset();
    m_root.reset();
    m_engine.reset();
}

bool AppStart::open() {
    // 3. The keychain gets ready meanwhile (asking the keyring nothing before the claim).
    platform::Keychain::prepare();
    m_instance = std::make_unique<SingleInstance>(platform::applicationSupportDir());
    if (!m_instance->claim()) {
        m_status = m_instance->handOver();
        return false;
    }
    // 5, as soon as this is the one instance: the keyring's first answer is the dearest step
    // of the start, and it runs on its own thread while the rest goes on.
    const QDeadlineTimer sessionBy(sessionWaitMs);
    prefetchStartupSecrets();
    // 4.
    platform::quitOnSignals();
    platform::AfterFirstFrame::hold();
    // 6.
    m_engine = std::make_unique<QQmlEngine>();
    m_root = std::make_unique<RootWindow>(*m_engine);
    m_root->compile();
    // 7.
    kit::loadIconFont();
    // 8 to 11 once the keyring has answered for the saved session, or has kept the start
    // waiting longer than an unlocked keyring ever takes (it waits on the user: the sign-in
    // screen says so, and follows the unlock whenever it comes). The event loop runs meanwhile.
    if (accounts::SessionStore::peek().known)
        return createWindow();
    m_gate = std::make_unique<QObject>();
    const auto go = [this] {
        if (!m_gate)
            return;
        m_gate.release()->deleteLater();
        if (!createWindow())
            QCoreApplication::exit(m_status);
    };
    accounts::SessionStore::load(m_gate.get(), [go](const std::optional<accounts::AppUser> &) { go(); });
    QTimer::singleShot(std::max<qint64>(sessionBy.remainingTime(), 0), m_gate.get(), go);
    return true;
}

bool AppStart::createWindow() {
    // 8.
    const AppObjects objects = createAppObjects(qApp);
    // 9.
    if (objects.auth->userId().isEmpty()) {
        for (const kit::FontSize &size : firstScreenFonts())
            kit::loadFontEngines({size});
    }
    // 10.
    m_window = m_root->create(objects);
    m_root.reset();
    if (!m_window) {
        platform::AfterFirstFrame::release();
        flushAtQuit();
        m_status = 1;
        return false;
    }
    // 11. After the first frame: the fonts of the screens still to come, a size at a time,
    // then the render thread's glyphs of their texts, a face at a time.
    QQuickWindow *window = m_window.get();
    reportFirstFrame(window);
    paceFramesToTheDisplay(window);
    // A restoring mark an earlier run left on the accounts table: a returning user signed in
    // from the saved session never opens the table, and the copy must not stay behind it.
    platform::AfterFirstFrame::run([auth = QPointer<accounts::AuthService>(objects.auth)] {
        if (auth)
            auth->takeUpAccountsMark();
    });
    // While a sign-in is still to come, the kinds of drawing of the screens after it too (where
    // that pays: see warmFirstDraws); a restored session has drawn them already.
    const QPointer<accounts::AuthService> auth(objects.auth);
    const bool signInToCome = objects.auth->userId().isEmpty();
    platform::AfterFirstFrame::run([window = QPointer<QQuickWindow>(window), engine = m_engine.get(), auth,
                                    signInToCome] {
        kit::warmFontEngines([window, engine, auth, signInToCome] {
            kit::warmGlyphCaches(window, engine, [window, engine, auth, signInToCome] {
                if (signInToCome)
                    warmFirstDraws(window, engine, [auth] { return auth && auth->userId().isEmpty(); });
            });
        });
    });
    releaseAfterFirstFrame(window);
    lock::AppInstance::raiseOnRequest(window);  // a second start, or "Open Tacklewise", brings it up
    emit windowCreated();
    return true;
}

int startApp(int argc, char **argv) {
    // 1, 2.
    prepareProcess();
    QGuiApplication app(argc, argv);
    // What is left once Qt took its own options (-platform ...) names no command.
    if (const QStringList rest = QCoreApplication::arguments().mid(1); !rest.isEmpty()) {
        std::fprintf(stderr, "brimlow: unknown command \"%s\" (see brimlow --help)\n", qPrintable(rest.first()));
        return 2;
    }
    AppStart start;
    if (!start.open())
        return start.status();
    const int status = app.exec();
    // What the stores saved as they closed is still on its way to the keyring: awaited on an
    // event loop of this thread's, where the keychain's answers come.
    if (start.window())
        flushAtQuit();
    return status;
}

}  // namespace app
