// The step counter over a fake pedometer: one query and one live stream from midnight, the
// counts applied on the counter's thread, denial, and results that arrive too late.
#include "gym/StepCounter.h"
#include "platform/time/Clock.h"
#include "support/FakePedometer.h"

#include <QSignalSpy>
#include <QtTest>
#include <thread>

using namespace gym;
using Auth = platform::Pedometer::Authorization;

class TestStepCounter : public QObject {
    Q_OBJECT
    platform::FakePedometer *fake = nullptr;
    bool available = true;
    Auth authorization = Auth::authorized;

    // A fake with this case's availability and authorisation, kept in `fake`.
    std::unique_ptr<platform::Pedometer> pedometer() {
        auto p = std::make_unique<platform::FakePedometer>();
        p->available = available;
        p->authorization = authorization;
        fake = p.get();
        return p;
    }

private slots:
    void initTestCase() {
        qputenv("TZ", "Europe/Amsterdam");
        platform::Clock::freezeAt(QDateTime(QDate(2026, 1, 14), QTime(15, 30), Qt::LocalTime));
    }
    void init() {
        available = true;
        authorization = Auth::authorized;
    }

    void desktopHasNone() {
        StepCounter counter;
        QVERIFY(!counter.available());
        counter.start();
        QCOMPARE(counter.steps(), 0);
    }

    void unavailableNeverAsks() {
        available = false;
        StepCounter counter(pedometer());
        counter.start();
        QVERIFY(fake->queries.empty() && fake->live.empty());
    }

    void countsFromMidnightOnce() {
        StepCounter counter(pedometer());
        QSignalSpy changed(&counter, &StepCounter::stepsChanged);
        counter.start();
        counter.start();
        QCOMPARE(fake->queries.size(), size_t(1));
        QCOMPARE(fake->live.size(), size_t(1));
        QCOMPARE(fake->queries[0].from, QDateTime(QDate(2026, 1, 14), QTime(0, 0), Qt::LocalTime));
        // Results come on the pedometer's thread and are applied on the counter's.
        std::thread([h = fake->queries[0].handler] { h(4523, false); }).join();
        QCOMPARE(counter.steps(), 0);
        QTRY_COMPARE(counter.steps(), 4523);
        fake->live[0].handler(std::nullopt, true);  // an error without data keeps the count
        fake->live[0].handler(4600, false);
        QTRY_COMPARE(counter.steps(), 4600);
        QVERIFY(!counter.denied());
    }

    void denial_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("denied");
        QTest::newRow("denied") << int(Auth::denied) << true;
        QTest::newRow("restricted") << int(Auth::restricted) << false;
        QTest::newRow("not asked") << int(Auth::notDetermined) << false;
    }
    void denial() {
        QFETCH(int, status);
        QFETCH(bool, denied);
        authorization = Auth(status);
        StepCounter counter(pedometer());
        counter.start();
        fake->queries[0].handler(120, true);  // data and an error: the count still applies
        QTRY_COMPARE(counter.steps(), 120);
        QCOMPARE(counter.denied(), denied);
    }

    void lateResultsAreDropped() {
        auto *counter = new StepCounter(pedometer());
        counter->start();
        platform::Pedometer::Handler h = fake->live[0].handler;
        h(50, false);  // queued for the counter
        delete counter;
        h(60, false);
        QCoreApplication::processEvents();  // nothing left to touch: no crash
    }
};

QTEST_GUILESS_MAIN(TestStepCounter)
#include "tst_stepcounter.moc"
