// The workout player's memory in the app as a user runs it. Usage:
//   bench_player [--runs N, default 3] [--workouts N, default 6]
//
// Each run starts the app (this program with --play: the app's own start-up, window, shell,
// tabs, covers and navigation, as brimlow starts them) for a signed-in user of the starter
// level with no workout logged yet, on the X server in DISPLAY with the 3D cards (offscreen,
// with the cards' symbols, without one), and plays workouts by taps on its window as a user
// does: the Home Gym tab; the today card's next workout, whose page is pushed; "Start
// workout"; "Start"; on every set, once its card shows its page, "Done — set complete" (or
// "Skip" on a timed set); on every rest "Skip rest"; on the done screen "Save & close"; then
// "Back", which pops the page; the next workout. The starter level's three workouts come
// round in turn. After each workout, with the app on Home Gym, its process's anonymous
// memory (`Anonymous:` in smaps_rollup) is read from outside, and its helpers' beside it.
//
// Judged: what a workout played again adds, (after the last − after the third) / (workouts
// − 3), the median of the runs. BENCH_PLAYER_OBJECTS=1 prints the app's live objects per
// class that changed over each workout, BENCH_PLAYER_GC=1 collects the QML engine's garbage
// before each measurement, BENCH_PLAYER_NO_CARDS=1 leaves the 3D pages out (all three to find
// where memory goes, not for the figure). BENCH_PLAYER_IDLE=<s> draws Home Gym for s seconds
// in place of each workout after the third; BENCH_PLAYER_TRIM=1 trims the allocator before
// each measurement; BENCH_PLAYER_SMAPS=<folder> keeps the app's mappings after each workout;
// BENCH_PLAYER_STACKS=<class> (with BENCH_PLAYER_OBJECTS) prints where the live objects of
// that class were made, after each workout.
#include "LongTimeUser.h"
#include "ProcessMemory.h"
#include "Summary.h"
#include "app/AppStartup.h"
#include "gym/Exercise3D.h"
#include "platform/secrets/Keychain.h"
#include "platform/secrets/MemoryKeychain.h"
#include "platform/time/Clock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <execinfo.h>
#include <unordered_map>
#include <vector>
#include <malloc.h>
#include <map>
#include <mutex>
#include <signal.h>
#include <unordered_set>

// Live objects per class, through Qt's hooks for tools (qhooks_p.h: a table of callbacks
// every QObject's constructor and destructor call).
extern quintptr Q_DECL_IMPORT qtHookData[];

namespace {

// ---- In the app's process (--play) ----

void runFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void collectNamed(QObject *o, const QString &name, QList<QQuickItem *> &out, QSet<QObject *> &seen) {
    if (!o || seen.contains(o))
        return;
    seen.insert(o);
    auto *item = qobject_cast<QQuickItem *>(o);
    if (item && o->objectName() == name)
        out << item;
    for (QObject *child : o->children())
        collectNamed(child, name, out, seen);
    if (item)
        for (QQuickItem *child : item->childItems())
            collectNamed(child, name, out, seen);
}

// The item named `name` that a user sees in the window now (visible, enabled, its middle
// inside the window), or null.
QQuickItem *shown(QQuickWindow *window, const char *name) {
    QList<QQuickItem *> found;
    QSet<QObject *> seen;
    collectNamed(window, QString::fromLatin1(name), found, seen);
    collectNamed(window->contentItem(), QString::fromLatin1(name), found, seen);
    for (QQuickItem *item : found) {
        if (!item->isVisible() || !item->isEnabled() || item->width() <= 0 || item->height() <= 0)
            continue;
        const QPointF middle = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        if (middle.x() >= 0 && middle.y() >= 0 && middle.x() < window->width() && middle.y() < window->height())
            return item;
    }
    return nullptr;
}

QQuickItem *waitShown(QQuickWindow *window, const char *name, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    for (;;) {
        if (QQuickItem *item = shown(window, name))
            return item;
        if (t.elapsed() > timeoutMs)
            return nullptr;
        runFor(50);
    }
}

// A tap in the middle of `item`, through the window's input as a mouse gives it; a kit button
// acts 0.4 s after it, a pushed page settles in 0.4 s.
void tap(QQuickWindow *window, QQuickItem *item) {
    const QPoint at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at);
    runFor(700);
}

