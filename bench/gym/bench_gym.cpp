// Home gym figures. Usage:
//   bench_gym [seconds-of-real-timer]            offscreen: player clock, real ticker, store, tab
//   bench_gym --webengine [--webgl|shots-folder] under an X server: 3D card paint and memory (with
//                                                --webgl, WebGL on the software renderer), or a
//                                                picture of every motion at two moments
//   bench_gym --page calculator|tracker|workout [runs]
//                                                a page pushed on the gym tab, from the tap to its
//                                                first frame and to settled (push done), first
//                                                opening and again
// The workout player's memory is measured in the app itself: bench_player.
#include "LongFoodLog.h"
#include "ProcessMemory.h"
#include "Summary.h"
#include "WarmFonts.h"
#include "gym/Exercise3D.h"
#include "gym/GymPath.h"
#include "gym/GymStore.h"
#include "gym/WorkoutPlayer.h"
#include "platform/Memory.h"
#include "platform/desktop/Haptics.h"
#include "platform/desktop/IdleTimer.h"
#include "platform/secrets/Keychain.h"
#include "platform/time/Clock.h"
#include "platform/time/Timestamp.h"
#include "support/InMemoryKeychain.h"
#include "support/PlatformRecorders.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <sys/resource.h>

using namespace gym;

namespace {

double percentile(QList<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[std::min<qsizetype>(v.size() - 1, qsizetype(p * v.size()))];
}

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// A circuit played on an injected clock whose ticks come 200 ms apart plus up to 150 ms of
// jitter; sets of repetitions are tapped done after 40 s. Each phase must end at the first
// tick at or after its end, and the whole must take its plan plus those per-phase delays.
void playerOnInjectedClock() {
    QDateTime now = QDateTime::fromMSecsSinceEpoch(1767225600000LL, Qt::UTC);
    platform::Clock::setSource([&now] { return now; });
    WorkoutPlayer p;
    p.setWorkout(*GymLibrary::workout(QStringLiteral("mi-hiit")));  // 20 minutes, 4 rounds
    p.setUp();
    p.start(p.revision());
    const qint64 start = now.toMSecsSinceEpoch();
    QRandomGenerator rng(7);
    double worstLate = 0, planned = 0, lateSum = 0;
    int phases = 0;
    std::optional<qint64> end = p.phaseEnd() ? std::optional<qint64>(p.phaseEnd()->toMSecsSinceEpoch()) : std::nullopt;
    std::optional<qint64> phaseStart = start;
    while (p.phase() != WorkoutPlayer::Phase::Done) {
        now = now.addMSecs(200 + rng.bounded(150));
        const int before = p.revision();
        p.tick(now);
        if (p.revision() != before) {
            const double late = double(now.toMSecsSinceEpoch() - *end);
            worstLate = std::max(worstLate, late);
            lateSum += late;
            planned += double(*end - *phaseStart);
            ++phases;
            phaseStart = now.toMSecsSinceEpoch();
            end = p.phaseEnd() ? std::optional<qint64>(p.phaseEnd()->toMSecsSinceEpoch()) : std::nullopt;
        }
    }
    const double total = double(p.finishedSeconds());
    std::printf("player, injected clock (mi-hiit, 200 ms + up to 150 ms jitter): %d phases, latest end %.0f ms after "
                "its time (one tick at most: %s), total %.1f s = plan %.1f s + phase delays %.1f s (drift %.2f s)\n",
                phases, worstLate, worstLate <= 350 ? "yes" : "NO", total, planned / 1000, lateSum / 1000,
                total - (planned + lateSum) / 1000);
    platform::Clock::setSource({});
}

void realTicker(int seconds) {
    QList<double> intervals;
    QElapsedTimer clock;
    clock.start();
    qint64 last = -1;
    platform::Clock::setSource([&] {
        const qint64 t = clock.nsecsElapsed();
        if (last >= 0)
            intervals.append((t - last) / 1e6);
        last = t;
        return QDateTime::currentDateTimeUtc();
    });
    WorkoutPlayer p;
    p.setWorkout(*GymLibrary::workout(QStringLiteral("st-full-a")));
    p.setUp();
    last = -1;
    intervals.clear();
    const double cpu0 = cpuSeconds();
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    const double cpu = cpuSeconds() - cpu0;
    std::printf("player, real 0.2 s ticker over %d s: %lld ticks, interval p50 %.2f ms, p99 %.2f ms, max %.2f ms, "
                "CPU %.3f s (%.2f %%)\n",
                seconds, static_cast<long long>(intervals.size()), percentile(intervals, 0.5), percentile(intervals, 0.99),
                percentile(intervals, 1.0), cpu, 100.0 * cpu / seconds);
    platform::Clock::setSource({});
}

void storeAndTab() {
    const QString user = QStringLiteral("local-bench-gym");
    {
        GymStore seed(user);
        GymData data;
        const QList<Workout> &all = GymLibrary::workouts();
        for (int i = 0; i < 5000; ++i)
            seed.log(all[i % all.size()], 600 + i % 1800);  // the last save holds all 5,000
    }
    QList<double> loads, logs;
    QElapsedTimer t;
    for (int i = 0; i < 20; ++i) {
        t.start();
        GymStore s(user);
        loads.append(t.nsecsElapsed() / 1e6);
    }
    GymStore store(user);
    for (int i = 0; i < 20; ++i) {
        t.start();
        store.log(*GymLibrary::workout(QStringLiteral("st-burn")), 900);
        logs.append(t.nsecsElapsed() / 1e6);
    }
    std::printf("store with %lld logs: load p50 %.2f ms, worst %.2f ms; log() with its save p50 %.2f ms, worst %.2f ms\n",
                static_cast<long long>(store.data().logs.size()), percentile(loads, 0.5), percentile(loads, 1.0),
                percentile(logs, 0.5), percentile(logs, 1.0));

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQuickWindow window;
    window.resize(390, 844);
    QElapsedTimer frame;
    frame.start();
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Brimlow/Gym/HomeGymView.qml")));
    const double compiled = frame.nsecsElapsed() / 1e6;
    QObject *tab = component.createWithInitialProperties({{QStringLiteral("store"), QVariant::fromValue(&store)}});
    const double created = frame.nsecsElapsed() / 1e6;
    if (!tab) {
        std::printf("tab: %s\n", qPrintable(component.errorString()));
        return;
    }
    auto *item = qobject_cast<QQuickItem *>(tab);
    item->setParentItem(window.contentItem());
    item->setSize(QSizeF(390, 844));
    QEventLoop loop;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    window.show();
    loop.exec();
    const double shown = frame.nsecsElapsed() / 1e6;
    // The exercises and recent workouts below the fold follow the first frame.
    QObject *belowFold = item->findChild<QObject *>(QStringLiteral("belowFold"));
    while (belowFold && belowFold->property("status").toInt() != 1 /* Loader.Ready */ && frame.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::printf("home gym tab with %lld logs: first frame %.1f ms (from creating the page; compiled %.1f, created "
                "%.1f, then laid out and drawn); the blocks below the fold built by %.1f ms\n",
                static_cast<long long>(store.data().logs.size()), shown, compiled, created, frame.nsecsElapsed() / 1e6);
    delete tab;
}

// Every process of the app's tree (this one and WebEngine's helpers), printed; their resident
// memory summed.
long long treeRssKb(qint64 root) {
    const QList<bench::ProcessMemory> tree = bench::processTree(root);
    bench::printTree(tree);
    return bench::summed(tree).rssKb;
}

// The app thread's longest stall while it runs: the widest gap between two turns of a 5 ms
// timer (a player's countdown ticks on this thread).
class StallWatch {
public:
    StallWatch() {
        m_ticker.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] {
            longest = std::max(longest, m_turn.nsecsElapsed() / 1e6);
            m_turn.start();
        });
        m_ticker.start(5);
        m_turn.start();
    }
    void stop() { m_ticker.stop(); }
    // Time the benchmark's own work (a window grab) is not counted.
    void skip() { m_turn.start(); }
    double longest = 0;

private:
    QTimer m_ticker;
    QElapsedTimer m_turn;
};

