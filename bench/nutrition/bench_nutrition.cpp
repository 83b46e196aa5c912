// The food log of a long-time user: 90 days of 20 entries. Measures a store operation with
// its atomic save and keychain copy, the tracker screen from its push to its first frame, a
// quick-add tap's action to the redraw, and a keystroke in the calculator's weight field to
// the redraw.
//
// Runs in a private data folder with an in-memory keychain. Usage: bench_nutrition [rounds]
// BENCH_VERBOSE=1 prints each round on stderr with its CLOCK_MONOTONIC span, to find a worst
// case in `perf record -k CLOCK_MONOTONIC` or beside QSG_RENDER_TIMING's lines.
#include "LongFoodLog.h"
#include "Summary.h"
#include "WarmFonts.h"
#include "kit/Symbols.h"
#include "nutrition/NutritionModels.h"
#include "nutrition/NutritionPlan.h"
#include "nutrition/TrackerStore.h"
#include "platform/Memory.h"
#include "platform/secrets/Keychain.h"
#include "platform/time/Clock.h"
#include "support/InMemoryKeychain.h"
#include "platform/settings/Settings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>

using namespace nutrition;

namespace {

struct Figures {
    double median, worst;
};

Figures measure(int rounds, const std::function<double(int)> &work) {
    static const bool verbose = qEnvironmentVariableIsSet("BENCH_VERBOSE");
    QList<double> ms;
    for (int i = 0; i < rounds; ++i) {
        timespec a{}, b{};
        clock_gettime(CLOCK_MONOTONIC, &a);
        ms.append(work(i));
        clock_gettime(CLOCK_MONOTONIC, &b);
        if (verbose)
            std::fprintf(stderr, "round %d: %.2f ms [%ld.%09ld .. %ld.%09ld]\n", i, ms.last(), long(a.tv_sec), a.tv_nsec,
                         long(b.tv_sec), b.tv_nsec);
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.last()};
}

// `summary` names the figure's row in bench/summary's table (judged by its worst), if it has one.
void report(const char *what, Figures f, double goal, const char *summary = nullptr) {
    std::printf("%-46s median %7.2f ms   worst %7.2f ms   goal %5.0f ms\n", what, f.median, f.worst, goal);
    if (summary)
        bench::summaryRow(QString::fromLatin1(summary), QStringLiteral("worst <= %1 ms").arg(goal), f.median, f.worst,
                          "ms", bench::Judged::Worst, goal);
}

// Time from `action` until the window has swapped the first frame synchronised once it began
// (a key press shows in a frame made before its release), read on the render thread as it is
// swapped: a frame already on its way when the action began (one of an animation, say) does
// not show the change. The wait sleeps in the event loop, as the app's does: a loop that polls
// would take the cores the frame is drawn on.
double toNextFrame(QQuickWindow *window, const std::function<void()> &action) {
    QEventLoop loop;
    QElapsedTimer t;
    t.start();
    std::atomic<qint64> swappedNs{-1};
    std::atomic<bool> began{false}, synced{false};
    const auto s = QObject::connect(window, &QQuickWindow::beforeSynchronizing, window, [&] {
        if (began)
            synced = true;
    }, Qt::DirectConnection);
    const auto c = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        qint64 none = -1;
        if (synced && swappedNs.compare_exchange_strong(none, t.nsecsElapsed()))
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    }, Qt::DirectConnection);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    t.restart();
    began = true;
    action();
    window->update();
    if (swappedNs < 0)
        loop.exec();
    QObject::disconnect(s);
    QObject::disconnect(c);
    return (swappedNs >= 0 ? swappedNs.load() : t.nsecsElapsed()) / 1e6;
}

// Runs the event loop for `ms`, asleep between events.
void settle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

