// How the window answers where the user is, in the app's own start-up in this process (a
// private home, an in-memory keychain), on the platform in DISPLAY (Xvfb: xcb and its GL):
//   (default)   from the tap on "Create account" (a new user: the starter picker is the screen
//               landed on) to the moment the screen left has gone;
//   --login     the same from "Log in", for a long-time user with 200 sections, 5,000 problems
//               and 3,000 proofs (the shell);
//   --start     a signed-out start: the first three seconds from the first frame while the user
//               types an address into the sign-in screen, a key every 100 ms;
//   --restored  a restored session of that long-time user: the first three seconds from the
//               first frame, the shell's first tab on show, a frame asked for every 16 ms (as
//               a keystroke or a moving pointer would: frames come only when asked for); with
//               --warm-anyway the first draws' warm-up runs there too, as it does before a
//               sign-in (to show what a restored session is spared);
//   --tabs      that restored session, then the first visit of each other tab, by a tap on
//               the bar, once the start's work is done.
// Each reports:
//   - the longest time the window's thread did not answer (a timer ticking every 16 ms),
//   - the longest time between two frames on screen (for a tab, until its page is whole),
//   - the peak resident memory of the process from its start (what the benchmark prepared
//     before the app started not counted),
//   - for a sign-in: whether the button's title came back before the next screen (the work
//     looked failed); while typing: the longest a keystroke waited for its frame; for a tab:
//     the time from the tap to the first frame that shows it, and to its page being whole;
//   - each time the window's thread went over 50 ms without answering, from the tap (or the
//     first frame), with the boot clock's reading there, so that it can be found in the scene
//     graph's own log: QSG_RENDER_TIMING=1 QT_MESSAGE_PATTERN="%{time boot} %{message}", where
//     the tap itself is logged too ("bench: tap").
// With --frames DIR --xvfb-fb FILE (Xvfb started with -fbdir, FILE its Xvfb_screen0), the
// window as on screen every 50 ms meanwhile, as DIR/frame-<+/- ms from the tap>.png.
// `--runs N` repeats the measured part in N processes and prints each and the range.
#include "FirstFrame.h"
#include "LongTimeUser.h"
#include "accounts/LocalAccounts.h"
#include "accounts/SignInModel.h"
#include "app/AppStartup.h"
#include "app/WindowSteps.h"
#include "platform/secrets/Keychain.h"
#include "support/InMemoryKeychain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QQmlEngine>
#include <QtEndian>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <malloc.h>
#include <mutex>
#include <thread>

namespace {

const QString email = QStringLiteral("bench@example.com");
const QString password = QStringLiteral("correct horse battery");

enum class Mode { SignUp, Login, Start, Restored, Tabs };

// The long-time user of the shell's benchmark, with an account to log into and no session.
bool prepareLogin() {
    qint64 bytes = 0;
    if (!bench::prepareLongTimeUser(false, &bytes))
        return false;
    platform::SettingsStore::standard().remove(QString::fromLatin1(accounts::SessionStore::key));
    const QByteArray salt(accounts::LocalAccounts::saltBytes, 's');
    accounts::AccountsTable::Table table;
    table.insert(email, {QStringLiteral("local-bench"), email, salt, accounts::LocalAccounts::pbkdf2(password, salt)});
    return platform::writeFileAtomic(accounts::LocalAccounts::filePath(), accounts::AccountsTable::encode(table));
}

QQuickItem *findRoot(QQuickItem *item) {
    if (!item)
        return nullptr;
    if (item->metaObject()->indexOfProperty("contentUserId") >= 0)
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = findRoot(child))
            return found;
    return nullptr;
}

// Items made by loaders and repeaters are not QObject children: the visual tree.
QQuickItem *findNamed(QQuickItem *item, const QString &name) {
    if (!item)
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = findNamed(child, name))
            return found;
    return nullptr;
}

