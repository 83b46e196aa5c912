// The proof sheet end to end against the brimlow-backend program: a locked user proves
// today's pick with a photo and a short video, the lock lifts, the celebration shows and the
// proof is in the log; with the backend gone, the second failure offers the unchecked
// submit, and that path logs and credits too.
#include "../lockrules/LockTestEnv.h"
#include "../problems/StoreFixture.h"
#include "MediaFixture.h"
#include "ProofScreenFixture.h"
#include "lockrules/LockLogic.h"
#include "lockrules/LockSettings.h"
#include "platform/net/Network.h"
#include "problems/ProblemStore.h"
#include "proof/ProofCheckService.h"
#include "proof/ProofLogModel.h"
#include "proof/ProofSheetModel.h"
#include "support/ScopedConfig.h"
#include "support/TestHttpsServer.h"

#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>

using namespace proof;
using namespace std::chrono_literals;

namespace {

// The app's lock as the sheet sees it: the rules on the app-group settings.
class RulesLock : public FakeLockState {
public:
    RulesLock() { locked = lockrules::LockLogic::isLocked(platform::Clock::now()); }
    void refresh() override {
        setLocked(lockrules::LockLogic::isLocked(platform::Clock::now()));
        emit refreshed();
    }
};

quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

}  // namespace

class TstProofSheetFlow : public QObject {
    Q_OBJECT
    std::optional<testsupport::ScopedConfig> scopedConfig;
    locktest::IsolatedHome home;
    StoreFixture fixture;
    ProofScreen screen;
    QProcess backend;
    TestHttpsServer probe;  // the outside world's connectivity page, up all along
    QString photo, movie;

    void tap(const QString &name) {
        QQuickItem *item = screen.find(name);
        QVERIFY2(item, qPrintable(name));
        screen.reveal(item);
        screen.tap(item);
    }

private slots:
    void initTestCase() {
        StoreFixture::setUpProcess();
        screen.setUpProcess(this);
        photo = home.dir.filePath(QStringLiteral("desk.jpg"));
        QVERIFY(fixture::writeJpeg(photo, fixture::halves(320, 240, Qt::white, Qt::darkBlue)));
        movie = home.dir.filePath(QStringLiteral("homework.mp4"));
        QVERIFY(fixture::writeMovie(movie, 96, 64, 20, 10));

        const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/../../bin/brimlow-backend");
        QVERIFY2(QFile::exists(program), "build brimlow-backend first");
        const quint16 port = freePort();
        const QString ca = home.dir.filePath(QStringLiteral("backend-ca.pem"));
        backend.start(program, {QStringLiteral("--port"), QString::number(port), QStringLiteral("--ca-out"), ca});
        QVERIFY(backend.waitForReadyRead(10000));  // its banner: listening
        QVERIFY(probe.start());
        probe.route("GET", QStringLiteral("/success.html"), [](const auto &) { return TestHttpsServer::Reply{200, "Success"}; });

        // Both authorities in one file: the program's and this process's.
        const QString trust = home.dir.filePath(QStringLiteral("trust.pem"));
        QFile out(trust);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(StoreFixture::read(ca) + TestHttpsServer::caPem());
        out.close();
        platform::AppConfig c;
        c.backendBaseUrl = QUrl(QStringLiteral("https://127.0.0.1:%1").arg(port));
        c.clientToken = QString::fromLatin1(StoreFixture::read(home.dir.filePath(QStringLiteral("brimlow-backend-token"))).trimmed());
        c.probeUrl = QUrl(probe.baseUrl().toString() + QStringLiteral("/success.html"));
        c.extraCaFile = trust;
        scopedConfig.emplace(c);
        platform::reloadNetworkTrust();
    }
    void cleanupTestCase() {
        if (backend.state() != QProcess::NotRunning) {
            backend.terminate();
            backend.waitForFinished(3000);
        }
    }
    void init() {
        fixture.setUp();
        // Locked: the lock was switched on last week and it is 18:00 with nothing paid.
        const QDateTime now = locktest::local("2026-01-14 18:00:00");
        StoreFixture::setNow(now);
        lockrules::LockSettings::setEnabledAt(now.addDays(-7));
        lockrules::LockSettings::setCreditedLockStart(std::nullopt);
    }
    void cleanup() { fixture.tearDown(); }

