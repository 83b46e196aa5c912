/*
 * Exercises a settings store kept in a JSON file, mostly by writing through one store and reading
 * through another on the same path, so that values come from the file and not from memory. The
 * program plays two parts: run plainly it is the test suite, and with a child mode as its first
 * argument it is the other process that two of the tests start from this same executable. The
 * tests share one temporary folder and the process-wide StoreProblems object, so init() removes
 * the settings file and forgets reported problems before each test or row.
 */
#include "platform/data/DocumentStoreProblems.h"
#include "platform/settings/Config.h"
#include "platform/settings/Settings.h"
#include "support/ScopedConfig.h"
#include "support/StoreProblemsReset.h"
#include "support/UnreadableFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QPoint>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <limits>

using platform::SettingsStore;

namespace {

// Child mode: "--write <file> <prefix> <count>" writes <prefix>0..<prefix><count-1> as
// integers, one write each, as another process sharing the file would.
int childWrite(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    // Program name, mode and three values make five. The exit code tells the parent what happened:
    // 2 for missing arguments, 1 for a refused write, 0 when the writes went through.
    if (argc < 5)
        return 2;
    SettingsStore store(QString::fromLocal8Bit(argv[2]));
    const QString prefix = QString::fromLocal8Bit(argv[3]);
    const int count = QByteArray(argv[4]).toInt();
    for (int i = 0; i < count; ++i) {
        if (!store.setValue(prefix + QString::number(i), i))
            return 1;
    }
    return 0;
}

// Child mode: "--write-soon <file> <key> <value>" makes a typing-speed write on a store that is
// never destroyed, as the app's own, then quits at once: the write must reach the file. The
// store is held from a static, as the app's are, so a leak checker does not count it lost.
int childWriteSoon(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc < 5)
        return 2;
    static SettingsStore *store = nullptr;
    // Nothing deletes this store, so the save made at a store's end cannot help here; the write
    // has to reach the file while the application quits.
    store = new SettingsStore(QString::fromLocal8Bit(argv[2]));
    if (!store->setValueSoon(QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4])))
        return 1;
    // quit() has no effect before exec() is running, so a zero timer calls it on the loop's first
    // pass.
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}

// The file's value of `key` as another process would read it now.
QVariant onDisk(const QString &path, const QString &key) {
    // A new store holds no waiting writes of its own, so a value set with setValueSoon() elsewhere
    // shows up here once it has been saved.
    return SettingsStore(path).value(key);
}

}  // namespace

class TstSettings : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir;
    // The "prefs" folder is not there at first. A store creates it when it saves, while tests that
    // place a file by hand call mkpath() themselves.
    QString file() const { return dir.filePath(QStringLiteral("prefs/settings.json")); }