[[noreturn]] void fail(QQuickWindow *window, const char *what) {
    std::printf("player-failed %s\n", what);
    std::fflush(stdout);
    if (const QByteArray shot = qgetenv("BENCH_PLAYER_SHOT"); !shot.isEmpty() && window)
        window->grabWindow().save(QString::fromLocal8Bit(shot));
    std::_Exit(1);
}

// Taps the item once it shows, when no page is being pushed or popped (a stack takes no
// input then).
QQuickItem *tapShown(QQuickWindow *window, const char *name, int timeoutMs = 10000) {
    QQuickItem *item = waitShown(window, name, timeoutMs);
    QList<QQuickItem *> stacks;
    QSet<QObject *> seen;
    collectNamed(window->contentItem(), QStringLiteral("gymStack"), stacks, seen);
    QElapsedTimer t;
    t.start();
    while (!stacks.isEmpty() && stacks.first()->property("busy").toBool() && t.elapsed() < timeoutMs)
        runFor(50);
    if (!item)
        fail(window, name);
    tap(window, item);
    return item;
}

enum { HookAddQObject = 3, HookRemoveQObject = 4 };
std::mutex g_objectsMutex;
std::unordered_set<QObject *> *g_objects = nullptr;
// BENCH_PLAYER_STACKS=<class>: where the live objects of that class were made.
using Stack = std::vector<void *>;
std::unordered_map<QObject *, Stack> *g_stacks = nullptr;

void objectAdded(QObject *o) {
    Stack stack;
    if (g_stacks) {
        stack.resize(24);
        stack.resize(size_t(backtrace(stack.data(), int(stack.size()))));
    }
    std::lock_guard lock(g_objectsMutex);
    g_objects->insert(o);
    if (g_stacks)
        (*g_stacks)[o] = std::move(stack);
}
void objectRemoved(QObject *o) {
    std::lock_guard lock(g_objectsMutex);
    g_objects->erase(o);
    if (g_stacks)
        g_stacks->erase(o);
}

void printStacks() {
    const QByteArray wanted = qgetenv("BENCH_PLAYER_STACKS");
    std::map<Stack, int> counts;
    {
        std::lock_guard lock(g_objectsMutex);
        for (QObject *o : *g_objects)
            if (wanted == o->metaObject()->className())
                ++counts[(*g_stacks)[o]];
    }
    for (const auto &[stack, n] : counts) {
        std::printf("stack %d live %s made at:\n", n, wanted.constData());
        char **names = backtrace_symbols(stack.data(), int(stack.size()));
        for (size_t i = 2; i < stack.size() && names; ++i)
            std::printf("    %s\n", names[i]);
        std::free(names);
    }
}

void countObjects() {
    g_objects = new std::unordered_set<QObject *>;
    if (qEnvironmentVariableIsSet("BENCH_PLAYER_STACKS"))
        g_stacks = new std::unordered_map<QObject *, Stack>;
    qtHookData[HookAddQObject] = reinterpret_cast<quintptr>(&objectAdded);
    qtHookData[HookRemoveQObject] = reinterpret_cast<quintptr>(&objectRemoved);
}

// The classes whose live objects changed since the last call, and the total.
void printObjectChanges() {
    static std::map<QByteArray, int> last;
    std::map<QByteArray, int> now;
    {
        std::lock_guard lock(g_objectsMutex);
        for (QObject *o : *g_objects) {
            QByteArray name = o->metaObject()->className();
            // QML's types by their file's name, not their numbered copy.
            if (const int cut = name.indexOf("_QML"); cut > 0)
                name.truncate(cut);
            ++now[name];
        }
    }
    int total = 0;
    for (const auto &[name, n] : now) {
        total += n;
        const int before = last.count(name) ? last[name] : 0;
        if (n != before)
            std::printf("objects %s %d (%+d)\n", name.constData(), n, n - before);
    }
    for (const auto &[name, n] : last)
        if (!now.count(name))
            std::printf("objects %s 0 (%+d)\n", name.constData(), -n);
    std::printf("objects-total %d\n", total);
    last = now;
}

int g_workouts = 6;
std::atomic<int> g_frames{0};  // frames the window has drawn (counted on its render thread)

