#include "app/AppStartup.h"
#include "app/dev/DevModes.h"
#include "app/dev/DevSandbox.h"
#include "app/dev/DevScreens.h"

#include "kit/Theme.h"

#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace app {

namespace {

constexpr int settleTimeoutMs = 30000;

int usage() {
    std::fprintf(stderr,
                 "usage: brimlow-dev --screenshot <name> <out.png> [--size WxH] [--delay ms]\n"
                 "       brimlow-dev --screenshot --list\n");
    return 2;
}

// The value of Qt's own option `name` (-platform, -display) on the command line, if given.
QString qtOption(int argc, char **argv, const char *name) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0)
            return QString::fromLocal8Bit(argv[i + 1]);
    }
    return {};
}

// The platforms the application would try, in Qt's order: -platform, else QT_QPA_PLATFORM,
// else Qt's own choice here (Wayland first when a Wayland display is named or the session is
// Wayland's, then X11). Qt takes the first that starts, and aborts when none does.
QStringList platformNames(int argc, char **argv) {
    QString chosen = qtOption(argc, argv, "-platform");
    if (chosen.isEmpty())
        chosen = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (!chosen.isEmpty())
        return chosen.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QStringList names;
    if (qEnvironmentVariableIsSet("WAYLAND_DISPLAY") || qgetenv("XDG_SESSION_TYPE") == "wayland")
        names << QStringLiteral("wayland");
    names << QStringLiteral("xcb");
    return names;
}

// A connection to the X server, kept open until Qt has made its own: an X server that loses
// its last client resets, and refuses connections while it does.
using XConnection = std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>;

// Whether an X server answers at the display the X11 platform would open (-display, else
// DISPLAY), asked the way that platform asks; `why` says what failed.
bool xServerAnswers(int argc, char **argv, XConnection *kept, QString *why) {
    QByteArray display = qtOption(argc, argv, "-display").toLocal8Bit();
    if (display.isEmpty())
        display = qgetenv("DISPLAY");
    if (display.isEmpty()) {
        *why = QStringLiteral("DISPLAY is not set");
        return false;
    }
    XConnection connection(xcb_connect(display.constData(), nullptr), &xcb_disconnect);
    const bool answered = xcb_connection_has_error(connection.get()) == 0;
    if (answered)
        *kept = std::move(connection);
    else
        *why = QStringLiteral("no X server answers at DISPLAY \"%1\"").arg(QString::fromLocal8Bit(display));
    return answered;
}

// Whether a compositor listens on the socket the Wayland platform would connect to
// (WAYLAND_DISPLAY, by default "wayland-0", in XDG_RUNTIME_DIR unless a path).
bool waylandAnswers(QString *why) {
    if (qEnvironmentVariableIsSet("WAYLAND_SOCKET"))
        return true;  // a connection handed over by the compositor itself
    const QString name = qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0"));
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!name.startsWith(QLatin1Char('/')) && runtime.isEmpty()) {
        *why = QStringLiteral("XDG_RUNTIME_DIR is not set for WAYLAND_DISPLAY \"%1\"").arg(name);
        return false;
    }
    const QByteArray path = QFile::encodeName(name.startsWith(QLatin1Char('/')) ? name : runtime + QLatin1Char('/') + name);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    bool answered = false;
    if (path.size() < qsizetype(sizeof address.sun_path)) {
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        answered = fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
        if (fd >= 0)
            ::close(fd);
    }
    if (!answered)
        *why = QStringLiteral("no Wayland compositor answers at WAYLAND_DISPLAY \"%1\"").arg(name);
    return answered;
}

// A window system whose display does not answer makes Qt abort the process; a platform
// without one (offscreen, minimal, ...) always starts. `why` collects what failed.
bool platformStarts(const QString &platform, int argc, char **argv, XConnection *kept, QStringList *why) {
    const QString base = platform.section(QLatin1Char(':'), 0, 0);
    QString reason;
    bool starts = true;
    if (base == QLatin1String("xcb"))
        starts = xServerAnswers(argc, argv, kept, &reason);
    else if (base.startsWith(QLatin1String("wayland")))
        starts = waylandAnswers(&reason);
    if (!starts)
        why->append(reason);
    return starts;
}

}  // namespace

