// The improvement store on real files: done marks, the carried chat, and the keychain copy
// that holds only the marks.
#include "improvement/ImprovementStore.h"
#include "platform/data/DocumentStoreProblems.h"
#include "problems/StoreFixture.h"

#include <QSignalSpy>
#include <QtTest>

using namespace improvement;

namespace {

// The slash is deliberate: the folder on disk can't carry it, while the keychain name keeps it, so
// the two names must differ in the checks below.
const QString user = QStringLiteral("a/b");
const QString account = QStringLiteral("backup.improvement.done.a/b");

// The path the store is expected to work out for itself: user "a/b" becomes the folder "a_b".
// newUser compares it with the store's own filePath().
QString filePath() {
    return StoreFixture::userDir(QStringLiteral("a_b")) + QStringLiteral("/improvement.json");
}

// Has nothing but an id, which is all doneCount needs from the elements of a skill list; newUser
// passes plain strings to the same call.
struct FakeSkill {
    QString id;
};

// One message with raw bytes and one with a null raw, so that both forms go through load and save.
// It has no mark for d-help, which the keychain copy below does have, so a test can tell which of
// the two sources was read.
const QByteArray fileWithChat = R"({"done":{"s-eye":789000000.5,"x-unknown":789000001},
  "chat":[{"id":"0B6C1F9E-2D4A-4C55-9A1E-3F2B8C7D6E5F","role":"user","text":"hi","raw":"AAEC/w==","date":789000002.25},
          {"id":"1B6C1F9E-2D4A-4C55-9A1E-3F2B8C7D6E5F","role":"assistant","text":"hello","raw":null,"date":789000003}],
  "chatSystem":"be kind"})";
const QByteArray mirrorMarks = R"({"d-help":789000009})";

}  // namespace