// One workout from Home Gym and back to it; its name.
QString playOne(QQuickWindow *window) {
    const QQuickItem *nameText = waitShown(window, "nextName", 10000);
    const QString name = nameText ? nameText->property("text").toString() : QString();
    tapShown(window, "nextUpButton");  // the next workout's page, pushed
    tapShown(window, "startWorkout");  // the player's cover
    if (!waitShown(window, "startButton", 10000))
        fail(window, "player-not-open");
    const bool cards = gym::Exercise3D::webEngineUsable() && QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts);
    QElapsedTimer stuck;
    stuck.start();
    while (!shown(window, "saveButton")) {
        if (stuck.elapsed() > 300000)
            fail(window, "workout-not-done");
        if (QQuickItem *start = shown(window, "startButton")) {
            tap(window, start);
        } else if (QQuickItem *set = shown(window, "doneButton") ? shown(window, "doneButton")
                                                                 : shown(window, "skipButton")) {
            // The set's card on screen with its page, as the user looks at it.
            QQuickItem *card = shown(window, "playerCard");
            QElapsedTimer page;
            page.start();
            while (cards && card && !card->property("showingPage").toBool() && page.elapsed() < 10000)
                runFor(50);
            runFor(1500);
            if (QQuickItem *again = shown(window, set->objectName().toLatin1().constData()); again == set)
                tap(window, set);
        } else if (QQuickItem *skip = shown(window, "skipRestButton")) {
            runFor(1000);
            tap(window, skip);
        } else {
            runFor(50);
        }
    }
    runFor(2000);  // the done screen and its confetti
    tapShown(window, "saveButton");  // logs the workout, the cover closes
    tapShown(window, "backButton");  // the page popped
    if (!waitShown(window, "nextUpButton", 10000))
        fail(window, "home-gym-not-back");
    return name;
}

void drive() {
    QQuickWindow *window = nullptr;
    for (QWindow *w : QGuiApplication::topLevelWindows())
        if (auto *q = qobject_cast<QQuickWindow *>(w); q && q->isVisible())
            window = q;
    if (!window)
        fail(nullptr, "no-window");
    // BENCH_PLAYER_NO_CARDS=1: the cards show their symbol (to tell the 3D page's share).
    if (qEnvironmentVariableIsSet("BENCH_PLAYER_NO_CARDS"))
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts, false);
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [] { ++g_frames; }, Qt::DirectConnection);
    runFor(4000);  // the fonts and glyphs the app warms after its first frame
    tapShown(window, "tab1");  // Home Gym
    runFor(2000);
    // BENCH_PLAYER_IDLE=<s>: after the third workout, no more are played; the window draws
    // Home Gym again and again for s seconds instead (frames without workouts).
    const int idleSeconds = qEnvironmentVariableIntValue("BENCH_PLAYER_IDLE");
    for (int n = 1; n <= g_workouts; ++n) {
        const int framesBefore = g_frames;
        QString name;
        if (idleSeconds > 0 && n > 3) {
            QTimer redraw;
            QObject::connect(&redraw, &QTimer::timeout, window, &QQuickWindow::update);
            redraw.start(16);
            runFor(idleSeconds * 1000);
            name = QStringLiteral("(Home Gym drawn again for %1 s)").arg(idleSeconds);
        } else {
            name = playOne(window);
        }
        runFor(2000);  // on Home Gym, as a user between workouts
        std::printf("frames %d\n", g_frames - framesBefore);
        if (qEnvironmentVariableIsSet("BENCH_PLAYER_TRIM")) {
            malloc_trim(0);
            runFor(200);
        }
        if (qEnvironmentVariableIsSet("BENCH_PLAYER_GC")) {
            if (QQmlEngine *engine = qmlEngine(window))
                engine->collectGarbage();
            runFor(500);
        }
        if (g_objects)
            printObjectChanges();
        if (g_stacks)
            printStacks();
        const struct mallinfo2 heap = mallinfo2();
        std::printf("heap %.2f %.2f %.2f\n", heap.uordblks / 1048576.0, heap.fordblks / 1048576.0,
                    heap.hblkhd / 1048576.0);
        std::printf("workout-played %d %s\n", n, qPrintable(name));
        std::fflush(stdout);
        // The app stays on Home Gym until it has been measured.
        char line[16];
        if (!std::fgets(line, sizeof line, stdin))
            break;
    }
    QCoreApplication::quit();
}