int main(int argc, char **argv) {
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsSet("DISPLAY") ? "xcb" : "offscreen");
    qputenv("QT_QUICK_CONTROLS_STYLE", "Basic");
    kit::drawChangesAtOnce();  // as the app
    platform::mapLargeBlocks();  // as the app
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("bench-nutrition"));
    kit::installFonts();
    platform::Keychain::setBackend(std::make_shared<platform::InMemoryKeychain>());
    const int rounds = argc > 1 ? std::max(3, atoi(argv[1])) : 30;
    const QString user = QStringLiteral("local-BENCH000-0000-4000-8000-00000000F00D");

    bench::writeLongFoodLog(user);
    TrackerStore store(user);
    std::printf("food log: %lld days, %lld entries today, file %.1f kB\n", static_cast<long long>(store.days().size()),
                static_cast<long long>(store.today().entries.size()),
                QFileInfo(store.filePath()).size() / 1024.0);

    QElapsedTimer t;
    report("add an entry (with save)", measure(rounds, [&](int i) {
               t.start();
               store.add(bench::foodEntry(100 + i, platform::Clock::now()));
               return t.nsecsElapsed() / 1e6;
           }), 16);
    report("add water (with save)", measure(rounds, [&](int) {
               t.start();
               store.addWater(250);
               return t.nsecsElapsed() / 1e6;
           }), 16);
    report("remove an entry (with save)", measure(rounds, [&](int) {
               const QUuid id = store.today().entries.last().id;
               t.start();
               store.remove(id);
               return t.nsecsElapsed() / 1e6;
           }), 16);

    auto &settings = platform::SettingsStore::standard();
    settings.setValue(calcKeys::weight, QStringLiteral("70"));
    settings.setValue(calcKeys::heightCm, QStringLiteral("175"));

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQuickWindow window;
    // As in the app's window: what loads asynchronously is made between frames.
    engine.setIncubationController(window.incubationController());
    window.resize(390, 844);
    window.show();
    settle(300);
    bench::warmFontsAsTheAppDoes(&window, &engine);

    // The tracker is pushed from a tab that shows the nutrition hub card (its "Log food"), so
    // the window has drawn that tab, rings and all, before the push; it stays beneath.
    QQmlComponent tabComponent(&engine, QUrl(QStringLiteral("qrc:/Brimlow/Dev/NutritionPreview.qml")));
    std::unique_ptr<QQuickItem> tab(qobject_cast<QQuickItem *>(
        tabComponent.createWithInitialProperties({{QStringLiteral("tracker"), QVariant::fromValue<QObject *>(&store)}})));
    if (!tab) {
        std::fprintf(stderr, "%s\n", qPrintable(tabComponent.errorString()));
        return 1;
    }
    tab->setParentItem(window.contentItem());
    tab->setSize(QSizeF(390, 844));
    settle(800);  // the rings' opening animation

    QQmlComponent trackerComponent(&engine, QUrl(QStringLiteral("qrc:/Brimlow/Nutrition/TrackerView.qml")));
    if (!trackerComponent.isReady()) {
        std::fprintf(stderr, "%s\n", qPrintable(trackerComponent.errorString()));
        return 1;
    }
    QQuickItem *tracker = nullptr;
    report("tracker pushed to its first frame", measure(std::max(3, rounds / 3), [&](int) {
               delete tracker;
               tracker = nullptr;
               settle(50);
               const double ms = toNextFrame(&window, [&] {
                   tracker = qobject_cast<QQuickItem *>(trackerComponent.createWithInitialProperties(
                       {{QStringLiteral("tracker"), QVariant::fromValue<QObject *>(&store)}}));
                   tracker->setParentItem(window.contentItem());
                   tracker->setSize(QSizeF(390, 844));
               });
               return ms;
           }), 100, "tracker push to first frame");

    // Once the push is done the stack hides the tab beneath.
    tab->setVisible(false);
    auto *model = tracker->property("model").value<TrackerModel *>();
    settle(700);  // the rings' opening animation
    report("quick-add tap to the redraw", measure(rounds, [&](int i) {
               settle(20);
               return toNextFrame(&window, [&] { model->quickAdd(i % 2 ? QStringLiteral("Eggs") : QStringLiteral("Tuna")); });
           }), 16, "quick-add tap to redraw");
    delete tracker;

    QQmlComponent calcComponent(&engine, QUrl(QStringLiteral("qrc:/Brimlow/Nutrition/NutritionCalculatorView.qml")));
    auto *calc = qobject_cast<QQuickItem *>(calcComponent.create());
    if (!calc) {
        std::fprintf(stderr, "%s\n", qPrintable(calcComponent.errorString()));
        return 1;
    }
    calc->setParentItem(window.contentItem());
    calc->setSize(QSizeF(390, 844));
    settle(300);
    QQuickItem *weight = nullptr;
    for (QQuickItem *item : calc->findChildren<QQuickItem *>()) {
        if (item->objectName() == QLatin1String("weightField"))
            weight = item;
    }
    if (!weight) {
        std::fprintf(stderr, "no weight field\n");
        return 1;
    }
    weight->forceActiveFocus();
    settle(50);
    report("keystroke in the weight field to the redraw", measure(rounds, [&](int i) {
               settle(20);
               const char key = i % 2 ? '5' : '\b';
               return toNextFrame(&window, [&] {
                   if (key == '\b')
                       QTest::keyClick(&window, Qt::Key_Backspace);
                   else
                       QTest::keyClick(&window, key);
               });
           }), 16, "weight keystroke to redraw");
    delete calc;
    platform::Keychain::setBackend(nullptr);
    return 0;
}
