// The milestone screen: the session's check (one HEAD request) decides between the streamed
// video and the card; the card's texts.
#include "ProofScreenFixture.h"
#include "platform/net/Network.h"
#include "platform/settings/Config.h"
#include "proof/MilestoneModel.h"
#include "proof/MilestoneVideoCheck.h"
#include "support/ScopedConfig.h"
#include "support/TestHttpsServer.h"

#include <QSignalSpy>

using namespace proof;
using Reply = TestHttpsServer::Reply;

class TstMilestone : public QObject {
    Q_OBJECT
    std::optional<testsupport::ScopedConfig> scopedConfig;
    ProofScreen screen;
    std::unique_ptr<TestHttpsServer> server;

    void siteAt(const QUrl &url) {
        platform::AppConfig c;
        c.websiteUrl = url;
        c.extraCaFile = server->caFile();
        scopedConfig.emplace(c);
        platform::reloadNetworkTrust();
    }

private slots:
    void initTestCase() { screen.setUpProcess(this); }
    void init() {
        server = std::make_unique<TestHttpsServer>();
        QVERIFY(server->start());
        siteAt(server->baseUrl());
    }
    void cleanup() { server.reset(); }

    void messages_data() {
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("message");
        QTest::newRow("7") << 7
            << "You've worked your problems for 7 days.\nThat's 1 week of bricks laid.\nKeep going, man. I believe in you.\nGod believes in you.";
        QTest::newRow("14") << 14
            << "You've worked your problems for 14 days.\nThat's 2 weeks of bricks laid.\nKeep going, man. I believe in you.\nGod believes in you.";
    }
    void messages() {
        QFETCH(int, days);
        QFETCH(QString, message);
        QCOMPARE(MilestoneModel::messageFor(days), message);
    }

    void videoOrCard_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<bool>("video");
        QTest::newRow("mp4") << 200 << QByteArray("video/mp4") << true;
        QTest::newRow("parked page") << 200 << QByteArray("text/html; charset=utf-8") << false;
        QTest::newRow("404") << 404 << QByteArray("video/mp4") << false;
        QTest::newRow("no type") << 200 << QByteArray() << false;
    }
    void videoOrCard() {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(bool, video);
        server->route("HEAD", QStringLiteral("/milestone.mp4"), [=](const TestHttpsServer::Request &) {
            Reply r;
            r.status = status;
            r.headers = {{"content-type", contentType}};
            return r;
        });
        MilestoneVideoCheck check;
        MilestoneModel m;
        m.setVideoCheck(&check);
        QSignalSpy settled(&m, &MilestoneModel::stateChanged);
        m.load();
        QVERIFY(m.loading());
        QTRY_VERIFY_WITH_TIMEOUT(!settled.isEmpty(), 5000);
        QVERIFY(!m.loading());
        QCOMPARE(m.playVideo(), video);
        QCOMPARE(server->requests().value(0).method, QByteArray("HEAD"));
    }

    void unreachableSiteGivesTheCard() {
        const QUrl gone = server->baseUrl();
        server.reset();
        siteAt(gone);
        MilestoneVideoCheck check;
        MilestoneModel m;
        m.setVideoCheck(&check);
        QSignalSpy settled(&m, &MilestoneModel::stateChanged);
        m.load();
        // The refusal can come before a wait for a new signal would begin.
        QTRY_VERIFY_WITH_TIMEOUT(!settled.isEmpty(), 9000);
        QVERIFY(!m.playVideo());
    }

    // Closing on the spinner: the screen stops listening and nothing is decided afterwards;
    // the question is the session's, so it still gets its answer, even with the screen's
    // model gone, and one request serves every screen that asks meanwhile.
    void closingWhileWaitingMakesNoPlayer() {
        server->enqueue("HEAD", QStringLiteral("/milestone.mp4"), Reply{200, {}, {{"content-type", "video/mp4"}}, 300});
        MilestoneVideoCheck check;
        QSignalSpy answered(&check, &MilestoneVideoCheck::answered);
        MilestoneModel m;
        m.setVideoCheck(&check);
        QSignalSpy settled(&m, &MilestoneModel::stateChanged);
        m.load();
        m.stop();
        auto *destroyed = new MilestoneModel;
        destroyed->setVideoCheck(&check);
        destroyed->load();
        delete destroyed;
        QVERIFY(!settled.wait(600));
        QVERIFY(!m.playVideo());
        QTRY_COMPARE(answered.count(), 1);
        QCOMPARE(answered.first().first().toBool(), true);
        QCOMPARE(server->requests().size(), 1);
    }

    // The session goes (sign-out) while the site is slow: the request ends with the check.
    void theRequestEndsWithTheCheck() {
        server->enqueue("HEAD", QStringLiteral("/milestone.mp4"), Reply{200, {}, {{"content-type", "video/mp4"}}, 300});
        auto *check = new MilestoneVideoCheck;
        MilestoneModel m;
        m.setVideoCheck(check);
        QSignalSpy settled(&m, &MilestoneModel::stateChanged);
        m.load();
        delete check;
        QVERIFY(!settled.wait(600));
        QVERIFY(m.loading());
    }

    void cardScreen() {
        QQuickItem *view = screen.show(QStringLiteral("MilestoneView.qml"),
                                       {{QStringLiteral("days"), 14},
                                        {QStringLiteral("videoCheck"), QVariant::fromValue<QObject *>(nullptr)}});
        QVERIFY(view);
        QTRY_VERIFY(screen.find(QStringLiteral("keepBuilding")));
        QCOMPARE(screen.text(QStringLiteral("milestoneDays")), QStringLiteral("14 DAYS"));
        QSignalSpy dismissed(view, SIGNAL(dismiss()));
        QQuickItem *button = screen.find(QStringLiteral("keepBuilding"));
        // The confetti lies over the button without taking the tap.
        screen.tap(button);
        QTRY_COMPARE(dismissed.count(), 1);
        screen.finish();
    }

    // The screen covers the whole window: a tap anywhere on the card's blank parts reaches
    // nothing that lies under it (the proof sheet's "Done" is there). Real clicks.
    void cardTakesTheTapsOnIt() {
        QQuickItem *root = screen.showQml("import QtQuick\nimport Brimlow.Proof\n"
                                          "Item { property int taps: 0\n"
                                          "  MouseArea { anchors.fill: parent; onClicked: parent.taps++ }\n"
                                          "  MilestoneView { anchors.fill: parent; days: 14; videoCheck: null } }");
        QVERIFY(root);
        QTRY_VERIFY(screen.find(QStringLiteral("keepBuilding")));
        QmlTestHost::settle(screen.window.get());
        for (const QPoint at : {QPoint(10, 300), QPoint(195, 420), QPoint(380, 830), QPoint(195, 10)})
            QTest::mouseClick(screen.window.get(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::qWait(50);
        QCOMPARE(root->property("taps").toInt(), 0);
        screen.finish();
    }
};

QTEST_MAIN(TstMilestone)
#include "tst_milestone.moc"
