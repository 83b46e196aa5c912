// From the tap on "Create account" (a new user: the starter picker is the screen landed on)
// or, with --login, on "Log in" (a long-time user with 200 sections, 5,000 problems and 3,000
// proofs: the shell), to the moment the screen left has gone. Runs the app's own start-up in
// this process on a private home and an in-memory keychain, taps the button through the
// window, and reports:
//   - the longest time the window's thread did not answer (a timer ticking every 16 ms),
//   - the longest time between two frames on screen,
//   - whether the button's title came back before the next screen (the work looked failed).
// With --frames DIR --xvfb-fb FILE (Xvfb started with -fbdir, FILE its Xvfb_screen0), the
// window as on screen every 50 ms meanwhile, as DIR/frame-<+/- ms from the tap>.png.
#include "FirstFrame.h"
#include "LongTimeUser.h"
#include "accounts/LocalAccounts.h"
#include "accounts/SignInModel.h"
#include "app/AppStartup.h"
#include "platform/secrets/Keychain.h"
#include "support/InMemoryKeychain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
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
#include <mutex>
#include <thread>

namespace {

const QString email = QStringLiteral("bench@example.com");
const QString password = QStringLiteral("correct horse battery");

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

}  // namespace

int main(int argc, char **argv) {
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    bench::useHomeWithoutBus(home);
    qputenv("QT_QPA_PLATFORM", bench::qpaPlatform().toLatin1());
    app::prepareProcess();
    QGuiApplication application(argc, argv);
    const QStringList args = application.arguments().mid(1);
    const bool login = args.contains(QStringLiteral("--login"));
    const qsizetype framesAt = args.indexOf(QStringLiteral("--frames"));
    const QString framesDir = framesAt >= 0 ? args.value(framesAt + 1) : QString();
    platform::Keychain::setBackend(std::make_shared<platform::InMemoryKeychain>());
    if (login && !prepareLogin()) {
        std::fprintf(stderr, "bench_signin: cannot write the user's data into %s\n", qPrintable(home.path()));
        return 1;
    }

    app::AppStart start;
    if (!start.open())
        return start.status();
    QElapsedTimer wait;
    wait.start();
    while (!start.window() && wait.elapsed() < 10000)
        QTest::qWait(20);
    QQuickWindow *window = start.window();
    if (!window || !QTest::qWaitForWindowExposed(window)) {
        std::fprintf(stderr, "bench_signin: no window\n");
        return 1;
    }
    QTest::qWait(1500);  // the start's held work (fonts, glyphs) done, as a user would find it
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

    // The window's thread: a tick every 16 ms, each one late by as long as the thread was held.
    QElapsedTimer clock;
    std::mutex framesMutex;
    QList<qint64> frames;
    const QMetaObject::Connection frameSeen = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        std::lock_guard lock(framesMutex);
        frames << clock.nsecsElapsed();
    }, Qt::DirectConnection);
    QList<qint64> ticks;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(16);
    QObject::connect(&ticker, &QTimer::timeout, [&] { ticks << clock.nsecsElapsed(); });

    // Frames as on screen: copies of the X server's own framebuffer (Xvfb -fbdir), taken off
    // the window's thread every 50 ms, turned into pictures of the window afterwards.
    const qsizetype fbAt = args.indexOf(QStringLiteral("--xvfb-fb"));
    QFile framebuffer(fbAt >= 0 ? args.value(fbAt + 1) : QString());
    const uchar *screen = nullptr;
    if (!framesDir.isEmpty()) {
        if (!framebuffer.open(QIODevice::ReadOnly) || !(screen = framebuffer.map(0, framebuffer.size()))) {
            std::fprintf(stderr, "bench_signin: --frames needs --xvfb-fb <Xvfb -fbdir folder>/Xvfb_screen0\n");
            return 1;
        }
    }
    clock.start();
    std::atomic<bool> grabbing{screen != nullptr};
    std::vector<std::pair<qint64, QByteArray>> grabs;
    std::thread grabber;
    if (grabbing) {
        grabber = std::thread([&] {
            while (grabbing) {
                const qint64 ms = clock.elapsed();
                grabs.emplace_back(ms, QByteArray(reinterpret_cast<const char *>(screen), framebuffer.size()));
                std::this_thread::sleep_for(std::chrono::milliseconds(std::max<qint64>(0, 50 - (clock.elapsed() - ms))));
            }
        });
    }

    qint64 titleBackMs = -1;
    QTest::qWait(200);  // a few frames before the tap
    ticker.start();
    QTest::mouseClick(window, Qt::LeftButton, {}, button->mapToScene(button->boundingRect().center()).toPoint());
    const qint64 tapNs = clock.nsecsElapsed();
    // Landed: the screen left has gone after its fade. The title's coming back while it is
    // still there is what looked like a failure.
    QPointer<QQuickItem> watched = button;
    bool working = false;
    while (left && clock.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const bool titled = watched && !watched->property("text").toString().isEmpty();
        working = working || !titled;
        if (working && titled && titleBackMs < 0)
            titleBackMs = (clock.nsecsElapsed() - tapNs) / 1000000;
    }
    const qint64 landedNs = clock.nsecsElapsed();
    QTest::qWait(300);
    grabbing = false;
    if (grabber.joinable())
        grabber.join();
    ticker.stop();
    QObject::disconnect(frameSeen);  // before what it writes to goes
    if (!grabs.empty()) {
        QDir().mkpath(framesDir);
        const QRect area = window->geometry();
        const qint64 tapMs = tapNs / 1000000;
        for (const auto &[ms, bytes] : grabs) {
            // An XWD file: a header of big-endian 32-bit fields, a colour map, the pixels.
            const auto field = [&bytes](int i) { return qFromBigEndian<quint32>(bytes.constData() + 4 * i); };
            const quint32 offset = field(0) + field(19) * 12;
            const QImage whole(reinterpret_cast<const uchar *>(bytes.constData()) + offset, int(field(4)),
                               int(field(5)), int(field(12)), QImage::Format_RGB32);
            whole.copy(area).save(framesDir + QStringLiteral("/frame-%1%2.png")
                                                  .arg(ms < tapMs ? QStringLiteral("-") : QStringLiteral("+"))
                                                  .arg(std::abs(ms - tapMs), 5, 10, QLatin1Char('0')));
        }
    }

    qint64 maxTick = 0, maxFrame = 0;
    for (qsizetype i = 1; i < ticks.size(); ++i)
        if (ticks[i] > tapNs && ticks[i - 1] < landedNs)
            maxTick = std::max(maxTick, ticks[i] - ticks[i - 1]);
    {
        std::lock_guard lock(framesMutex);
        for (qsizetype i = 1; i < frames.size(); ++i)
            if (frames[i] > tapNs && frames[i - 1] < landedNs)
                maxFrame = std::max(maxFrame, frames[i] - frames[i - 1]);
    }
    std::printf("%s (%s): tap to landed %.0f ms; longest the window's thread did not answer %.0f ms; "
                "longest between two frames %.0f ms; title back before the next screen: %s\n",
                login ? "log in, long-time user" : "create account, new user", qPrintable(bench::qpaPlatform()),
                (landedNs - tapNs) / 1e6, maxTick / 1e6, maxFrame / 1e6,
                titleBackMs < 0 ? "no" : qPrintable(QStringLiteral("yes, at %1 ms").arg(titleBackMs)));
    return 0;
}