// From here on, the peak resident memory counts anew (Linux: 5 into clear_refs).
void resetPeakMemory() {
    malloc_trim(0);
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// The window's thread and frames, as seen from the window's thread (a tick every 16 ms, each
// late by as long as the thread was held) and from the render thread (each frame's sync and
// swap).
class Watch {
public:
    // `askFrames`: a frame asked for at every tick, as a keystroke or a moving pointer would,
    // so that a frame the render thread is slow to finish shows as a gap even where nothing
    // else changes.
    explicit Watch(QQuickWindow *window, bool askFrames = false) {
        m_clock.start();
        m_synced = QObject::connect(window, &QQuickWindow::afterSynchronizing, window, [this] {
            std::lock_guard lock(m_mutex);
            m_lastSync = m_clock.nsecsElapsed();
        }, Qt::DirectConnection);
        m_swapped = QObject::connect(window, &QQuickWindow::frameSwapped, window, [this] {
            std::lock_guard lock(m_mutex);
            m_frames.push_back({m_clock.nsecsElapsed(), m_lastSync});
        }, Qt::DirectConnection);
        m_ticker.setTimerType(Qt::PreciseTimer);
        m_ticker.setInterval(16);
        QObject::connect(&m_ticker, &QTimer::timeout, [this, window, askFrames] {
            m_ticks << m_clock.nsecsElapsed();
            if (askFrames)
                window->update();
        });
        m_ticker.start();
    }
    ~Watch() { stop(); }
    void stop() {
        m_ticker.stop();
        QObject::disconnect(m_synced);  // before what they write to goes
        QObject::disconnect(m_swapped);
    }
    qint64 now() const { return m_clock.nsecsElapsed(); }
    const QElapsedTimer &clock() const { return m_clock; }

    // Longest gap between two ticks, and between two frames (`from` counting as one), that
    // overlaps [from, to].
    qint64 longestTick(qint64 from, qint64 to) const {
        qint64 most = 0;
        for (qsizetype i = 1; i < m_ticks.size(); ++i)
            if (m_ticks[i] > from && m_ticks[i - 1] < to)
                most = std::max(most, m_ticks[i] - m_ticks[i - 1]);
        return most;
    }
    // The times the window's thread did not answer for over `over` ns within [from, to]: when
    // each began and how long it lasted.
    QList<std::pair<qint64, qint64>> holds(qint64 from, qint64 to, qint64 over) const {
        QList<std::pair<qint64, qint64>> found;
        for (qsizetype i = 1; i < m_ticks.size(); ++i)
            if (m_ticks[i] > from && m_ticks[i - 1] < to && m_ticks[i] - m_ticks[i - 1] > over)
                found.append({m_ticks[i - 1], m_ticks[i] - m_ticks[i - 1]});
        return found;
    }
    qint64 longestFrameGap(qint64 from, qint64 to) {
        std::lock_guard lock(m_mutex);
        qint64 most = 0;
        for (size_t i = 1; i < m_frames.size(); ++i)
            if (m_frames[i].swap > from && m_frames[i - 1].swap < to)
                most = std::max(most, m_frames[i].swap - std::max(from, m_frames[i - 1].swap));
        return most;
    }
    // When the first frame synchronized after `at` was on screen; -1 when none yet.
    qint64 firstFrameAfter(qint64 at) {
        std::lock_guard lock(m_mutex);
        for (const Frame &f : m_frames)
            if (f.sync > at)
                return f.swap;
        return -1;
    }

private:
    struct Frame {
        qint64 swap, sync;
    };
    QElapsedTimer m_clock;
    QTimer m_ticker;
    QList<qint64> m_ticks;
    std::mutex m_mutex;
    std::vector<Frame> m_frames;
    qint64 m_lastSync = -1;
    QMetaObject::Connection m_synced, m_swapped;
};

double ms(qint64 ns) { return ns / 1e6; }

void printPeak(const char *what) {
    std::printf("  %s peak memory %.1f MB\n", what, bench::peakResidentKb() / 1024.0);
}

// Where the window's thread was held over 50 ms, from `zero` (e.g. the tap), and the clock's
// reading there (QT_MESSAGE_PATTERN's %{time boot}), to find them in the scene graph's log.
void printHolds(const Watch &watch, qint64 from, qint64 to, qint64 zero) {
    const auto found = watch.holds(from, to, 50'000'000LL);
    if (found.isEmpty())
        return;
    std::printf("  held over 50 ms (from %.3f s on the boot clock):",
                (watch.clock().msecsSinceReference() + zero / 1000000) / 1000.0);
    for (const auto &[at, length] : found)
        std::printf(" +%.0f ms for %.0f ms;", ms(at - zero), ms(length));
    std::printf("\n");
}

// The first three seconds from the first frame; typing into the address field when signed out.
int firstSeconds(QQuickWindow *window, Watch &watch, qint64 firstFrameNs, bool typing) {
    QList<qint64> keys;
    QQuickItem *field = nullptr;
    if (typing) {
        // The user finds the field, clicks into it and types.
        QElapsedTimer find;
        find.start();
        while (!(field = findNamed(window->contentItem(), QStringLiteral("emailField"))) && find.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (!field) {
            std::fprintf(stderr, "bench_signin: no address field\n");
            return 1;
        }
    }
    const qint64 end = firstFrameNs + 3'000'000'000LL;
    qint64 nextKey = firstFrameNs + 300'000'000LL;
    const QString address = QStringLiteral("someone.with.a.long.address@example.com");
    int typed = 0;
    bool clicked = false;
    while (watch.now() < end) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        if (typing && watch.now() >= nextKey) {
            if (!clicked) {
                QTest::mouseClick(window, Qt::LeftButton, {}, field->mapToScene(field->boundingRect().center()).toPoint());
                clicked = true;
            } else {
                keys << watch.now();
                QTest::keyClick(window, address.at(typed % address.size()).toLatin1());
                ++typed;
            }
            nextKey += 100'000'000LL;
        }
    }
    QTest::qWait(300);  // the last keys' frames
    qint64 keyWait = 0;
    for (qint64 k : std::as_const(keys)) {
        const qint64 f = watch.firstFrameAfter(k);
        keyWait = std::max(keyWait, f < 0 ? watch.now() - k : f - k);
    }
    std::printf("%s (%s): first 3 s from the first frame: longest the window's thread did not answer %.0f ms; "
                "longest between two frames %.0f ms",
                typing ? "signed-out start, typing" : "restored session, a frame asked for every 16 ms",
                qPrintable(bench::qpaPlatform()),
                ms(watch.longestTick(firstFrameNs, end)), ms(watch.longestFrameGap(firstFrameNs, end)));
    if (typing)
        std::printf("; longest a keystroke waited for its frame %.0f ms (%d keys)", ms(keyWait), int(keys.size()));
    std::printf("\n");
    printPeak("at 3 s:");
    printHolds(watch, firstFrameNs, end, firstFrameNs);
    return 0;
}

// The first visit of tabs 1 to 3, each by a tap on the bar.
int tabVisits(QQuickWindow *window, Watch &watch) {
    const char *const names[] = {"Tacklewise", "Home Gym", "Improvement", "Profile"};
    for (int i = 1; i < 4; ++i) {
        QQuickItem *tab = findNamed(window->contentItem(), QStringLiteral("tab%1").arg(i));
        QQuickItem *page = findNamed(window->contentItem(), QStringLiteral("page%1").arg(i));
        if (!tab || !page) {
            std::fprintf(stderr, "bench_signin: no tab %d\n", i);
            return 1;
        }
        QTest::qWait(1000);
        const QPoint at = tab->mapToScene(tab->boundingRect().center()).toPoint();
        QTest::mousePress(window, Qt::LeftButton, {}, at);
        QTest::qWait(60);
        const qint64 tap = watch.now();
        qInfo("bench: tap on tab %d", i);
        QTest::mouseRelease(window, Qt::LeftButton, {}, at);
        // Whole: the page's loader holds its item, and a page that fills in after its first
        // frame says so (`filled`).
        qint64 whole = -1;
        QPointer<QQuickItem> p = page;
        while (watch.now() - tap < 10'000'000'000LL && whole < 0) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
            if (!p)
                break;
            auto *item = p->property("item").value<QQuickItem *>();
            const QVariant filled = p->property("filled");
            if (item && (!filled.isValid() || filled.toBool()))
                whole = watch.now();
        }
        QTest::qWait(500);
        // The ticks a while longer (what the page starts as it shows); the frames until the
        // first one with the page whole (later, frames come only when something changes).
        const qint64 until = (whole < 0 ? watch.now() : whole) + 300'000'000LL;
        const qint64 wholeFrame = watch.firstFrameAfter(whole < 0 ? watch.now() : whole);
        const qint64 first = watch.firstFrameAfter(tap);
        std::printf("first visit of %s (%s): tap to first frame %.0f ms; tap to whole %.0f ms; longest the "
                    "window's thread did not answer %.0f ms; longest between two frames %.0f ms\n",
                    names[i], qPrintable(bench::qpaPlatform()), first < 0 ? -1.0 : ms(first - tap),
                    whole < 0 ? -1.0 : ms(whole - tap), ms(watch.longestTick(tap, until)),
                    ms(watch.longestFrameGap(tap, wholeFrame < 0 ? until : wholeFrame)));
        printHolds(watch, tap, until, tap);
    }
    printPeak("after the visits:");
    return 0;
}

int signIn(QQuickWindow *window, Watch &watch, bool login, const QString &framesDir, const QString &fbPath) {
    // The start's held work (fonts, glyphs, and where it runs the first draws' warm-up) done,
    // as a user who types an address and a password finds it: at least 1.5 s, at most 6 s.
    QTest::qWait(1500);
    QElapsedTimer warming;
    warming.start();
    while (!window->property("_appFirstDrawsWarm").toBool() && warming.elapsed() < 4500)
        QTest::qWait(20);
    std::printf("  first draws warm: %s\n", window->property("_appFirstDrawsWarm").toBool()
                                                 ? qPrintable(QStringLiteral("yes, %1 ms after the first 1.5 s")
                                                                  .arg(warming.elapsed()))
                                                 : "no");
    auto *model = window->findChild<accounts::SignInModel *>();
    QQuickItem *button = window->findChild<QQuickItem *>(QStringLiteral("submitButton"));
    QQuickItem *root = findRoot(window->contentItem());
    if (!model || !button || !root) {
        std::fprintf(stderr, "bench_signin: no sign-in screen\n");
        return 1;
    }
    model->setMode(login ? accounts::SignInModel::Login : accounts::SignInModel::Register);
    model->setEmail(email);
    model->setPassword(password);
    model->setConfirm(password);
    QTest::qWait(300);
    QPointer<QQuickItem> left = root->property("currentContent").value<QQuickItem *>();

    // Frames as on screen: copies of the X server's own framebuffer (Xvfb -fbdir), taken off
    // the window's thread every 50 ms, turned into pictures of the window afterwards.
    QFile framebuffer(fbPath);
    const uchar *screen = nullptr;
    if (!framesDir.isEmpty()) {
        if (!framebuffer.open(QIODevice::ReadOnly) || !(screen = framebuffer.map(0, framebuffer.size()))) {
            std::fprintf(stderr, "bench_signin: --frames needs --xvfb-fb <Xvfb -fbdir folder>/Xvfb_screen0\n");
            return 1;
        }
    }
    std::atomic<bool> grabbing{screen != nullptr};
    std::vector<std::pair<qint64, QByteArray>> grabs;
    std::thread grabber;
    if (grabbing) {
        grabber = std::thread([&] {
            while (grabbing) {
                const qint64 at = watch.clock().elapsed();
                grabs.emplace_back(at, QByteArray(reinterpret_cast<const char *>(screen), framebuffer.size()));
                std::this_thread::sleep_for(
                    std::chrono::milliseconds(std::max<qint64>(0, 50 - (watch.clock().elapsed() - at))));
            }
        });
    }

    qint64 titleBackMs = -1;
    QTest::qWait(200);  // a few frames before the tap
    QTest::mouseClick(window, Qt::LeftButton, {}, button->mapToScene(button->boundingRect().center()).toPoint());
    const qint64 tapNs = watch.now();
    qInfo("bench: tap");
    // Landed: the screen left has gone after its fade. The title's coming back while it is
    // still there is what looked like a failure.
    QPointer<QQuickItem> watched = button;
    bool working = false;
    while (left && watch.clock().elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const bool titled = watched && !watched->property("text").toString().isEmpty();
        working = working || !titled;
        if (working && titled && titleBackMs < 0)
            titleBackMs = (watch.now() - tapNs) / 1000000;
    }
    const qint64 landedNs = watch.now();
    QTest::qWait(300);
    grabbing = false;
    if (grabber.joinable())
        grabber.join();
    if (!grabs.empty()) {
        QDir().mkpath(framesDir);
        const QRect area = window->geometry();
        const qint64 tapMs = tapNs / 1000000;
        for (const auto &[at, bytes] : grabs) {
            // An XWD file: a header of big-endian 32-bit fields, a colour map, the pixels.
            const auto field = [&bytes](int i) { return qFromBigEndian<quint32>(bytes.constData() + 4 * i); };
            const quint32 offset = field(0) + field(19) * 12;
            const QImage whole(reinterpret_cast<const uchar *>(bytes.constData()) + offset, int(field(4)),
                               int(field(5)), int(field(12)), QImage::Format_RGB32);
            whole.copy(area).save(framesDir + QStringLiteral("/frame-%1%2.png")
                                                  .arg(at < tapMs ? QStringLiteral("-") : QStringLiteral("+"))
                                                  .arg(std::abs(at - tapMs), 5, 10, QLatin1Char('0')));
        }
    }
    std::printf("%s (%s): tap to landed %.0f ms; longest the window's thread did not answer %.0f ms; "
                "longest between two frames %.0f ms; title back before the next screen: %s\n",
                login ? "log in, long-time user" : "create account, new user", qPrintable(bench::qpaPlatform()),
                ms(landedNs - tapNs), ms(watch.longestTick(tapNs, landedNs)),
                ms(watch.longestFrameGap(tapNs, landedNs)),
                titleBackMs < 0 ? "no" : qPrintable(QStringLiteral("yes, at %1 ms").arg(titleBackMs)));
    printPeak("at landing:");
    printHolds(watch, tapNs, landedNs, tapNs);
    return 0;
}

// Runs this benchmark again in `runs` processes of its own, one after another.
int repeat(const QStringList &args, int runs) {
    QStringList rest = args;
    const qsizetype at = rest.indexOf(QStringLiteral("--runs"));
    rest.remove(at, 2);
    for (int run = 0; run < runs; ++run) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(QCoreApplication::applicationFilePath(), rest);
        if (!p.waitForFinished(180000) || p.exitCode() != 0)
            return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    QStringList raw;
    for (int i = 1; i < argc; ++i)
        raw << QString::fromLocal8Bit(argv[i]);
    if (const qsizetype at = raw.indexOf(QStringLiteral("--runs")); at >= 0) {
        QCoreApplication runner(argc, argv);
        return repeat(raw, raw.value(at + 1).toInt());
    }
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    bench::useHomeWithoutBus(home);
    qputenv("QT_QPA_PLATFORM", bench::qpaPlatform().toLatin1());
    app::prepareProcess();
    QGuiApplication application(argc, argv);
    const QStringList args = application.arguments().mid(1);
    Mode mode = Mode::SignUp;
    if (args.contains(QStringLiteral("--login")))
        mode = Mode::Login;
    else if (args.contains(QStringLiteral("--start")))
        mode = Mode::Start;
    else if (args.contains(QStringLiteral("--restored")))
        mode = Mode::Restored;
    else if (args.contains(QStringLiteral("--tabs")))
        mode = Mode::Tabs;
    const qsizetype framesAt = args.indexOf(QStringLiteral("--frames"));
    const QString framesDir = framesAt >= 0 ? args.value(framesAt + 1) : QString();
    const qsizetype fbAt = args.indexOf(QStringLiteral("--xvfb-fb"));
    const QString fbPath = fbAt >= 0 ? args.value(fbAt + 1) : QString();
    platform::Keychain::setBackend(std::make_shared<platform::InMemoryKeychain>());
    qint64 bytes = 0;
    const bool prepared = mode == Mode::Login                                   ? prepareLogin()
                          : mode == Mode::Restored || mode == Mode::Tabs ? bench::prepareLongTimeUser(false, &bytes)
                                                                         : true;
    if (!prepared) {
        std::fprintf(stderr, "bench_signin: cannot write the user's data into %s\n", qPrintable(home.path()));
        return 1;
    }
    resetPeakMemory();

    app::AppStart start;
    // The window's first frame, seen on the render thread as it is swapped.
    std::atomic<qint64> firstFrameNs{-1};
    std::unique_ptr<Watch> watch;
    QObject::connect(&start, &app::AppStart::windowCreated, &start, [&] {
        watch = std::make_unique<Watch>(start.window(), mode == Mode::Restored);
        QObject::connect(start.window(), &QQuickWindow::frameSwapped, start.window(), [&] {
            qint64 none = -1;
            firstFrameNs.compare_exchange_strong(none, watch->now());
        }, Qt::DirectConnection);
    });
    if (!start.open())
        return start.status();
    QElapsedTimer wait;
    wait.start();
    while ((!start.window() || firstFrameNs < 0) && wait.elapsed() < 10000)
        QTest::qWait(2);
    QQuickWindow *window = start.window();
    if (!window || firstFrameNs < 0) {
        std::fprintf(stderr, "bench_signin: no window\n");
        return 1;
    }
    int status = 0;
    switch (mode) {
    case Mode::Start:
    case Mode::Restored:
        if (args.contains(QStringLiteral("--warm-anyway")))
            app::warmFirstDraws(window, qmlEngine(window), {});
        status = firstSeconds(window, *watch, firstFrameNs, mode == Mode::Start);
        break;
    case Mode::Tabs:
        QTest::qWait(3000);  // the start's held work done, as a user would find it
        status = tabVisits(window, *watch);
        break;
    case Mode::SignUp:
    case Mode::Login:
        status = signIn(window, *watch, mode == Mode::Login, framesDir, fbPath);
        break;
    }
    watch->stop();
    std::fflush(stdout);
    return status;
}
