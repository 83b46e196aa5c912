#include "app/AppStartup.h"
#include "app/dev/DevModes.h"
#include "app/dev/DevSandbox.h"
#include "app/dev/DevScreens.h"

#include "kit/Theme.h"

#include <QEventLoop>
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

namespace app {

namespace {

constexpr int settleTimeoutMs = 30000;

int usage() {
    std::fprintf(stderr,
                 "usage: brimlow-dev --screenshot <name> <out.png> [--size WxH] [--delay ms]\n"
                 "       brimlow-dev --screenshot --list\n");
    return 2;
}

// The platform the application would start on: -platform, else QT_QPA_PLATFORM (its first
// choice), else Qt's own default here: Wayland in a Wayland session, X11 otherwise.
QString platformName(int argc, char **argv) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0)
            return QString::fromLocal8Bit(argv[i + 1]);
    }
    const QString fromEnvironment = qEnvironmentVariable("QT_QPA_PLATFORM").section(QLatin1Char(';'), 0, 0);
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ? QStringLiteral("xcb") : QStringLiteral("wayland");
}

// A window system without its display makes Qt abort the process; say instead what a shot
// needs.
bool displayMissing(const QString &platform) {
    return platform.section(QLatin1Char(':'), 0, 0) == QLatin1String("xcb") && qEnvironmentVariableIsEmpty("DISPLAY");
}

}  // namespace

int runScreenshot(int argc, char **argv) {
    // Listing needs no display, no data folder and no application.
    if (std::any_of(argv + 1, argv + argc, [](const char *a) { return std::strcmp(a, "--list") == 0; })) {
        for (const DevScreen &s : devScreens())
            std::printf("%s\t%s\n", s.name, s.url);
        return 0;
    }
    if (const QString platform = platformName(argc, argv); displayMissing(platform)) {
        std::fprintf(stderr,
                     "screenshot: no display for the \"%s\" platform: run it on a desktop or under Xvfb "
                     "(DISPLAY set), or without a window system with QT_QPA_PLATFORM=offscreen\n",
                     qPrintable(platform));
        return 2;
    }
    DevSandbox sandbox;
    if (!sandbox.isValid()) {
        std::fprintf(stderr, "screenshot: cannot create a temporary data folder\n");
        return 2;
    }
    prepareProcess();
    QGuiApplication app(argc, argv);  // takes Qt's own options (-platform ...) out first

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