private slots:
    void initTestCase() {
        // Set before a shared store is asked for its path, so that sharedStoresUseTheirFiles works
        // in Qt's test locations and not in the user's own.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(dir.isValid());
    }

    void init() {
        // Just the settings file goes. The folder stays, along with copies set aside in it, so a
        // test that leaves such a copy has to remove it.
        QFile::remove(file());
        testsupport::forgetStoreProblems();
    }

    // The second column differs from the first where the file does not keep the exact type: an int
    // returns as qint64, a QStringList as a QVariantList.
    void typesSurviveTheFile_data() {
        QTest::addColumn<QVariant>("written");
        QTest::addColumn<QVariant>("expected");
        // The 123 milliseconds make a format that stops at whole seconds fail.
        const QDateTime at = QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58, 123), Qt::UTC);
        QTest::newRow("bool") << QVariant(true) << QVariant(true);
        QTest::newRow("int 1") << QVariant(1) << QVariant(qint64(1));
        // A whole double must come back as a double, not as the integer 1.
        QTest::newRow("double 1.0") << QVariant(1.0) << QVariant(1.0);
        // 9223372036854775807 does not fit a double, which would round it up by one, so the
        // integer may not pass through one.
        QTest::newRow("int64 max") << QVariant(std::numeric_limits<qint64>::max())
                                   << QVariant(std::numeric_limits<qint64>::max());
        QTest::newRow("negative int") << QVariant(-42) << QVariant(qint64(-42));
        QTest::newRow("double 0.1") << QVariant(0.1) << QVariant(0.1);
        // JSON has no number for infinity, so the store needs a form of its own for it.
        QTest::newRow("double inf") << QVariant(std::numeric_limits<double>::infinity())
                                    << QVariant(std::numeric_limits<double>::infinity());
        QTest::newRow("date, UTC") << QVariant(at) << QVariant(at);
        // 19800 seconds is +05:30, so the written value reads 05:29:58.123 on 1 March. It returns
        // as the same instant; the offset is not compared.
        QTest::newRow("date, other zone") << QVariant(at.toOffsetFromUtc(3600 * 5 + 1800)) << QVariant(at);
        QTest::newRow("string") << QVariant(QStringLiteral("Ünïcode ✓ “x”")) << QVariant(QStringLiteral("Ünïcode ✓ “x”"));
        QTest::newRow("empty string") << QVariant(QString(u""_qs)) << QVariant(QString(u""_qs));
        // The length is given because the first byte is NUL, which would end a C string at once.
        // 0xff is not valid UTF-8, so the bytes cannot be stored as plain text.
        QTest::newRow("bytes") << QVariant(QByteArray("\0\x01\xff", 3)) << QVariant(QByteArray("\0\x01\xff", 3));
        QTest::newRow("empty bytes") << QVariant(QByteArray("")) << QVariant(QByteArray(""));
        QTest::newRow("string list") << QVariant(QStringList{QStringLiteral("a"), QStringLiteral("b")})
                                     << QVariant(QVariantList{QStringLiteral("a"), QStringLiteral("b")});
        const QVariantList mixed{1, 1.0, QStringLiteral("x"), false, at, QByteArray("z")};
        const QVariantList mixedRead{qint64(1), 1.0, QStringLiteral("x"), false, at, QByteArray("z")};
        QTest::newRow("mixed array") << QVariant(mixed) << QVariant(mixedRead);
        QTest::newRow("nested map") << QVariant(QVariantMap{{QStringLiteral("n"), 2}, {QStringLiteral("l"), QVariantList{3.5}}})
                                    << QVariant(QVariantMap{{QStringLiteral("n"), qint64(2)}, {QStringLiteral("l"), QVariantList{3.5}}});
    }

    void typesSurviveTheFile() {
        QFETCH(QVariant, written);
        QFETCH(QVariant, expected);
        {
            // The inner scope ends the writer before the reader exists, so the value has to come
            // from the file.
            SettingsStore writer(file());
            QVERIFY(writer.setValue(QStringLiteral("k"), written));
        }
        SettingsStore reader(file());
        const QVariant read = reader.value(QStringLiteral("k"));
        // Types are compared first because QVariant equality converts between numbers: a qint64 1
        // equals a double 1.0, and the comparison below would accept either.
        QCOMPARE(read.metaType(), expected.metaType());
        QCOMPARE(read, expected);
    }

    // A file the app wrote before its reader moved onto simdjson reads to the same values,
    // each of its type.
    void fileWrittenBeforeReadsTheSame() {
        QDir().mkpath(QFileInfo(file()).path());
        // QFile::copy() refuses to replace an existing file, so the place must be empty.
        QFile::remove(file());
        QVERIFY(QFile::copy(QFINDTESTDATA("data/settings-written-before.json"), file()));
        SettingsStore store(file());
        const QDateTime at = QDateTime::fromMSecsSinceEpoch(1700000000123, QTimeZone::utc());
        // 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold; read through
        // one it would end in 2. "whole" checks the other direction, that 3.0 stays a double.
        const QList<std::pair<const char *, QVariant>> expected = {
            {"flag", true}, {"count", qint64(42)}, {"big", qint64(9007199254740993)}, {"ratio", 0.25},
            {"whole", 3.0}, {"text", QStringLiteral("héllo \"q\"")}, {"when", at}, {"bytes", QByteArray("\x01\x02\x03")},
            {"list", QVariantList{qint64(1), 2.5, QStringLiteral("x"), false}},
            {"map", QVariantMap{{QStringLiteral("a"), qint64(1)}, {QStringLiteral("b"), QStringLiteral("two")}}}};
        for (const auto &[key, value] : expected) {
            const QVariant read = store.value(QString::fromLatin1(key));
            QCOMPARE(read.metaType(), value.metaType());
            QCOMPARE(read, value);
        }
    }

    // A file written by Qt's writer with a text cut inside an emoji, as earlier versions wrote
    // one (a lone surrogate escape, "\ud83c"): every value reads, the cut half as U+FFFD, and
    // nothing is set aside. (The fixture was written with QJsonDocument::toJson.)
    void textCutInsideAnEmojiReads() {
        QDir().mkpath(QFileInfo(file()).path());
        QFile::remove(file());
        QVERIFY(QFile::copy(QFINDTESTDATA("data/settings-cut-inside-emoji.json"), file()));
        // The copy takes on the fixture's permissions, which may be read-only in a source tree,
        // and the store has to write here further down.
        QFile(file()).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        SettingsStore store(file());
        QCOMPARE(store.value(QStringLiteral("note")), QVariant(QStringLiteral("Pasta night \uFFFD")));
        QCOMPARE(store.value(QStringLiteral("count")), QVariant(qint64(3)));
        // A write saves the old values along with the new one, so the note read by the new store
        // at the end has also been through the store's own writer.
        QVERIFY(store.setValue(QStringLiteral("more"), true));
        QCOMPARE(QDir(QFileInfo(file()).absolutePath()).entryList({QStringLiteral("settings.json.damaged-*")}),
                 QStringList());
        QCOMPARE(SettingsStore(file()).value(QStringLiteral("note")), QVariant(QStringLiteral("Pasta night \uFFFD")));
    }

    void nanSurvives() {
        SettingsStore(file()).setValue(QStringLiteral("n"), std::numeric_limits<double>::quiet_NaN());
        // NaN is unequal even to itself, so it cannot be a row of the table above. A missing value
        // would read as 0.0 and fail here.
        QVERIFY(std::isnan(SettingsStore(file()).value(QStringLiteral("n")).toDouble()));
    }

    void typedReads() {
        SettingsStore s(file());
        s.setValue(QStringLiteral("d"), 2.9);
        s.setValue(QStringLiteral("negd"), -2.9);
        s.setValue(QStringLiteral("i"), 7);
        s.setValue(QStringLiteral("s"), QStringLiteral("text"));
        s.setValue(QStringLiteral("b"), true);
        // Fractions are cut toward zero: 2.9 gives 2 and -2.9 gives -2, where rounding would give
        // 3 and -3.
        QCOMPARE(s.integerValue(QStringLiteral("d")), 2);
        QCOMPARE(s.integerValue(QStringLiteral("negd")), -2);
        QCOMPARE(s.doubleValue(QStringLiteral("i")), 7.0);
        QCOMPARE(s.integerValue(QStringLiteral("b")), 1);
        QVERIFY(s.boolValue(QStringLiteral("i")));
        // Missing or mistyped: the defaults.
        QCOMPARE(s.integerValue(QStringLiteral("missing")), 0);
        QCOMPARE(s.doubleValue(QStringLiteral("missing")), 0.0);
        QVERIFY(!s.boolValue(QStringLiteral("missing")));
        // These readers return an empty optional for a value of another type, so a caller can tell
        // "not there" from an empty text or list.
        QVERIFY(!s.dateValue(QStringLiteral("s")));
        QVERIFY(!s.dataValue(QStringLiteral("s")));
        QVERIFY(!s.arrayValue(QStringLiteral("s")));
        // No conversion is made: QVariant on its own would turn the 7 into "7".
        QVERIFY(!s.stringValue(QStringLiteral("i")));
        QCOMPARE(s.stringValue(QStringLiteral("s")), QStringLiteral("text"));
        QVERIFY(!s.contains(QStringLiteral("missing")));
        QVERIFY(!s.value(QStringLiteral("missing")).isValid());
    }

    void removeAndInvalidValue() {
        SettingsStore s(file());
        s.setValue(QStringLiteral("a"), 1);
        s.setValue(QStringLiteral("b"), 2);
        QVERIFY(s.remove(QStringLiteral("a")));
        QVERIFY(s.setValue(QStringLiteral("b"), QVariant()));  // storing nothing removes
        SettingsStore other(file());
        // Read through a second store, so both removals must have reached the file.
        QVERIFY(!other.contains(QStringLiteral("a")));
        QVERIFY(!other.contains(QStringLiteral("b")));
    }

    void unsupportedTypeIsRefused() {
        SettingsStore s(file());
        // Has to come before the call that warns. It also makes the test fail if the warning does
        // not appear.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot be stored")));
        QVERIFY(!s.setValue(QStringLiteral("p"), QVariant(QPoint(1, 2))));
        // A refused type is not kept in memory either, unlike a value whose save failed, which
        // stays in effect for the process.
        QVERIFY(!s.contains(QStringLiteral("p")));
    }

    void fileAndFolderArePrivate() {
        SettingsStore s(file());
        QVERIFY(s.setValue(QStringLiteral("x"), 1));
        // Qt gives owner and current user separate bits. The test owns the file, so both sets
        // appear: 0x6600, read and write, with nothing for group or others.
        QCOMPARE(QFileInfo(file()).permissions() & 0x7777,
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
        const QFileDevice::Permissions folder = QFileInfo(QFileInfo(file()).absolutePath()).permissions();
        // Without the execute bit the owner could not open files inside the folder.
        QVERIFY(folder & QFileDevice::ExeOwner);
        QVERIFY(!(folder & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::ExeOther)));
    }

    void otherInstanceSeesWritesAndIsNotified() {
        SettingsStore a(file());
        SettingsStore b(file());
        SettingsStore elsewhere(dir.filePath(QStringLiteral("other/settings.json")));
        // Makes b read before a writes, so the value b returns later shows that it noticed the
        // change and did not answer from what it had.
        QCOMPARE(b.integerValue(QStringLiteral("n")), 0);  // b has read the (empty) file
        QSignalSpy aSpy(&a, &SettingsStore::changed);
        QSignalSpy bSpy(&b, &SettingsStore::changed);
        QSignalSpy otherSpy(&elsewhere, &SettingsStore::changed);
        QVERIFY(a.setValue(QStringLiteral("n"), 5));
        QCOMPARE(b.integerValue(QStringLiteral("n")), 5);
        QCOMPARE(aSpy.count(), 1);
        // No event loop has run since the write: the other store on the same path was told before
        // setValue() returned.
        QCOMPARE(bSpy.count(), 1);
        QCOMPARE(bSpy.at(0).at(0).toString(), QStringLiteral("n"));
        QCOMPARE(otherSpy.count(), 0);
        // A write through b keeps what a wrote.
        QVERIFY(b.setValue(QStringLiteral("m"), 6));
        QCOMPARE(a.integerValue(QStringLiteral("n")), 5);
        QCOMPARE(a.integerValue(QStringLiteral("m")), 6);
    }

    void writeOfWhatIsStoredWaitsForNoLock() {
        // The app's start writes flags that are mostly stored already: such a write leaves the
        // file as it is and does not wait for another process holding the lock file.
        SettingsStore s(file());
        // The invalid value asks for a removal. "gone" was not stored, so that too changes
        // nothing.
        const QList<std::pair<QString, QVariant>> flags{{QStringLiteral("off"), false},
                                                        {QStringLiteral("gone"), QVariant()}};
        QVERIFY(s.setValues(flags));
        // The name has to match the lock file the store itself uses, or the lock taken here would
        // hold up nobody.
        QLockFile writer(file() + QStringLiteral(".lock"));
        QVERIFY(writer.tryLock(0));
        // With the lock held, this can succeed just because the store compares with the file first
        // and finds nothing to change.
        QVERIFY(s.setValues(flags));
        QVERIFY(s.remove(QStringLiteral("never")));
        QCOMPARE(onDisk(file(), QStringLiteral("off")), QVariant(false));
        // A change made elsewhere since the last read is seen: writing the old value is real.
        writer.unlock();
        // s last knew false and is about to write false again. If it compared with its memory
        // alone it would skip the write and leave true in the file.
        QVERIFY(SettingsStore(file()).setValue(QStringLiteral("off"), true));
        QVERIFY(s.setValue(QStringLiteral("off"), false));
        QCOMPARE(onDisk(file(), QStringLiteral("off")), QVariant(false));
    }

    void anotherProcessSeesWritesAndNothingIsLost() {
        SettingsStore mine(file());
        QVERIFY(mine.setValue(QStringLiteral("before"), 1));
        QProcess child;
        // Starts this same program in its first child mode, to write child0 to child39 into the
        // same file.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--write"), file(), QStringLiteral("child"), QStringLiteral("40")});
        QVERIFY(child.waitForStarted());
        // Write other keys while the child writes its own: the lock file serialises the
        // read-modify-write cycles, so every key survives.
        for (int i = 0; i < 40; ++i)
            QVERIFY(mine.setValue(QStringLiteral("parent") + QString::number(i), i));
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitCode(), 0);
        // With "before" there are 81 keys to find. The child's are read through a store that was
        // open all along, so it must pick up changes made by another process.
        for (int i = 0; i < 40; ++i) {
            QCOMPARE(mine.integerValue(QStringLiteral("child") + QString::number(i)), i);
            QCOMPARE(mine.integerValue(QStringLiteral("parent") + QString::number(i)), i);
        }
        QCOMPARE(mine.integerValue(QStringLiteral("before")), 1);
    }

    void damagedFileIsSetAsideNotOverwritten() {
        QDir().mkpath(QFileInfo(file()).absolutePath());
        {
            QFile f(file());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("{ not json");
        }
        // Creating the store does not touch the file yet; the warning is expected from the first
        // read, so it can be announced after this line.
        SettingsStore s(file());
        // Set aside at the first look, and told, before anything can be saved over it.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("moved aside")));
        QVERIFY(!s.contains(QStringLiteral("x")));
        const QStringList aside = QDir(QFileInfo(file()).absolutePath())
                                      .entryList({QStringLiteral("settings.json.damaged-*")});
        QCOMPARE(aside.size(), 1);
        const QString kept = QFileInfo(file()).absolutePath() + QLatin1Char('/') + aside.first();
        QFile old(kept);
        QVERIFY(old.open(QIODevice::ReadOnly));
        // The copy set aside must hold the original bytes, so that its owner can still recover
        // something by hand.
        QCOMPARE(old.readAll(), QByteArray("{ not json"));
        const platform::StoreProblems *told = platform::StoreProblems::instance();
        QCOMPARE(told->title(), QStringLiteral("A data file was damaged"));
        QVERIFY2(told->message().contains(kept) && told->message().contains(QStringLiteral("start from their defaults")),
                 qPrintable(told->message()));
        QVERIFY(s.setValue(QStringLiteral("x"), 1));
        QCOMPARE(SettingsStore(file()).integerValue(QStringLiteral("x")), 1);
        // init() removes just the settings file, so this copy would otherwise stay in the shared
        // folder for later tests.
        QFile::remove(kept);
    }

    // A settings file that is there but cannot be read reads as defaults, is told once, and
    // is never written over; writes stay in effect here and are saved once nothing stands
    // in the way.
    void unreadableFileIsNeverWrittenOver_data() {
        QTest::addColumn<int>("how");
        // The enum travels as an int, a type that QTest columns carry without being registered,
        // and the test turns it back.
        QTest::newRow("folder") << int(testsupport::Unreadable::Folder);
        QTest::newRow("pipe") << int(testsupport::Unreadable::Pipe);
        QTest::newRow("read error") << int(testsupport::Unreadable::ReadError);
    }
    void unreadableFileIsNeverWrittenOver() {
        QFETCH(int, how);
        const auto unreadable = testsupport::Unreadable(how);
        QVERIFY(testsupport::putUnreadable(file(), unreadable));
        SettingsStore s(file());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not be read")));
        // False means "not saved", not "refused": the value is kept in memory, as the read of
        // calc.weight shows.
        QVERIFY(!s.setValue(QStringLiteral("calc.weight"), 80.5));
        QVERIFY(!s.setValue(QStringLiteral("calc.age"), 30));
        QCOMPARE(s.doubleValue(QStringLiteral("calc.weight")), 80.5);
        QVERIFY(testsupport::stillUnreadable(file(), unreadable));
        platform::StoreProblems *told = platform::StoreProblems::instance();
        QCOMPARE(told->title(), QStringLiteral("A data file couldn't be read"));
        QVERIFY2(told->message().contains(file()), qPrintable(told->message()));
        // Acknowledging clears the report. With nothing pending afterwards, the two failed writes
        // were told as one problem.
        told->acknowledge();
        QVERIFY(!told->pending());  // once

        // The obstacle may be a folder, which QFile::remove() does not delete, hence the second
        // attempt.
        QVERIFY(QFile::remove(file()) || QDir(file()).removeRecursively());
        // One successful write also saves the two values that were waiting, so the new store below
        // finds weight, age and height together.
        QVERIFY(s.setValue(QStringLiteral("calc.height"), 180));
        SettingsStore fresh(file());
        QCOMPARE(fresh.doubleValue(QStringLiteral("calc.weight")), 80.5);
        QCOMPARE(fresh.integerValue(QStringLiteral("calc.age")), 30);
        QCOMPARE(fresh.integerValue(QStringLiteral("calc.height")), 180);
    }

    void failedWriteReportsFalseAndKeepsValueForThisProcess() {
        // A file where the folder should be: the settings file cannot be written.
        const QString blocker = dir.filePath(QStringLiteral("blocked"));
        {
            QFile f(blocker);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        SettingsStore s(blocker + QStringLiteral("/settings.json"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not create")));
        QVERIFY(!s.setValue(QStringLiteral("x"), 3));
        // The failed save still leaves the value in effect, so this process goes on with what was
        // set.
        QCOMPARE(s.integerValue(QStringLiteral("x")), 3);
    }

    void writesAtTypingSpeedAreSavedAfterAPause() {
        SettingsStore s(file());
        QVERIFY(s.setValue(QStringLiteral("kept"), 1));
        QSignalSpy spy(&s, &SettingsStore::changed);
        // Three steps of typing one number. Each replaces the one before, so just "70.5" has to
        // reach the file.
        for (const char *typed : {"7", "70", "70.5"})
            QVERIFY(s.setValueSoon(QStringLiteral("weight"), QString::fromLatin1(typed)));
        // In effect here at once, readers told of each; the file waits for the pause.
        QCOMPARE(spy.count(), 3);
        QCOMPARE(s.stringValue(QStringLiteral("weight")), QStringLiteral("70.5"));
        QVERIFY(!onDisk(file(), QStringLiteral("weight")).isValid());
        // Runs the event loop while it waits, which lets the pause run out; the lines above do
        // not, so the file cannot have changed before this.
        QTRY_COMPARE(onDisk(file(), QStringLiteral("weight")).toString(), QStringLiteral("70.5"));
        QCOMPARE(onDisk(file(), QStringLiteral("kept")).toLongLong(), 1);
    }

    void waitingWritesAreSavedByAnyEarlierSave() {
        // An immediate write, an explicit flush and the store's end each save what waits.
        {
            // Three ways to save are tried in turn: the write of b takes a along, flush() saves c,
            // and the end of this scope saves d.
            SettingsStore s(file());
            QVERIFY(s.setValueSoon(QStringLiteral("a"), 1));
            QVERIFY(s.setValue(QStringLiteral("b"), 2));
            QCOMPARE(onDisk(file(), QStringLiteral("a")).toLongLong(), 1);
            QVERIFY(s.setValueSoon(QStringLiteral("c"), 3));
            QVERIFY(s.flush());
            QCOMPARE(onDisk(file(), QStringLiteral("c")).toLongLong(), 3);
            QVERIFY(s.setValueSoon(QStringLiteral("d"), 4));
        }
        QCOMPARE(onDisk(file(), QStringLiteral("d")).toLongLong(), 4);
        // A process that quits right after typing keeps what was typed.
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--write-soon"), file(), QStringLiteral("weight"), QStringLiteral("82")});
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(onDisk(file(), QStringLiteral("weight")).toString(), QStringLiteral("82"));
        // The child wrote to the same file, and what was there before it started is still in
        // place.
        QCOMPARE(onDisk(file(), QStringLiteral("d")).toLongLong(), 4);
    }

    void sharedStoresUseTheirFiles() {
        // Taken before the configuration changes, to compare with at the end.
        const QString appsGroup = SettingsStore::appGroup().filePath();
        // A group of this test's own: other test programs may be using the app's group.
        platform::AppConfig config = platform::Config::get();
        config.appGroupId = u"group.tst-settings"_qs;
        // Held in an optional so that the configuration can be put back before the function ends,
        // and the return to the first path be checked.
        std::optional<testsupport::ScopedConfig> scoped(std::in_place, config);
        QVERIFY(SettingsStore::standard().filePath().endsWith(QStringLiteral("/settings.json")));
        QVERIFY(SettingsStore::standard().filePath().startsWith(
            QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));
        QVERIFY(SettingsStore::appGroup().filePath().endsWith(u"/brimlow-groups/group.tst-settings/settings.json"_qs));
        // Repeated calls give the same object, so a listener connected once stays connected to the
        // store the app uses.
        QCOMPARE(&SettingsStore::standard(), &SettingsStore::standard());
        // A separate store on the shared store's path: its write must reach listeners of the
        // shared one.
        SettingsStore sameFile(SettingsStore::appGroup().filePath());
        QSignalSpy spy(&SettingsStore::appGroup(), &SettingsStore::changed);
        QVERIFY(sameFile.setValue(QStringLiteral("lock.strong"), true));
        QCOMPARE(spy.count(), 1);
        QVERIFY(SettingsStore::appGroup().boolValue(QStringLiteral("lock.strong")));
        // Comes before the reset, after which appGroup() would name the app's own file. This one
        // lies outside the temporary folder and is not removed with it.
        QFile::remove(SettingsStore::appGroup().filePath());
        // The shared store follows the configured group back.
        scoped.reset();
        QCOMPARE(SettingsStore::appGroup().filePath(), appsGroup);
    }
};

// Written out in place of the QTEST macro because the child modes must be caught before QTest
// reads the arguments, which would reject them as unknown options.
int main(int argc, char **argv) {
    if (argc > 1 && QByteArray(argv[1]) == "--write")
        return childWrite(argc, argv);
    if (argc > 1 && QByteArray(argv[1]) == "--write-soon")
        return childWriteSoon(argc, argv);
    // Made after the two branches, since a process may have just one application object and each
    // child mode creates its own.
    QCoreApplication app(argc, argv);
    TstSettings t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_settings.moc"