int play(char *argv0) {
    if (qEnvironmentVariableIsSet("BENCH_PLAYER_OBJECTS"))
        countObjects();
    app::setFirstFrameProbe([] { QMetaObject::invokeMethod(qApp, &drive, Qt::QueuedConnection); });
    char *args[] = {argv0, nullptr};
    return app::startApp(1, args);
}

// ---- The benchmark ----

double median(QList<double> v) {
    std::sort(v.begin(), v.end());
    if (v.isEmpty())
        return 0;
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

struct Run {
    QList<double> appAnonMb, allAnonMb;  // after each workout
    bool ok = false;
};

// One run of the app, `workouts` played; its memory after each.
Run runApp(const QString &self, int workouts, const QString &gymFile) {
    Run run;
    QFile::remove(gymFile);  // no workout logged yet: the starter level's first comes first
    QProcess app;
    app.setProgram(self);
    app.setArguments({QStringLiteral("--play"), QString::number(workouts)});
    app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    app.start();
    if (!app.waitForStarted())
        return run;
    const QString heaptrack = qEnvironmentVariable("BENCH_PLAYER_HEAPTRACK");
    const int heaptrackFrom = qEnvironmentVariableIsSet("BENCH_PLAYER_HEAPTRACK_FROM")
                                  ? std::max(1, qEnvironmentVariableIntValue("BENCH_PLAYER_HEAPTRACK_FROM"))
                                  : 3;
    QProcess tracker;
    tracker.setProcessChannelMode(QProcess::ForwardedChannels);
    QElapsedTimer clock;
    clock.start();
    while (run.appAnonMb.size() < workouts) {
        if (!app.waitForReadyRead(600000) && !app.canReadLine()) {
            std::printf("  the app stopped answering (%s)\n", app.state() == QProcess::Running ? "running" : "ended");
            break;
        }
        bool failed = false;
        while (app.canReadLine()) {
            const QByteArray line = app.readLine().trimmed();
            if (!line.startsWith("workout-played ")) {
                std::printf("  %s\n", line.constData());
                failed = failed || line.startsWith("player-failed");
                continue;
            }
            const QList<bench::ProcessMemory> tree = bench::processTree(app.processId());
            const bench::TreeMemory all = bench::summed(tree);
            const double appMb = tree.isEmpty() ? 0 : tree.first().anonKb / 1024.0;
            run.appAnonMb << appMb;
            run.allAnonMb << all.anonKb / 1024.0;
            std::printf("  %6.0f s  %s: the app %.2f MB anonymous (%+.2f), all %d processes %.2f MB (%+.2f)\n",
                        clock.elapsed() / 1000.0, line.mid(15).constData(), appMb,
                        run.appAnonMb.size() > 1 ? appMb - run.appAnonMb[run.appAnonMb.size() - 2] : 0.0,
                        all.processes, all.anonKb / 1024.0,
                        run.allAnonMb.size() > 1 ? run.allAnonMb.last() - run.allAnonMb[run.allAnonMb.size() - 2]
                                                 : 0.0);
            if (run.appAnonMb.size() == workouts)
                bench::printTree(tree);
            // BENCH_PLAYER_SMAPS=<folder>: the app's mappings after each workout, to tell which
            // of them grows (the allocator's arenas, code compiled at run time, ...).
            if (const QString smaps = qEnvironmentVariable("BENCH_PLAYER_SMAPS"); !smaps.isEmpty()) {
                // Read as it is: a file of /proc tells no size, so QFile::copy would copy nothing.
                QFile from(QStringLiteral("/proc/%1/smaps").arg(app.processId()));
                QFile to(QStringLiteral("%1/smaps.%2").arg(smaps).arg(run.appAnonMb.size()));
                if (from.open(QIODevice::ReadOnly) && to.open(QIODevice::WriteOnly))
                    to.write(from.readAll());
            }
            std::fflush(stdout);
            // BENCH_PLAYER_HEAPTRACK=<file>: heaptrack records from the fourth workout on (or after
            // workout BENCH_PLAYER_HEAPTRACK_FROM); the app is ended without its clean-up after the
            // last, so what it holds then is "leaked".
            if (!heaptrack.isEmpty() && run.appAnonMb.size() == heaptrackFrom) {
                // heaptrack reads no option after the PID, so the file is named first.
                tracker.start(QStringLiteral("heaptrack"),
                              {QStringLiteral("-o"), heaptrack, QStringLiteral("-p"), QString::number(app.processId())});
                QThread::sleep(15);
            }
            if (!heaptrack.isEmpty() && run.appAnonMb.size() == workouts) {
                ::kill(pid_t(app.processId()), SIGKILL);
                tracker.waitForFinished(120000);
            }
            app.write("next\n");
        }
        if (failed)
            break;
    }
    run.ok = run.appAnonMb.size() == workouts;
    app.closeWriteChannel();
    if (!app.waitForFinished(30000)) {
        app.kill();
        app.waitForFinished();
    }
    return run;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc > 2 && qstrcmp(argv[1], "--play") == 0) {
        g_workouts = std::max(1, atoi(argv[2]));
        return play(argv[0]);
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each line as it comes, into a log too
    int runs = 3, workouts = 6;
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], "--runs") == 0)
            runs = std::max(1, atoi(argv[++i]));
        else if (qstrcmp(argv[i], "--workouts") == 0)
            workouts = std::max(4, atoi(argv[++i]));
    }
    // A private home with a signed-in user, whose session is read from the settings (a bus that
    // is not there: the keychain answers "absent" at once and nothing reaches a keyring). A
    // morning of today: the daily lock, at 17:00, does not cover the shell.
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    bench::useHome(home.path());
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(home.filePath(QStringLiteral("no-bus"))));
    QDir().mkpath(home.filePath(QStringLiteral("run")));
    QFile::setPermissions(home.filePath(QStringLiteral("run")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.filePath(QStringLiteral("run"))));
    qputenv("BRIMLOW_NOW", QDate::currentDate().toString(Qt::ISODate).toUtf8() + "T10:00:00");
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsSet("DISPLAY") ? "xcb" : "offscreen");
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Brimlow"));
    QCoreApplication::setApplicationName(QStringLiteral("Brimlow"));
    platform::Keychain::setBackend(std::make_shared<platform::MemoryKeychain>());
    qint64 documentBytes = 0;
    if (!bench::prepareLongTimeUser(true, &documentBytes)) {
        std::fprintf(stderr, "bench_player: cannot write the user's data into %s\n", qPrintable(home.path()));
        return 1;
    }
    platform::Keychain::flush();
    const QString gymFile = *platform::userFolder(QStringLiteral("local-bench")) + QStringLiteral("/gym.json");
    const bool cards = qEnvironmentVariableIsSet("DISPLAY") && !qEnvironmentVariableIsSet("BENCH_PLAYER_NO_CARDS");
    std::printf("workout player in the app: %d runs of %d workouts, %s\n", runs, workouts,
                cards ? "3D cards on the X server" : "offscreen, the cards' symbols");

    QList<double> perWorkout, perWorkoutAll;
    int done = 0;
    for (int r = 0; r < runs; ++r) {
        std::printf("run %d:\n", r + 1);
        const Run run = runApp(QCoreApplication::applicationFilePath(), workouts, gymFile);
        if (!run.ok)
            continue;
        ++done;
        const double again = (run.appAnonMb.last() - run.appAnonMb[2]) / (workouts - 3);
        const double againAll = (run.allAnonMb.last() - run.allAnonMb[2]) / (workouts - 3);
        perWorkout << again;
        perWorkoutAll << againAll;
        std::printf("  a workout played again: the app %+.2f MB anonymous, all processes %+.2f MB\n", again, againAll);
    }
    if (done == 0)
        return 1;
    std::printf("a workout played again (after the third), the app's anonymous memory: median %+.2f MB, worst %+.2f "
                "MB over %d runs; all processes median %+.2f MB\n",
                median(perWorkout), *std::max_element(perWorkout.begin(), perWorkout.end()), done,
                median(perWorkoutAll));
    bench::summaryRow(QStringLiteral("workout played again in the app, anonymous memory%1")
                          .arg(cards ? QStringLiteral(", 3D cards") : QString()),
                      QStringLiteral("<= 0.2 MB a workout after the third (median of runs)"), median(perWorkout),
                      *std::max_element(perWorkout.begin(), perWorkout.end()), "MB", bench::Judged::Median, 0.2);
    return done == runs ? 0 : 1;
}