    void provenWithAPhotoAndAVideo() { prove(false); }
    void submittedWithoutTheCheckerWhenItIsDown() { prove(true); }

private:
    void prove(bool backendDown) {
        if (backendDown) {
            backend.terminate();
            QVERIFY(backend.waitForFinished(30000));
        }
        problems::ProblemStore store(QStringLiteral("local-flow"));
        const auto section = store.addSection(QStringLiteral("School"));
        store.addProblems(QStringLiteral("I never start my homework before 22:00"), section.id);
        const auto stored = store.data().sections.last();
        store.pick(stored.problems.first(), stored);
        const auto pick = *store.data().currentPick;

        ProofChecker::Options fast;
        fast.timing.pollInterval = 50ms;
        fast.timing.probeTimeout = 3s;
        ProofCheckService checks(fast);
        RulesLock lock;
        QVERIFY(lock.isLocked());

        QQuickItem *view = screen.show(QStringLiteral("ProofView.qml"),
                                       {{QStringLiteral("pick"), QVariant::fromValue(problems::TodayPick::from(pick))},
                                        {QStringLiteral("store"), QVariant::fromValue<QObject *>(&store)},
                                        {QStringLiteral("lock"), QVariant::fromValue<QObject *>(&lock)},
                                        {QStringLiteral("checker"), QVariant::fromValue<QObject *>(&checks)},
                                        {QStringLiteral("milestoneVideo"), QVariant::fromValue<QObject *>(nullptr)}});
        QVERIFY(view);
        auto *model = view->property("model").value<ProofSheetModel *>();
        QVERIFY(model);
        QCOMPARE(screen.text(QStringLiteral("checkButton")), QStringLiteral("Check proof & unlock"));
        // What the file dialog hands over.
        model->addFiles({QUrl::fromLocalFile(photo), QUrl::fromLocalFile(movie)});
        QTRY_COMPARE(model->pending().size(), 2);
        QTRY_VERIFY(model->canCheck());
        model->setNote(QStringLiteral("Started at 19:00, done by 20:00."));

        const int checksNeeded = backendDown ? 2 : 1;
        for (int i = 0; i < checksNeeded; ++i) {
            QSignalSpy ended(&checks, &ProofCheckService::finished);
            tap(QStringLiteral("checkButton"));
            QVERIFY(ended.wait(30000));
        }
        if (backendDown) {
            QTRY_VERIFY(screen.find(QStringLiteral("submitUnchecked")));
            QCOMPARE(screen.text(QStringLiteral("errorText")),
                     QStringLiteral("The proof checker can't be reached right now. Try again."));
            // The card sits below the fold: scroll the form to its end first.
            QQuickItem *form = screen.find(QStringLiteral("proofForm"));
            form->setProperty("contentY", form->property("contentHeight").toReal() - form->height());
            QmlTestHost::settle(screen.window.get());
            tap(QStringLiteral("submitUnchecked"));
        }
        QTRY_VERIFY(screen.find(QStringLiteral("celebration")));
        QCOMPARE(screen.text(QStringLiteral("celebrationTitle")), QStringLiteral("UNLOCKED"));
        QVERIFY(screen.text(QStringLiteral("celebrationStatus")).startsWith(QLatin1String("Your apps are free again. Next lock: ")));
        QVERIFY(!lock.isLocked());
        QVERIFY(!lockrules::LockLogic::isLocked(platform::Clock::now()));
        QVERIFY(platform::Keychain::bytesNow(QStringLiteral("backup.lock")).has_value());

        QCOMPARE(store.data().proofs.size(), 1);
        const auto &entry = store.data().proofs.first();
        QCOMPARE(entry.aiChecked, std::optional<bool>(!backendDown));
        QCOMPARE(entry.media.size(), 2);
        QCOMPARE(entry.note, QStringLiteral("Started at 19:00, done by 20:00."));
        QVERIFY(!store.data().currentPick);
        ProofLogModel log;
        log.setStore(&store);
        QCOMPARE(log.rowCount(), 1);
        QCOMPARE(log.streak(), 1);

        QSignalSpy dismissed(view, SIGNAL(dismiss()));
        tap(QStringLiteral("doneButton"));
        QVERIFY(dismissed.wait(2000));
        screen.finish();
    }
};

QTEST_MAIN(TstProofSheetFlow)
#include "tst_proofsheet_flow.moc"