namespace {
// A file that can't be opened gives an empty array rather than failing here, so the callers have
// to check what they decode from it.
QByteArray writtenBefore(const QString &name) {
    QFile f(QFINDTESTDATA(QStringLiteral("data/") + name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}  // namespace

// Each test places files or keychain items first, then builds a store on them, toggles marks
// through it and compares three views of the result: the store's own data, the decoded file and
// the decoded keychain copy. The fixture replaces the folder, the keychain and the clock, so the
// order "prepare, then construct" matters.
class TestImprovementStore : public QObject {
    Q_OBJECT
    StoreFixture fx;

private slots:
    void initTestCase() { StoreFixture::setUpProcess(); }
    // Qt runs init and cleanup around every test function and every data row, so no row sees the
    // files or keychain items of the one before.
    void init() { fx.setUp(); }
    void cleanup() { fx.tearDown(); }

    void newUser() {
        ImprovementStore store(user);
        QVERIFY(!store.isDone(QStringLiteral("s-eye")));
        QCOMPARE(store.doneCount(QStringList{"s-eye", "d-help"}), 0);
        // Loading and asking must not create a file; the first write comes with a toggle.
        QVERIFY(!QFile::exists(filePath()));
        QCOMPARE(store.filePath(), filePath());
        // The account constant is this name with "backup." in front, which is how the copy is
        // found in the keychain.
        QCOMPARE(store.backupName(), QStringLiteral("improvement.done.a/b"));
    }

    void toggling() {
        ImprovementStore store(user);
        QSignalSpy changed(&store, &ImprovementStore::dataChanged);
        store.toggleDone(QStringLiteral("s-eye"));
        QVERIFY(store.isDone(QStringLiteral("s-eye")));
        // The expected time is where the fixture's clock stands until setNow moves it.
        QCOMPARE(store.data().done.value(QStringLiteral("s-eye")).toDateTime(),
                 QDateTime(QDate(2026, 1, 14), QTime(10, 0), Qt::LocalTime));
        // Read straight after the toggle, with no waiting: the file and the keychain copy must
        // both be written by the time toggleDone returns.
        QCOMPARE(ImprovementData::decode(StoreFixture::read(filePath())), std::optional<ImprovementData>(store.data()));
        QCOMPARE(decodeDoneMarks(*fx.mirror(account)), std::optional<DoneMarks>(store.data().done));

        store.toggleDone(QStringLiteral("s-eye"));
        QVERIFY(!store.isDone(QStringLiteral("s-eye")));
        // Moving the clock tells a fresh time from one remembered from the first toggle.
        StoreFixture::setNow(QDateTime(QDate(2026, 2, 1), QTime(8, 0), Qt::LocalTime));
        store.toggleDone(QStringLiteral("s-eye"));  // a third toggle stores the new time
        QCOMPARE(store.data().done.value(QStringLiteral("s-eye")).toDateTime(),
                 QDateTime(QDate(2026, 2, 1), QTime(8, 0), Qt::LocalTime));
        // On, off and on again: one signal for each toggle, removal included.
        QCOMPARE(changed.count(), 3);

        store.toggleDone(QStringLiteral("not-a-skill"));
        // Two marks are set now, s-eye and not-a-skill. Of the two ids in this list just s-eye has
        // a mark, so the count is 1.
        const QList<FakeSkill> skills{{QStringLiteral("s-eye")}, {QStringLiteral("s-hi")}};
        QCOMPARE(store.doneCount(skills), 1);  // marks of unknown ids are kept, not counted
        QVERIFY(decodeDoneMarks(*fx.mirror(account))->contains(QStringLiteral("not-a-skill")));
    }

    void chatIsCarriedUnchanged() {
        // Both sources must be in place before the store is built, as it is the load that chooses
        // between them.
        StoreFixture::write(filePath(), fileWithChat);
        fx.keychain->items.insert(account, mirrorMarks);
        ImprovementStore store(user);
        const ImprovementData loaded = store.data();
        QCOMPARE(loaded.chat.size(), 2);
        // The length 4 is spelled out because the bytes start with a zero, where a plain C string
        // would end. They are what "AAEC/w==" decodes to.
        QCOMPARE(loaded.chat[0].raw, std::optional<QByteArray>(QByteArray("\x00\x01\x02\xff", 4)));
        QVERIFY(!loaded.chat[1].raw);
        QVERIFY(!store.isDone(QStringLiteral("d-help")));  // the file wins over the copy

        // A toggle rewrites the whole document, so this is the moment at which the chat, which the
        // test doesn't touch, could get lost.
        store.toggleDone(QStringLiteral("s-hi"));
        const std::optional<ImprovementData> written = ImprovementData::decode(StoreFixture::read(filePath()));
        QVERIFY(written);
        QCOMPARE(written->chat, loaded.chat);
        QCOMPARE(written->chatSystem, std::optional<QString>(QStringLiteral("be kind")));
        // The second message came in with "raw":null. On writing, an absent value is left out
        // instead of being spelled as null.
        QVERIFY(!StoreFixture::read(filePath()).contains("null"));
    }

    // Documents the app wrote before its reader moved onto simdjson read the same: the file and
    // the keychain copy of its marks.
    void documentsWrittenBeforeReadTheSame() {
        const QByteArray bytes = writtenBefore(QStringLiteral("improvement-written-before.json"));
        const std::optional<ImprovementData> d = ImprovementData::decode(bytes);
        QVERIFY(d);
        // Compares bytes, not values: key order, spacing and number format of the encoder have to
        // stay as they were, or this fails.
        QCOMPARE(d->encode(), std::optional<QByteArray>(bytes));
        QCOMPARE(d->chat.at(0).raw, std::optional<QByteArray>(QByteArray("\x00\x01\xff raw", 8)));
        QCOMPARE(d->chatSystem, std::optional<QString>(QStringLiteral("Be brief.")));
        const QByteArray marks = writtenBefore(QStringLiteral("improvement-marks-written-before.json"));
        const std::optional<DoneMarks> done = decodeDoneMarks(marks);
        QVERIFY(done);
        // The copy holds the same marks as the document it was made with, and encodes back to its
        // own bytes as well.
        QCOMPARE(*done, d->done);
        QCOMPARE(encodeDoneMarks(*done), std::optional<QByteArray>(marks));
    }

    // Valid rows must hold no marks, no chat and no system text, because decoding() checks for
    // exactly that emptiness whenever a row decodes.
    void decoding_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("only empty done") << QByteArray(R"({"done":{}})") << true;
        QTest::newRow("empty object") << QByteArray("{}") << true;
        QTest::newRow("nulls") << QByteArray(R"({"done":null,"chat":null,"chatSystem":null})") << true;
        QTest::newRow("done as array") << QByteArray(R"({"done":[]})") << false;
        QTest::newRow("mark as text") << QByteArray(R"({"done":{"s-eye":"today"}})") << false;
        QTest::newRow("chat message without date")
            << QByteArray(R"({"chat":[{"id":"0B6C1F9E-2D4A-4C55-9A1E-3F2B8C7D6E5F","role":"r","text":"t"}]})") << false;
        QTest::newRow("raw not base64")
            << QByteArray(R"({"chat":[{"id":"0B6C1F9E-2D4A-4C55-9A1E-3F2B8C7D6E5F","role":"r","text":"t","raw":"%%","date":1}]})")
            << false;
        QTest::newRow("system as number") << QByteArray(R"({"chatSystem":3})") << false;
        // Correct JSON, but a number too large to be a usable date; the whole document is refused,
        // not just the one mark.
        QTest::newRow("mark at 1e300") << QByteArray(R"({"done":{"s-eye":1e300}})") << false;
        QTest::newRow("chat message at -1e300")
            << QByteArray(R"({"chat":[{"id":"0B6C1F9E-2D4A-4C55-9A1E-3F2B8C7D6E5F","role":"r","text":"t","date":-1e300}]})") << false;
    }
    void decoding() {
        QFETCH(QByteArray, text);
        QFETCH(bool, valid);
        const std::optional<ImprovementData> d = ImprovementData::decode(text);
        QCOMPARE(d.has_value(), valid);
        if (d) {
            QVERIFY(d->done.isEmpty() && d->chat.isEmpty() && !d->chatSystem);
            // Empty data has to survive its own encoding, whichever of the valid spellings it came
            // from.
            QCOMPARE(ImprovementData::decode(*d->encode()), d);
        }
    }

    // Unreadable or undecodable files fall back to the marks of the copy, with an empty chat; a
    // damaged file is told, with what came back and what did not.
    void fallbackToTheMarks_data() {
        QTest::addColumn<QByteArray>("file");  // empty: no file
        QTest::addColumn<bool>("mirror");
        QTest::addColumn<bool>("helpDone");
        QTest::addColumn<bool>("setAside");
        QTest::newRow("missing file") << QByteArray() << true << true << false;
        // This is well-formed JSON of the wrong shape. It counts as damaged just like the cut-off
        // text in the next row.
        QTest::newRow("done as array") << QByteArray(R"({"done":[],"chat":[]})") << true << true << true;
        QTest::newRow("damaged, bad copy") << QByteArray("{\"done\":") << false << false << true;
        QTest::newRow("missing file, bad copy") << QByteArray() << false << false << false;
    }
    void fallbackToTheMarks() {
        QFETCH(QByteArray, file);
        QFETCH(bool, mirror);
        QFETCH(bool, helpDone);
        QFETCH(bool, setAside);
        if (!file.isEmpty())
            StoreFixture::write(filePath(), file);
        // "[]" parses as JSON but isn't an object of marks, so it serves as the copy that can't be
        // used.
        fx.keychain->items.insert(account, mirror ? mirrorMarks : QByteArray("[]"));
        // Has to be announced before the store is built, since the load prints the warning. Qt
        // also fails the test if an announced message does not come.
        if (setAside)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("did not decode")));
        ImprovementStore store(user);
        QCOMPARE(store.isDone(QStringLiteral("d-help")), helpDone);
        QVERIFY(store.data().chat.isEmpty() && !store.data().chatSystem);
        // A damaged file is kept beside the original path under a longer name; a missing file
        // leaves nothing to keep.
        const QStringList kept = QDir(QFileInfo(filePath()).path()).entryList({QStringLiteral("improvement.json.damaged-*")});
        QCOMPARE(kept.size(), setAside ? 1 : 0);
        platform::StoreProblems &problems = *platform::StoreProblems::instance();
        QCOMPARE(problems.pending(), setAside);
        if (setAside) {
            // The user must be able to find the kept file, so the message has to contain its name.
            QVERIFY2(problems.message().contains(kept.first()), qPrintable(problems.message()));
            QVERIFY2(problems.message().contains(helpDone ? QStringLiteral("the chat is not in the backup copy")
                                                          : QStringLiteral("The backup copy couldn't be used either")),
                     qPrintable(problems.message()));
        }
    }

    void failingWriteStillCopiesTheMarks() {
        ImprovementStore store(user);
        // If the folder were there before the store, the load would meet it too; made now, it
        // disturbs the write alone.
        QVERIFY(QDir().mkpath(filePath()));  // a folder in the file's place, after the load
        store.toggleDone(QStringLiteral("s-eye"));
        QVERIFY(store.isDone(QStringLiteral("s-eye")));
        QVERIFY(QFileInfo(filePath()).isDir());
        // The keychain copy must not depend on the file write having worked, and the mark in
        // memory stays as well.
        QVERIFY(decodeDoneMarks(*fx.mirror(account))->contains(QStringLiteral("s-eye")));
    }
};

QTEST_GUILESS_MAIN(TestImprovementStore)
#include "tst_improvementstore.moc"