int runScreenshot(int argc, char **argv) {
    // Listing needs no display, no data folder and no application.
    if (std::any_of(argv + 1, argv + argc, [](const char *a) { return std::strcmp(a, "--list") == 0; })) {
        for (const DevScreen &s : devScreens())
            std::printf("%s\t%s\n", s.name, s.url);
        return 0;
    }
    const QStringList platforms = platformNames(argc, argv);
    QStringList why;
    XConnection probe(nullptr, &xcb_disconnect);
    if (std::none_of(platforms.begin(), platforms.end(),
                     [&](const QString &p) { return platformStarts(p, argc, argv, &probe, &why); })) {
        std::fprintf(stderr,
                     "screenshot: no display for the \"%s\" platform (%s): run it on a desktop or under Xvfb "
                     "(DISPLAY set), or without a window system with QT_QPA_PLATFORM=offscreen\n",
                     qPrintable(platforms.join(QLatin1Char(';'))), qPrintable(why.join(QStringLiteral("; "))));
        return 2;
    }
    DevSandbox sandbox;
    if (!sandbox.isValid()) {
        std::fprintf(stderr, "screenshot: cannot create a temporary data folder\n");
        return 2;
    }
    prepareProcess();
    QGuiApplication app(argc, argv);  // takes Qt's own options (-platform ...) out first
    probe.reset();

    QStringList args = app.arguments().mid(1);
    args.removeAll(QStringLiteral("--screenshot"));
    QSize size(390, 844);
    int delayMs = 400;  // lets opening animations finish
    QStringList positional;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--size") && i + 1 < args.size()) {
            const auto m = QRegularExpression(QStringLiteral("^(\\d{2,5})x(\\d{2,5})$")).match(args[++i]);
            if (!m.hasMatch())
                return usage();
            size = QSize(m.captured(1).toInt(), m.captured(2).toInt());
        } else if (args[i] == QLatin1String("--delay") && i + 1 < args.size()) {
            bool ok = false;
            delayMs = args[++i].toInt(&ok);
            if (!ok || delayMs < 0 || delayMs > 60000)
                return usage();
        } else if (args[i].startsWith(QLatin1String("--"))) {
            return usage();
        } else {
            positional << args[i];
        }
    }
    if (positional.size() != 2)
        return usage();
    const DevScreen *screen = findDevScreen(positional[0]);
    if (!screen) {
        std::fprintf(stderr, "screenshot: no screen named \"%s\" (see --screenshot --list)\n",
                     qPrintable(positional[0]));
        return 2;
    }
    const QString out = positional[1];

    const AppObjects objects = createAppObjects(&app);
    QObject sampleOwner;
    const QVariantMap props = screen->properties(DevScreenContext{objects, &sampleOwner});

    QQmlApplicationEngine engine;
    configureEngine(engine);
    QQmlComponent component(&engine, QUrl(QString::fromLatin1(screen->url)), QQmlComponent::PreferSynchronous);
    std::unique_ptr<QObject> root(component.isReady() ? component.createWithInitialProperties(props) : nullptr);
    // A property the screen refused (a sample of the wrong type) would leave it null.
    if (!root || component.isError()) {
        std::fprintf(stderr, "screenshot: %s failed:\n%s\n", screen->url, qPrintable(component.errorString()));
        flushAtQuit();
        return 1;
    }
    if (screen->prepare)
        screen->prepare(root.get());
    std::unique_ptr<QQuickWindow> host;
    QQuickWindow *window = qobject_cast<QQuickWindow *>(root.get());
    if (!window) {
        auto *item = qobject_cast<QQuickItem *>(root.get());
        if (!item) {
            std::fprintf(stderr, "screenshot: %s is neither a window nor an item\n", screen->url);
            return 1;
        }
        host = std::make_unique<QQuickWindow>();
        host->setColor(kit::Theme::bg());
        item->setParentItem(host->contentItem());
        item->setSize(size);
        window = host.get();
    }
    window->resize(size);
    window->show();
    // Two frames, each asked for: a still screen draws only one frame by itself (offscreen
    // renders nothing more until something changes).
    if (!waitForFrames(window, 1, 10000) || !waitForFrames(window, 1, 10000)) {
        std::fprintf(stderr, "screenshot: the window showed no frame\n");
        return 1;
    }
    QEventLoop settle;
    QTimer::singleShot(delayMs, &settle, &QEventLoop::quit);
    settle.exec();
    if (screen->settled && !screen->settled(root.get())) {
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &settle, [&] {
            if (screen->settled(root.get()))
                settle.quit();
        });
        poll.start(50);
        QTimer::singleShot(settleTimeoutMs, &settle, [&] { settle.exit(1); });
        if (settle.exec() != 0) {
            std::fprintf(stderr, "screenshot: %s did not come to rest in %d s\n", screen->name, settleTimeoutMs / 1000);
            return 1;
        }
        // The resting state drawn.
        if (!waitForFrames(window, 1, 10000)) {
            std::fprintf(stderr, "screenshot: the window showed no frame\n");
            return 1;
        }
    }

    const QImage image = window->grabWindow();
    int status = 0;
    if (image.isNull() || !image.save(out, "PNG")) {
        std::fprintf(stderr, "screenshot: cannot write %s\n", qPrintable(out));
        status = 1;
    } else {
        std::printf("%s: %dx%d -> %s\n", screen->name, image.width(), image.height(), qPrintable(out));
    }
    root.reset();
    host.reset();
    flushAtQuit();
    return status;
}

}  // namespace app
