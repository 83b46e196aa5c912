/*
 * Checks how Clock::now() can be overridden, from the environment and from code. For the
 * environment the program starts itself again with "--now", so the variables are set before the
 * child begins and this process keeps its own. The child prints two readings, and the parent
 * compares them with the expected instant and with each other.
 */
#include "platform/time/Clock.h"

#include <QCoreApplication>
#include <QProcess>
#include <QThread>
#include <QTest>

using namespace platform;

namespace {

// Child mode "--now": prints Clock::now() twice, 300 ms apart, as UTC.
int childNow(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QDateTime first = Clock::now();
    // Long enough for a running clock to give a later second reading, while a frozen one repeats
    // the first.
    QThread::msleep(300);
    const QDateTime second = Clock::now();
    printf("%s %s\n", qPrintable(first.toUTC().toString(Qt::ISODateWithMs)),
           qPrintable(second.toUTC().toString(Qt::ISODateWithMs)));
    return 0;
}

QList<QDateTime> runChild(const QProcessEnvironment &env) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(), {u"--now"_qs});
    // A child that does not finish within ten seconds gives an empty list, which fails the
    // caller's check for two readings.
    if (!p.waitForFinished(10000))
        return {};
    QList<QDateTime> out;
    for (const QByteArray &part : p.readAllStandardOutput().trimmed().split(' '))
        out.append(QDateTime::fromString(QString::fromLatin1(part), Qt::ISODateWithMs));
    return out;
}

}  // namespace

class TstClock : public QObject {
    Q_OBJECT

private slots:
    void overrideFromTheEnvironment_data() {
        QTest::addColumn<QString>("now");
        QTest::addColumn<bool>("frozen");
        QTest::addColumn<QDateTime>("expected");  // UTC; invalid = the real clock
        // The text has its own offset, so TZ plays no part: 16:59:50 at +01:00 is 15:59:50 UTC.
        QTest::newRow("running, with zone") << u"2024-03-04T16:59:50+01:00"_qs << false
                                            << QDateTime(QDate(2024, 3, 4), QTime(15, 59, 50), Qt::UTC);
        QTest::newRow("frozen, local") << u"2024-03-04T16:59:50"_qs << true
                                       << QDateTime(QDate(2024, 3, 5), QTime(2, 59, 50), Qt::UTC);  // TZ=Pacific/Honolulu (-10)
        QTest::newRow("not a date") << u"tomorrow"_qs << false << QDateTime();
    }

    void overrideFromTheEnvironment() {
        QFETCH(QString, now);
        QFETCH(bool, frozen);
        QFETCH(QDateTime, expected);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"TZ"_qs, u"Pacific/Honolulu"_qs);
        env.insert(u"BRIMLOW_NOW"_qs, now);
        if (frozen)
            env.insert(u"BRIMLOW_NOW_FROZEN"_qs, u"1"_qs);
        const QDateTime realBefore = QDateTime::currentDateTimeUtc();
        const QList<QDateTime> seen = runChild(env);
        QCOMPARE(seen.size(), 2);
        QVERIFY(seen[0].isValid() && seen[1].isValid());
        if (!expected.isValid()) {
            QVERIFY(qAbs(realBefore.secsTo(seen[0])) < 60);
            return;
        }
        // Five seconds leave room for the child to start before its first reading.
        QVERIFY(qAbs(expected.msecsTo(seen[0])) < 5000);
        if (frozen)
            QCOMPARE(seen[1], seen[0]);
        else
            QVERIFY(seen[1] > seen[0]);  // it runs on from there
    }

    void injectedSource() {
        const QDateTime at(QDate(2011, 12, 29), QTime(17, 0), Qt::UTC);
        Clock::freezeAt(at);
        QCOMPARE(Clock::now(), at);
        // An empty source brings the real clock back, so the frozen time does not outlive this
        // test.
        Clock::setSource({});
        QVERIFY(qAbs(Clock::now().secsTo(QDateTime::currentDateTime())) < 5);
    }
};

int main(int argc, char **argv) {
    // Handled before Qt Test sees the arguments, since it would reject "--now" as an unknown
    // option.
    if (argc > 1 && QByteArray(argv[1]) == "--now")
        return childNow(argc, argv);
    QCoreApplication app(argc, argv);
    TstClock t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_clock.moc"