// Whether the card's page shows on screen: with the symbol gone, anything but the dark ground
// inside the card (its outline aside) is the page's drawing.
bool pageOnScreen(QQuickWindow *window) {
    const QImage image = window->grabWindow();
    for (int y = 24; y < 296 && y < image.height(); y += 2) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 24; x < 334 && x < image.width(); x += 2) {
            const QRgb c = line[x];
            if (std::abs(qRed(c) - 0x0e) + std::abs(qGreen(c) - 0x11) + std::abs(qBlue(c) - 0x17) > 48)
                return true;
        }
    }
    return false;
}

// The 3D card's first paint, from the exercise set on the card to the page's first frame, as
// the page's clock marks it and a probe sees it; then on screen, as a user sees it (the symbol
// gone and the page's drawing in the window). `webgl`: Chromium is let draw WebGL on a software
// renderer, which it refuses by default, so the 3D figure stands where a GPU would draw it.
int webEngine(const QString &shotsDir, bool webgl) {
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.loadData(R"qml(
import QtQuick
import QtQuick.Window
import Brimlow.Gym
Window {
    width: 390; height: 400; visible: true; color: "#0e1117"
    property string exercise: ""
    property int frames: -1
    property real pageMs: -1
    property string marks
    readonly property bool showingPage: card.showingPage
    Exercise3DCard { id: card; width: 358; cardHeight: 320; exerciseId: exercise; icon: "figure.walk" }
    // As the gym tab, from which every card opens.
    Component.onCompleted: Exercise3DPage.prepare()
    function probe() {
        let loader = null
        for (let i = 0; i < card.children.length; ++i)
            if (card.children[i].objectName === "exercisePage")
                loader = card.children[i]
        if (!loader || !loader.item) { frames = -1; return }
        loader.item.runJavaScript("window.exercise3d ? [window.exercise3d.frames, performance.now(), JSON.stringify({ " +
                                  "marks: window.exercise3d.marks, renderer: window.exercise3d.renderer, origin: performance.timeOrigin, " +
                                  "nav: performance.getEntriesByType('navigation')[0] })] : [-1, -1, '']",
                                  r => { frames = r[0]; pageMs = r[1]; marks = r[2] })
    }
}
)qml");
    if (engine.rootObjects().isEmpty())
        return 1;
    QObject *window = engine.rootObjects().first();
    auto *quick = qobject_cast<QQuickWindow *>(window);
    struct Paint {
        double drawn = -1, symbolGone = -1, onScreen = -1, setUp = 0, stall = 0, nextFrame = -1;
        qint64 setEpoch = 0;
        QString marks;
    };
    const auto wait = [](int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    };
    const auto firstPaint = [&](const QString &exercise, bool watchScreen) {
        Paint p;
        window->setProperty("frames", -1);
        QElapsedTimer t;
        StallWatch stall;  // until the first paint
        // The window's next frame once the exercise is set (the first synchronised after it):
        // until then the screen around the card, its symbol included, cannot change.
        std::atomic<qint64> nextFrame{-1};
        const QMetaObject::Connection swapped = QObject::connect(
            quick, &QQuickWindow::afterSynchronizing, quick,
            [&] {
                qint64 none = -1;
                nextFrame.compare_exchange_strong(none, t.nsecsElapsed());
            },
            Qt::DirectConnection);
        t.start();
        p.setEpoch = QDateTime::currentMSecsSinceEpoch();
        window->setProperty("exercise", exercise);
        p.setUp = t.nsecsElapsed() / 1e6;
        quick->update();
        while (t.elapsed() < 20000 && (p.drawn < 0 || (watchScreen && p.onScreen < 0))) {
            if (p.drawn < 0)
                QMetaObject::invokeMethod(window, "probe");
            wait(10);
            if (p.drawn < 0 && window->property("frames").toInt() >= 1) {
                p.drawn = t.nsecsElapsed() / 1e6;
                stall.stop();
                p.stall = stall.longest;
                p.marks = window->property("marks").toString();
            }
            if (watchScreen && window->property("showingPage").toBool()) {
                if (p.symbolGone < 0)
                    p.symbolGone = t.nsecsElapsed() / 1e6;
                if (p.onScreen < 0 && pageOnScreen(quick))
                    p.onScreen = t.nsecsElapsed() / 1e6;
                stall.skip();
            }
        }
        QObject::disconnect(swapped);
        p.nextFrame = nextFrame / 1e6;
        return p;
    };
    if (!shotsDir.isEmpty()) {
        // Every motion, twice within its loop, for looking at by eye.
        for (const Exercise &e : GymLibrary::exercises()) {
            window->setProperty("exercise", QString());
            if (firstPaint(e.id, false).drawn < 0)
                std::printf("%s: no frame\n", qPrintable(e.id));
            for (int shot = 0; shot < 2; ++shot) {
                wait(shot == 0 ? 300 : 900);
                quick->grabWindow().save(QStringLiteral("%1/%2-%3.png").arg(shotsDir, e.id).arg(shot));
            }
        }
        return 0;
    }
    // Where the time went: the card's set-up (on the app's thread: the view compiled and, the
    // first time, WebEngine started), then from the navigation's start in the page's clock.
    const auto timeline = [](const Paint &p) {
        const QJsonObject o = QJsonDocument::fromJson(p.marks.toUtf8()).object();
        const QJsonObject nav = o.value(QStringLiteral("nav")).toObject(), marks = o.value(QStringLiteral("marks")).toObject();
        const double navStart = o.value(QStringLiteral("origin")).toDouble() - double(p.setEpoch);
        return QStringLiteral("set-up %1, navigation began at %2; since then: response %3, page script %4, DOM "
                              "interactive %5, first frame %6 (%7); seen %8; symbol gone %9, page on screen %10; "
                              "longest app thread stall %11; the window's next frame %12")
            .arg(p.setUp, 0, 'f', 0).arg(navStart, 0, 'f', 0)
            .arg(nav.value(QStringLiteral("responseEnd")).toDouble(), 0, 'f', 0)
            .arg(marks.value(QStringLiteral("script")).toDouble(), 0, 'f', 0)
            .arg(nav.value(QStringLiteral("domInteractive")).toDouble(), 0, 'f', 0)
            .arg(marks.value(QStringLiteral("frame")).toDouble(), 0, 'f', 0)
            .arg(o.value(QStringLiteral("renderer")).toString())
            .arg(p.drawn, 0, 'f', 0).arg(p.symbolGone, 0, 'f', 0).arg(p.onScreen, 0, 'f', 0)
            .arg(p.stall, 0, 'f', 0).arg(p.nextFrame, 0, 'f', 0);
    };
    // The card comes to a window already on screen, as in the app.
    {
        QEventLoop shown;
        QObject::connect(quick, &QQuickWindow::frameSwapped, &shown, &QEventLoop::quit, Qt::QueuedConnection);
        QTimer::singleShot(5000, &shown, &QEventLoop::quit);
        shown.exec();
    }
    std::printf("before the first card:\n");
    treeRssKb(QCoreApplication::applicationPid());
    const Paint cold = firstPaint(QStringLiteral("squat"), true);
    std::printf("cold, ms: %s\n", qPrintable(timeline(cold)));
    wait(2000);
    const long long rss = treeRssKb(QCoreApplication::applicationPid());
    // Warm: the card shows another exercise, as the player's next set does after a rest.
    QList<double> warm, warmOnScreen, warmStall;
    for (const QString &id : {QStringLiteral("pullup"), QStringLiteral("pushup"), QStringLiteral("glute-bridge")}) {
        double closing = 0;
        {
            // The card emptied, as the player's does when a rest begins: its view goes.
            StallWatch stall;
            window->setProperty("exercise", QString());
            wait(1000);
            closing = stall.longest;
        }
        const Paint p = firstPaint(id, true);
        std::printf("warm, ms: %s; the card emptied before it: longest app thread stall %.0f\n", qPrintable(timeline(p)),
                    closing);
        warm << p.drawn;
        warmOnScreen << p.onScreen;
        warmStall << p.stall;
    }
    window->setProperty("exercise", QString());
    wait(2000);
    std::printf("no card shown any more:\n");
    treeRssKb(QCoreApplication::applicationPid());
    const QString kind = webgl ? QStringLiteral(" (WebGL on software GL)") : QString();
    std::printf("3D card%s first paint: cold %.0f ms (goal 1000), warm median %.0f ms, worst %.0f (goal 400); on screen "
                "cold %.0f ms, warm median %.0f ms, worst %.0f; resident memory with WebEngine and one card: %.1f MB "
                "(this process and its helpers)\n",
                qPrintable(kind), cold.drawn, percentile(warm, 0.5), percentile(warm, 1.0), cold.onScreen,
                percentile(warmOnScreen, 0.5), percentile(warmOnScreen, 1.0), rss / 1024.0);
    if (webgl) {
        // What a GPU would draw, on this machine's software renderer: reported beside the budget rows.
        bench::summaryRow(QStringLiteral("3D exercise card, cold first paint on screen") + kind, QStringLiteral("(reported)"),
                          cold.onScreen, cold.onScreen, "ms", bench::Judged::Median, 1e9);
        bench::summaryRow(QStringLiteral("3D exercise card, warm first paint on screen") + kind, QStringLiteral("(reported)"),
                          percentile(warmOnScreen, 0.5), percentile(warmOnScreen, 1.0), "ms", bench::Judged::Median, 1e9);
        bench::summaryRow(QStringLiteral("app with one 3D card, all processes") + kind, QStringLiteral("(reported)"),
                          rss / 1024.0, rss / 1024.0, "MB", bench::Judged::Median, 1e9);
        return 0;
    }
    bench::summaryRow(QStringLiteral("3D exercise card, cold first paint"), QStringLiteral("<= 1000 ms"), cold.drawn,
                      cold.drawn, "ms", bench::Judged::Worst, 1000);
    bench::summaryRow(QStringLiteral("3D exercise card, warm first paint"), QStringLiteral("<= 400 ms"),
                      percentile(warm, 0.5), percentile(warm, 1.0), "ms", bench::Judged::Worst, 400);
    bench::summaryRow(QStringLiteral("app with one 3D card, all processes"), QStringLiteral("(reported)"), rss / 1024.0,
                      rss / 1024.0, "MB", bench::Judged::Median, 1e9);
    bench::summaryRow(QStringLiteral("3D exercise card, cold, the window's next frame (its symbol)"),
                      QStringLiteral("(reported)"), cold.nextFrame, cold.nextFrame, "ms", bench::Judged::Median, 1e9);
    bench::summaryRow(QStringLiteral("3D exercise card, app thread's longest stall, cold"), QStringLiteral("(reported)"),
                      cold.stall, cold.stall, "ms", bench::Judged::Median, 1e9);
    bench::summaryRow(QStringLiteral("3D exercise card, app thread's longest stall, warm"), QStringLiteral("(reported)"),
                      percentile(warmStall, 0.5), percentile(warmStall, 1.0), "ms", bench::Judged::Median, 1e9);
    return 0;
}

void runFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until the window has drawn a frame.
void nextFrame(QQuickWindow *window, int timeoutMs = 5000) {
    QEventLoop loop;
    QObject::connect(window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    window->contentItem()->update();
    loop.exec();
}

// A long-time user's workout log: 5,000 workouts, one every 17 hours back from now, written
// where the store reads it.
void writeLongGymLog(const QString &user) {
    GymData data;
    const QList<Workout> &all = GymLibrary::workouts();
    const QDateTime now = platform::Clock::now();
    for (int back = 5000; back-- > 0;) {
        const Workout &w = all[back % all.size()];
        data.logs.append({QUuid::createUuid(), w.id, w.name, w.level,
                          platform::Timestamp::fromDateTime(now.addSecs(-qint64(back) * 17 * 3600)), 600 + back % 1800});
    }
    QString path;
    {
        GymStore probe(user);
        path = probe.filePath();
    }
    bench::writeStoreFile(path, *data.encode());
}

// The gym tab of a long-time user (5,000 logs, 90 days of food), in a window of the phone's size.
struct GymTab {
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<GymStore> store;
    std::unique_ptr<nutrition::TrackerStore> tracker;
    QQuickItem *view = nullptr;

    bool open() {
        const QString user = QStringLiteral("local-bench-gym-pages");
        bench::writeLongFoodLog(user);
        writeLongGymLog(user);
        store = std::make_unique<GymStore>(user);
        tracker = std::make_unique<nutrition::TrackerStore>(user);
        engine.addImportPath(QStringLiteral("qrc:/"));
        // As in the app's window: what loads asynchronously is made between frames.
        engine.setIncubationController(window.incubationController());
        window.resize(390, 844);
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Brimlow/Gym/HomeGymView.qml")));
        view = qobject_cast<QQuickItem *>(component.createWithInitialProperties(
            {{QStringLiteral("store"), QVariant::fromValue(store.get())},
             {QStringLiteral("tracker"), QVariant::fromValue<QObject *>(tracker.get())}}));
        if (!view) {
            std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
            return false;
        }
        view->setParentItem(window.contentItem());
        view->setSize(QSizeF(390, 844));
        window.show();
        nextFrame(&window);
        runFor(1500);  // the blocks below the fold, the step counter
        bench::warmFontsAsTheAppDoes(&window, &engine);
        return true;
    }
};

// A page pushed on the tab: from the tap's action to its first frame and to the frame after
// the push is done, the first opening (compiling the page) and then again.
int pagePush(const QString &page, int runs) {
    GymTab tab;
    if (!tab.open())
        return 1;
    QObject *stack = tab.view->property("stack").value<QObject *>();
    auto *path = tab.view->property("path").value<GymPath *>();
    const QString workout = GymLibrary::workouts().first().id;
    QList<double> firstFrames, settled;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer t;
        t.start();
        if (page == QLatin1String("workout"))
            path->push(GymPath::Workout, workout);
        else
            path->push(page == QLatin1String("tracker") ? GymPath::Tracker : GymPath::Calculator);
        nextFrame(&tab.window);
        firstFrames << t.nsecsElapsed() / 1e6;
        while (stack->property("busy").toBool() && t.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        nextFrame(&tab.window);
        settled << t.nsecsElapsed() / 1e6;
        QQmlExpression(qmlContext(tab.view), tab.view, QStringLiteral("stack.pop(null)")).evaluate();
        runFor(800);
    }
    std::printf("%s page pushed: first opening %.1f ms to its first frame, %.1f ms to settled", qPrintable(page),
                firstFrames.first(), settled.first());
    const QList<double> againFirst = firstFrames.mid(1), againSettled = settled.mid(1);
    if (!againSettled.isEmpty())
        std::printf("; again (median of %lld) %.1f and %.1f ms", static_cast<long long>(againSettled.size()),
                    percentile(againFirst, 0.5), percentile(againSettled, 0.5));
    std::printf(" (push animation 400 ms)\n");
    const QString budget = QStringLiteral("<= 500 ms (400 ms push + 100)");
    bench::summaryRow(QStringLiteral("%1 page tap to settled, first opening").arg(page), budget, settled.first(),
                      settled.first(), "ms", bench::Judged::Worst, 500);
    if (!againSettled.isEmpty())
        bench::summaryRow(QStringLiteral("%1 page tap to settled, again").arg(page), budget,
                          percentile(againSettled, 0.5), percentile(againSettled, 1.0), "ms", bench::Judged::Worst, 500);
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    const bool web = argc > 1 && qstrcmp(argv[1], "--webengine") == 0;
    const bool pages = argc > 2 && qstrcmp(argv[1], "--page") == 0;
    const bool webgl = web && argc > 2 && qstrcmp(argv[2], "--webgl") == 0;
    const QString shotsDir = web && !webgl && argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (web) {
        if (webgl)
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", qgetenv("QTWEBENGINE_CHROMIUM_FLAGS") + " --ignore-gpu-blocklist");
        Exercise3D::prepareProcess();
    } else if (!pages || !qEnvironmentVariableIsSet("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");  // the pages on an X server when there is one
    }
    qputenv("QT_QUICK_CONTROLS_STYLE", "Basic");
    kit::drawChangesAtOnce();  // as the app
    platform::mapLargeBlocks();  // as the app
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("bench-gym"));
    kit::installFonts();  // the app's fonts, as the app has them
    platform::Haptics::setEngine(std::make_shared<platform::RecordingHaptics>());
    platform::IdleTimer::setEngine(std::make_shared<platform::RecordingIdleTimer>());
    platform::Keychain::setBackend(std::make_shared<platform::InMemoryKeychain>());
    if (web)
        return webEngine(shotsDir, webgl);
    if (pages)
        return pagePush(QString::fromLatin1(argv[2]), argc > 3 ? std::max(1, atoi(argv[3])) : 4);
    playerOnInjectedClock();
    storeAndTab();
    realTicker(argc > 1 ? std::max(1, atoi(argv[1])) : 60);
    return 0;
}
