// Cost of a scrolling frame of the Home Gym tab with its header's backdrop blurred, against
// the same header without a backdrop (tinted only). Run under an X server, on 2 cores:
//   taskset -c 0,1 env LP_NUM_THREADS=2 DISPLAY=:N bench_bars [frames]
// Frames are drawn one after another on the GUI thread (the basic render loop), each after a
// scroll step; a frame's time runs from the step to the end of its buffer swap. Prints the
// renderer, then p50, p95 and the worst frame in ms for both; a frame at 60 Hz has 16.7.
// With --shot PREFIX it also writes PREFIX-blurred.png and PREFIX-tinted.png: the tab scrolled
// so the nutrition card lies under the header (also under QT_QPA_PLATFORM=offscreen, whose
// software renderer draws no blur).
#include "gym/GymStore.h"
#include "nutrition/TrackerStore.h"
#include "platform/desktop/Haptics.h"
#include "platform/desktop/IdleTimer.h"
#include "platform/secrets/Keychain.h"
#include "support/InMemoryKeychain.h"
#include "support/PlatformRecorders.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

double percentile(QList<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[std::min<qsizetype>(v.size() - 1, qsizetype(p * v.size()))];
}

QString apiName(QSGRendererInterface::GraphicsApi api) {
    switch (api) {
    case QSGRendererInterface::Software: return QStringLiteral("software");
    case QSGRendererInterface::OpenGL: return QStringLiteral("OpenGL (RHI)");
    case QSGRendererInterface::Vulkan: return QStringLiteral("Vulkan (RHI)");
    default: return QStringLiteral("other (%1)").arg(int(api));
    }
}

}  // namespace

int main(int argc, char **argv) {
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("QSG_RENDER_LOOP", "basic");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("bench-bars"));
    platform::Haptics::setEngine(std::make_shared<platform::RecordingHaptics>());
    platform::IdleTimer::setEngine(std::make_shared<platform::RecordingIdleTimer>());
    platform::Keychain::setBackend(std::make_shared<platform::InMemoryKeychain>());
    QStringList args = app.arguments().mid(1);
    QString shot;
    if (const qsizetype at = args.indexOf(QStringLiteral("--shot")); at >= 0 && at + 1 < args.size()) {
        shot = args.at(at + 1);
        args.remove(at, 2);
    }
    const int frames = args.isEmpty() ? 300 : std::max(30, args.first().toInt());

    gym::GymStore store(QStringLiteral("local-bench-bars"));
    nutrition::TrackerStore tracker(QStringLiteral("local-bench-bars"));
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQuickWindow window;
    window.resize(390, 844);
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Brimlow/Gym/HomeGymView.qml")));
    auto *tab = qobject_cast<QQuickItem *>(component.createWithInitialProperties(
        {{QStringLiteral("store"), QVariant::fromValue(&store)}, {QStringLiteral("tracker"), QVariant::fromValue(&tracker)}}));
    if (!tab) {
        std::printf("tab: %s\n", qPrintable(component.errorString()));
        return 1;
    }
    tab->setParentItem(window.contentItem());
    tab->setSize(QSizeF(390, 844));

    QEventLoop loop;
    bool swapped = false;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] {
        swapped = true;
        loop.quit();
    });
    // A frame with nothing new to draw may never come: give up on it after a second.
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, &loop, &QEventLoop::quit);
    const auto nextFrame = [&] {
        swapped = false;
        window.requestUpdate();
        if (!swapped) {
            giveUp.start(1000);
            loop.exec();
            giveUp.stop();
        }
    };
    window.show();
    nextFrame();
    // Let the blocks below the fold build.
    QElapsedTimer warm;
    warm.start();
    while (warm.elapsed() < 1500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    auto *flick = tab->findChild<QQuickItem *>(QStringLiteral("gymFlick"));
    auto *bar = tab->findChild<QQuickItem *>(QStringLiteral("gymTopBar"));
    if (!flick || !bar)
        return 1;
    QObject *backdrop = bar->property("backdrop").value<QObject *>();
    const double range = std::max(1.0, flick->property("contentHeight").toDouble() - flick->height());
    std::printf("renderer: %s; page %.0f points long; bar blurs: %s\n",
                qPrintable(apiName(window.rendererInterface()->graphicsApi())), range + flick->height(),
                bar->property("blurs").toBool() ? "yes" : "no");

    if (!shot.isEmpty()) {
        flick->setProperty("contentY", 70);
        nextFrame();
        window.grabWindow().save(shot + QStringLiteral("-blurred.png"));
        bar->setProperty("backdrop", QVariant::fromValue<QObject *>(nullptr));
        flick->setProperty("contentY", 71);
        nextFrame();
        window.grabWindow().save(shot + QStringLiteral("-tinted.png"));
        bar->setProperty("backdrop", QVariant::fromValue(backdrop));
        nextFrame();
    }

    const auto scroll = [&](const char *label) {
        QList<double> times;
        QElapsedTimer t;
        for (int i = 0; i < frames; ++i) {
            // Back and forth over the whole page, about 6 points a frame.
            const double phase = std::fmod(i * 6.0, 2 * range);
            t.start();
            flick->setProperty("contentY", phase <= range ? phase : 2 * range - phase);
            nextFrame();
            times.append(t.nsecsElapsed() / 1e6);
        }
        std::printf("%s: p50 %.2f ms, p95 %.2f ms, worst %.2f ms over %d frames\n", label, percentile(times, 0.5),
                    percentile(times, 0.95), percentile(times, 1.0), frames);
    };
    scroll("scrolling, header blurred");
    bar->setProperty("backdrop", QVariant::fromValue<QObject *>(nullptr));
    scroll("scrolling, header tinted only");
    bar->setProperty("backdrop", QVariant::fromValue(backdrop));
    scroll("scrolling, header blurred (again)");
    delete tab;
    return 0;
}
