// A store's file that cannot be saved, that cannot be read, or that was damaged with no copy
// to fall back on, is told to the user once, with the reason and where the file is; a file
// that cannot be read is never written over. What the documents' JSON writer writes is exact.
#include "platform/data/DocumentFile.h"
#include "platform/data/DocumentStoreProblems.h"
#include "platform/data/JsonWriter.h"
#include "platform/secrets/Keychain.h"
#include "support/FailingReadsKeychain.h"
#include "support/InMemoryKeychain.h"
#include "platform/data/UserFolder.h"
#include "support/StoreProblemsReset.h"
#include "support/UnreadableFile.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTimeZone>
#include <charconv>
#include <cmath>
#include <cstring>

using namespace platform;

namespace {
const QString user = QStringLiteral("user-1");

QByteArray read(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

std::optional<QByteArray> decode(const QByteArray &bytes) {
    return bytes.startsWith("ok") ? std::optional<QByteArray>(bytes) : std::nullopt;
}
}  // namespace

class TstDocumentFile : public QObject {
    Q_OBJECT
    std::shared_ptr<InMemoryKeychain> keychain;
    StoreProblems &problems = *StoreProblems::instance();

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() {
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
        keychain = std::make_shared<InMemoryKeychain>();
        Keychain::setBackend(keychain);
        testsupport::forgetStoreProblems();
    }
    void cleanup() { Keychain::setBackend(nullptr); }

    void failedSaveIsToldOnceUntilASaveWorks() {
        DocumentFile file(user, QStringLiteral("data.json"), QStringLiteral("problems."));
        // A folder where the file should be: it cannot be replaced (permissions do not stop root).
        QVERIFY(QDir().mkpath(file.filePath()));
        QSignalSpy changed(&problems, &StoreProblems::changed);

        QString error;
        QVERIFY(!file.write("ok 1", &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(problems.pending());
        QCOMPARE(problems.title(), QStringLiteral("Couldn't save your changes"));
        QVERIFY2(problems.message().contains(file.filePath()) && problems.message().contains(error),
                 qPrintable(problems.message()));
        QVERIFY(!file.write("ok 2"));  // the same problem again: not told twice
        problems.acknowledge();
        QVERIFY(!problems.pending());
        QCOMPARE(changed.size(), 2);

        QVERIFY(QDir(file.filePath()).removeRecursively());
        QVERIFY(file.write("ok 3"));
        QCOMPARE(read(file.filePath()), QByteArray("ok 3"));
        QVERIFY(!problems.pending());

        // After a save that worked, a new failure is news again.
        QVERIFY(QFile::remove(file.filePath()) && QDir().mkpath(file.filePath()));
        QVERIFY(!file.write("ok 4"));
        QVERIFY(problems.pending());
    }

    // A damaged file, or one too large to be read, is set aside and told with where it is
    // kept and what is shown instead: the keychain copy when it decodes, else nothing.
    void damagedFileIsToldWithWhereItIsKept_data() {
        QTest::addColumn<QByteArray>("copy");  // empty: none
        QTest::addColumn<bool>("tooLarge");
        QTest::newRow("no copy") << QByteArray() << false;
        QTest::newRow("copy that does not decode") << QByteArray("bad") << false;
        QTest::newRow("good copy") << QByteArray("ok copy") << false;
        QTest::newRow("too large, good copy") << QByteArray("ok copy") << true;
        QTest::newRow("too large, no copy") << QByteArray() << true;
    }
    void damagedFileIsToldWithWhereItIsKept() {
        QFETCH(QByteArray, copy);
        QFETCH(bool, tooLarge);
        DocumentFile file(user, QStringLiteral("data.json"), QStringLiteral("problems."));
        if (tooLarge) {
            // Sparse: as large as it says, without the disk it would take.
            QFile big(file.filePath());
            QVERIFY(big.open(QIODevice::WriteOnly));
            QVERIFY(big.resize(maxStoredFileBytes + 1));
        } else {
            QVERIFY(writeFileAtomic(file.filePath(), "damaged"));
        }
        if (!copy.isEmpty())
            keychain->items.insert(file.mirrorAccount(), copy);

        if (tooLarge)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("was not read: It is larger than 64 MB")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("did not decode; kept as")));
        const std::optional<QByteArray> loaded = file.load<QByteArray>(decode, decode);
        const bool recovered = copy.startsWith("ok");
        QCOMPARE(loaded.has_value(), recovered);
        QVERIFY(!file.setAsidePath().isEmpty());
        QVERIFY(!QFileInfo::exists(file.filePath()));
        if (!tooLarge)
            QCOMPARE(read(file.setAsidePath()), QByteArray("damaged"));
        QCOMPARE(QFileInfo(file.setAsidePath()).size(), tooLarge ? maxStoredFileBytes + 1 : 7);
        QVERIFY(problems.pending());
        QCOMPARE(problems.title(), QStringLiteral("A data file was damaged"));
        QVERIFY2(problems.message().contains(file.setAsidePath()), qPrintable(problems.message()));
        QVERIFY2(problems.message().contains(recovered        ? QStringLiteral("The backup copy is shown in its place.")
                                             : copy.isEmpty() ? QStringLiteral("There is no backup copy")
                                                              : QStringLiteral("The backup copy couldn't be used either")),
                 qPrintable(problems.message()));
    }

    // The exact bytes of a written text: escapes for what JSON needs escaped, UTF-8 for the
    // rest, U+FFFD for a surrogate with no partner.
    void textsAreWrittenExactly_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        const QString high(QChar(0xD83D)), low(QChar(0xDE00));
        QTest::newRow("plain") << QStringLiteral("abc") << QByteArray(R"("abc")");
        QTest::newRow("empty") << QString() << QByteArray(R"("")");
        QTest::newRow("escapes") << QStringLiteral("a\"b\\c\nd\re\tf\bg\fh") << QByteArray("\"a\\\"b\\\\c\\nd\\re\\tf\\bg\\fh\"");
        QTest::newRow("controls and delete") << QString::fromLatin1("\x01\x1f\x7f/") << QByteArray("\"\\u0001\\u001f\x7f/\"");
        QTest::newRow("two and three bytes") << QStringLiteral("Zoë ✓") << QByteArray("\"Zo\xc3\xab \xe2\x9c\x93\"");
        QTest::newRow("pair") << high + low << QByteArray("\"\xf0\x9f\x98\x80\"");
        QTest::newRow("lone high at the end") << u'x' + high << QByteArray("\"x\xef\xbf\xbd\"");
        QTest::newRow("lone low first") << low + u'x' << QByteArray("\"\xef\xbf\xbdx\"");
        QTest::newRow("lone high before an escape") << high + u'\n' + low
                                                    << QByteArray("\"\xef\xbf\xbd\\n\xef\xbf\xbd\"");
        QTest::newRow("byte order mark kept") << QString(QChar(0xFEFF)) << QByteArray("\"\xef\xbb\xbf\"");
    }
    void textsAreWrittenExactly() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        JsonWriter w;
        w.beginObject();
        w.key(text);
        w.string(text);
        w.endObject();
        QCOMPARE(w.bytes(), "{" + bytes + ":" + bytes + "}");
    }

    // Every number is written as std::to_chars writes it, the shortest text that reads back
    // to the same double, also the whole amounts and millisecond times the writer spares that
    // search: at the edges where the exponent form gets shorter (1e+06), around -0, beyond
    // the millisecond range, and for times made as the stores make them.
    void numbersAreWrittenAsTheShortestText() {
        QList<double> values = {0, -0.0, 1, -1, 9, 10, 100, 1000, 10000, 99999, 100000, 120000, 1e6, -1e6,
                                1234567, 1e14, 999999999999999, 1e15, 1e16, 1e21, 0.5, 0.001, 0.1, 1.5,
                                -2.5, 165.04, 12.34, 99.96, 1.001, 1.01, 1.1, 787654321.123, -787654321.5,
                                3.2e12, 8796093022207.999, 8796093022208.5, 5e-324, 1.7976931348623157e308};
        QRandomGenerator random(28);
        for (int i = 0; i < 20000; ++i) {
            values << double(qint64(random.bounded(2000001)) - 1000000);
            values << double(random.generate64() % 10000000000000000ull);
            values << double(random.bounded(100000000)) / 1000 * (i % 2 ? 1 : -1);
            const qint64 ms = 1700000000000 + qint64(random.bounded(2000000000)) * 50 + random.bounded(1000);
            values << Timestamp::fromDateTime(QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc())).seconds;
            values << double(random.generate64() % 8796093022208ull) + double(random.bounded(1000)) / 1000;
            double any;
            const quint64 bits = random.generate64();
            std::memcpy(&any, &bits, sizeof any);
            if (std::isfinite(any))
                values << any;
        }
        for (const double v : values) {
            JsonWriter w;
            w.number(v);
            char buffer[32];
            const auto expected = std::to_chars(buffer, buffer + sizeof buffer, v);
            QVERIFY(w.ok());
            QCOMPARE(w.bytes(), QByteArray(buffer, expected.ptr - buffer));
        }
    }

    void unreadableFileIsToldAndNeverWrittenOver_data() {
        QTest::addColumn<int>("how");
        QTest::addColumn<QByteArray>("copy");  // empty: none
        QTest::addColumn<QString>("reason");
        using testsupport::Unreadable;
        const QString folder = QStringLiteral("A folder stands where the file should be");
        QTest::newRow("folder, no copy") << int(Unreadable::Folder) << QByteArray() << folder;
        QTest::newRow("folder, copy") << int(Unreadable::Folder) << QByteArray("ok copy") << folder;
        QTest::newRow("pipe, copy") << int(Unreadable::Pipe) << QByteArray("ok copy")
                                    << QStringLiteral("Something other than a file stands where the file should be");
        QTest::newRow("read error, no copy") << int(Unreadable::ReadError) << QByteArray()
                                             << QStringLiteral("Input/output error");
    }
    void unreadableFileIsToldAndNeverWrittenOver() {
        QFETCH(int, how);
        QFETCH(QByteArray, copy);
        QFETCH(QString, reason);
        const auto unreadable = testsupport::Unreadable(how);
        DocumentFile file(user, QStringLiteral("data.json"), QStringLiteral("problems."));
        QVERIFY(testsupport::putUnreadable(file.filePath(), unreadable));
        if (!copy.isEmpty())
            keychain->items.insert(file.mirrorAccount(), copy);

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not be read")));
        const std::optional<QByteArray> loaded = file.load<QByteArray>(decode, decode);
        QCOMPARE(loaded, copy.isEmpty() ? std::nullopt : std::optional<QByteArray>(copy));
        QVERIFY(file.unreadable());
        QCOMPARE(problems.title(), QStringLiteral("A data file couldn't be read"));
        for (const QString &part : {reason, file.filePath(),
                                    copy.isEmpty() ? QStringLiteral("starts empty") : QStringLiteral("backup copy")})
            QVERIFY2(problems.message().contains(part), qPrintable(problems.message()));
        // What is changed meanwhile is kept beside the file, which the next start reads: it
        // does not last only until the quit.
        QVERIFY2(problems.message().contains(QStringLiteral("saved beside it, in ") + file.keptPath())
                     && !problems.message().contains(QStringLiteral("only until you quit")),
                 qPrintable(problems.message()));
        problems.acknowledge();

        // Saves never go to the file, and say nothing more: they go beside it; the copy, which
        // the document took up (or found absent), follows them.
        QVERIFY(file.write("ok new"));
        file.reportUnsaved(QStringLiteral("encoding failed"));
        file.copy().mirror("ok new");
        QVERIFY(testsupport::stillUnreadable(file.filePath(), unreadable));
        QCOMPARE(readFile(file.keptPath()), std::optional<QByteArray>("ok new"));
        Keychain::flush();
        QCOMPARE(keychain->items.value(file.mirrorAccount()), QByteArray("ok new"));
        QVERIFY(!problems.pending());

        // Told once: the next store of the same file starts quietly, with what was kept.
        DocumentFile again(user, QStringLiteral("data.json"), QStringLiteral("problems."));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not be read")));
        QCOMPARE(again.load<QByteArray>(decode, decode), std::optional<QByteArray>("ok new"));
        QVERIFY(!problems.pending());

        // Once nothing stands in the file's place, the next save goes there, and what was kept
        // beside it goes.
        QVERIFY(testsupport::removeUnreadable(file.filePath(), unreadable));
        QVERIFY(again.write("ok newer"));
        QCOMPARE(again.readFile(), std::optional<QByteArray>("ok newer"));
        QVERIFY(!QFileInfo::exists(again.keptPath()));
    }

    // The keyring answers for the copy only after the load: the document is restoring. What
    // is saved meanwhile goes to the file, marked, and not to the copy; when the copy answers,
    // the store takes it (to bring both together and save), or, with no copy, what was saved
    // meanwhile becomes the copy. A damaged file is told with what truly came of it.
    void lateCopyIsMergedOrReplaced_data() {
        QTest::addColumn<QByteArray>("file");  // empty: none
        QTest::addColumn<QByteArray>("copy");  // empty: none
        QTest::addColumn<bool>("saveMeanwhile");
        QTest::newRow("missing file, copy") << QByteArray() << QByteArray("ok copy") << false;
        QTest::newRow("missing file, saved meanwhile") << QByteArray() << QByteArray("ok copy") << true;
        QTest::newRow("damaged file, copy") << QByteArray("damaged") << QByteArray("ok copy") << false;
        QTest::newRow("damaged file, saved meanwhile") << QByteArray("damaged") << QByteArray("ok copy") << true;
        QTest::newRow("damaged file, copy does not decode") << QByteArray("damaged") << QByteArray("bad") << true;
        QTest::newRow("damaged file, no copy") << QByteArray("damaged") << QByteArray() << true;
        QTest::newRow("missing file, no copy") << QByteArray() << QByteArray() << true;
    }
    void lateCopyIsMergedOrReplaced() {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, copy);
        QFETCH(bool, saveMeanwhile);
        const bool taken = copy.startsWith("ok");
        QObject store;
        auto doc = std::make_unique<DocumentFile>(user, QStringLiteral("data.json"), QStringLiteral("problems."));
        if (!file.isEmpty())
            QVERIFY(writeFileAtomic(doc->filePath(), file));
        if (!copy.isEmpty())
            keychain->items.insert(doc->mirrorAccount(), copy);
        keychain->locked = true;

        std::optional<QByteArray> late;
        const auto takeCopy = [&](std::optional<QByteArray> &&bytes) {
            late = bytes;
            QVERIFY(doc->write("ok merged"));
            doc->copy().mirror("ok merged");
        };
        QCOMPARE(doc->load<QByteArray>(decode, decode, {&store, takeCopy}), std::nullopt);
        QVERIFY(doc->copy().awaitingCopy());
        if (saveMeanwhile) {
            QVERIFY(doc->write("ok meanwhile"));
            doc->copy().mirror("ok meanwhile");
            Keychain::flush();
            QVERIFY(doc->copy().markStoredNow());
            // A later start, before the keyring answers, restores too.
            DocumentFile again(user, QStringLiteral("data.json"), QStringLiteral("problems."));
            QObject other;
            QCOMPARE(again.load<QByteArray>(decode, decode, {&other, [](std::optional<QByteArray> &&) {}}), QByteArray("ok meanwhile"));
            QVERIFY(again.copy().awaitingCopy());
        }
        QCOMPARE(keychain->items.value(doc->mirrorAccount()), copy);

        keychain->unlock();
        QTRY_VERIFY(!doc->copy().awaitingCopy());
        Keychain::flush();
        QCOMPARE(late.has_value(), taken);
        if (taken)
            QCOMPARE(*late, copy);
        QVERIFY(!doc->copy().markStoredNow());
        QCOMPARE(keychain->items.value(doc->mirrorAccount()),
                 taken ? QByteArray("ok merged") : saveMeanwhile ? QByteArray("ok meanwhile") : copy);
        // Later saves: the copy follows them.
        doc->copy().mirror("ok later");
        Keychain::flush();
        QCOMPARE(keychain->items.value(doc->mirrorAccount()), QByteArray("ok later"));
        if (!file.isEmpty()) {
            QCOMPARE(problems.title(), QStringLiteral("A data file was damaged"));
            QVERIFY2(problems.message().contains(taken            ? QStringLiteral("The backup copy is shown in its place.")
                                                 : copy.isEmpty() ? QStringLiteral("There is no backup copy")
                                                                  : QStringLiteral("The backup copy couldn't be used either")),
                     qPrintable(problems.message()));
        } else {
            QVERIFY(!problems.pending());
        }
    }

    // A keyring that fails to read the copy has not said there is none: the document stays
    // restoring, nothing goes over the copy, the user hears that it could not be read yet, and
    // it is asked again until it answers.
    void failedReadIsNoAnswer() {
        auto failing = std::make_shared<FailingReadsKeychain>();
        failing->failingReads = 2;  // the load's look, and the first ask after it
        Keychain::setBackend(failing);
        QObject store;
        DocumentFile doc(user, QStringLiteral("data.json"), QStringLiteral("problems."));
        QVERIFY(writeFileAtomic(doc.filePath(), "damaged"));
        failing->items.insert(doc.mirrorAccount(), "ok copy");
        std::optional<QByteArray> late;
        const auto takeCopy = [&](std::optional<QByteArray> &&bytes) {
            late = bytes;
            QVERIFY(doc.write("ok merged"));
            doc.copy().mirror("ok merged");
        };
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("did not decode; kept as")));
        QCOMPARE(doc.load<QByteArray>(decode, decode, {&store, takeCopy}), std::nullopt);
        QVERIFY(doc.copy().awaitingCopy());
        QVERIFY(doc.write("ok meanwhile"));
        doc.copy().mirror("ok meanwhile");
        QTRY_VERIFY(problems.pending());
        QVERIFY2(problems.message().contains(QStringLiteral("couldn't read the backup copy yet"))
                     && !problems.message().contains(QStringLiteral("no backup copy")),
                 qPrintable(problems.message()));
        Keychain::flush();
        QCOMPARE(failing->items.value(doc.mirrorAccount()), QByteArray("ok copy"));
        QVERIFY(doc.copy().markStoredNow());

        QTRY_COMPARE_WITH_TIMEOUT(late, std::optional<QByteArray>("ok copy"), 10000);
        Keychain::flush();
        QCOMPARE(failing->items.value(doc.mirrorAccount()), QByteArray("ok merged"));
        QVERIFY(!doc.copy().markStoredNow());
    }

    // A run with no keyring cannot say there is no copy (the keyring may only be away this
    // run): a mark left by an earlier run stays, with its note, and so does one the run makes
    // before it writes; the file stands, and the user hears once that no copies are kept.
    void noKeyringKeepsTheMarkAndTells() {
        keychain->noService = true;
        QObject store;
        DocumentFile doc(user, QStringLiteral("data.json"), QStringLiteral("problems."));
        QVERIFY(writeFileAtomic(doc.filePath(), "ok saved while restoring"));
        const QByteArray mark = KeychainCopy::markBytes(QJsonObject{{QStringLiteral("water"), 5}}, QStringLiteral("m1"));
        QVERIFY(writeFileAtomic(doc.filePath() + QStringLiteral(".restoring"), mark));
        std::optional<std::optional<QByteArray>> late;
        const auto takeCopy = [&](std::optional<QByteArray> &&bytes) { late = bytes; };
        QCOMPARE(doc.load<QByteArray>(decode, decode, {&store, takeCopy}), std::optional<QByteArray>("ok saved while restoring"));
        QTRY_VERIFY(problems.pending());
        QCOMPARE(problems.title(), QStringLiteral("No backup copies are kept"));
        QVERIFY(!doc.copy().awaitingCopy());
        QVERIFY(doc.copy().restoreUnfinished());
        QVERIFY(!late);
        doc.copy().editRestoringNote([](QJsonObject &note) { note.insert(QStringLiteral("water"), 7); });
        QVERIFY(doc.write("ok later"));
        doc.copy().mirror("ok later");
        Keychain::flush();
        QCOMPARE(doc.readFile(), std::optional<QByteArray>("ok later"));
        QCOMPARE(readFile(doc.filePath() + QStringLiteral(".restoring")),
                 std::optional<QByteArray>(KeychainCopy::markBytes(QJsonObject{{QStringLiteral("water"), 7}}, QStringLiteral("m1"))));

        // A document with nothing of its own yet is marked before its first write.
        QVERIFY(QFile::remove(doc.filePath()));
        QVERIFY(QFile::remove(doc.filePath() + QStringLiteral(".restoring")));
        DocumentFile fresh(user, QStringLiteral("data.json"), QStringLiteral("problems."));
        QCOMPARE(fresh.load<QByteArray>(decode, decode, {&store, takeCopy}), std::nullopt);
        QVERIFY(fresh.write("ok first"));
        QVERIFY(fresh.copy().markStoredNow());
    }

    // What a merge needs to give again what it gave (water added meanwhile, say) is kept with
    // the restoring mark: a later start's merge sees it, and it goes with the mark. A document
    // closed before its copy answered hears nothing of that answer.
    void restoringNoteLastsWithTheMark() {
        keychain->items.insert(QStringLiteral("backup.problems.") + user, "ok copy");
        keychain->locked = true;
        const QJsonObject note{{QStringLiteral("water"), QJsonObject{{QStringLiteral("2026-12-01"), 500}}}};
        QObject store;  // outlives the first document
        {
            DocumentFile first(user, QStringLiteral("data.json"), QStringLiteral("problems."));
            QVERIFY(writeFileAtomic(first.filePath(), "damaged"));
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("did not decode; kept as")));
            first.load<QByteArray>(decode, decode, {&store, [](std::optional<QByteArray> &&) { QFAIL("a closed document took the copy"); }});
            QVERIFY(first.copy().restoreUnfinished());
            first.copy().setRestoringNote(note);
            QVERIFY(first.write("ok meanwhile"));
        }
        DocumentFile again(user, QStringLiteral("data.json"), QStringLiteral("problems."));
        QJsonObject seen;
        const auto takeCopy = [&](std::optional<QByteArray> &&) {
            seen = again.copy().restoringNote();
            QVERIFY(again.write("ok merged"));
            again.copy().mirror("ok merged");
        };
        QCOMPARE(again.load<QByteArray>(decode, decode, {&store, takeCopy}), QByteArray("ok meanwhile"));
        QCOMPARE(again.copy().restoringNote(), note);
        keychain->unlock();
        QTRY_VERIFY(!again.copy().awaitingCopy());
        Keychain::flush();
        QCOMPARE(seen, note);
        QVERIFY(!again.copy().markStoredNow());
        QVERIFY(again.copy().restoringNote().isEmpty());
        again.copy().setRestoringNote(note);  // no mark: nothing to keep it for
        QVERIFY(again.copy().restoringNote().isEmpty());
    }

    // What was kept beside a file is read at a later start, and the user hears of it: the
    // file still cannot be read (changes still go beside it), the file is damaged now (set
    // aside, the kept changes shown in its place), or what was kept does not decode (set
    // aside too, and said to be what held the changes).
    void keptBesideIsTold_data() {
        QTest::addColumn<QByteArray>("file");  // "folder": a folder in its place
        QTest::addColumn<QByteArray>("kept");
        QTest::addColumn<QByteArray>("loaded");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("said");
        QTest::newRow("file still unreadable") << QByteArray("folder") << QByteArray("ok kept") << QByteArray("ok kept")
                                               << QStringLiteral("A data file couldn't be read")
                                               << QStringList{QStringLiteral("The changes kept beside it while it couldn't be read are shown meanwhile"),
                                                              QStringLiteral("changes made meanwhile are saved beside it, in ")};
        QTest::newRow("file damaged now") << QByteArray("damaged") << QByteArray("ok kept") << QByteArray("ok kept")
                                          << QStringLiteral("A data file was damaged")
                                          << QStringList{QStringLiteral("The changes kept beside it while it couldn't be read are shown in its place"),
                                                         QStringLiteral("data.json.damaged")};
        QTest::newRow("kept does not decode") << QByteArray("ok file") << QByteArray("bad") << QByteArray("ok file")
                                              << QStringLiteral("A data file was damaged")
                                              << QStringList{QStringLiteral("data.json.kept couldn't be read"),
                                                             QStringLiteral("It held the changes made while data.json couldn't be read"),
                                                             QStringLiteral("data.json.kept.damaged")};
    }
    void keptBesideIsTold() {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, kept);
        QFETCH(QByteArray, loaded);
        QFETCH(QString, title);
        QFETCH(QStringList, said);
        DocumentFile doc(user, QStringLiteral("data.json"), QStringLiteral("problems."));
        QVERIFY(file == "folder" ? QDir().mkpath(doc.filePath()) : writeFileAtomic(doc.filePath(), file));
        QVERIFY(writeFileAtomic(doc.keptPath(), kept));
        QCOMPARE(doc.load<QByteArray>(decode, decode), std::optional<QByteArray>(loaded));
        QVERIFY(problems.pending());
        QCOMPARE(problems.title(), title);
        for (const QString &part : said)
            QVERIFY2(problems.message().contains(part), qPrintable(problems.message()));
        problems.acknowledge();
        QVERIFY(!problems.pending());
    }

    // The file is readable again beside what was kept while it was not: the owner brings it in
    // (once), and the file then holds both. Should the file become unreadable again during
    // that save and come back as it was, it is not brought in a second time.
    void fileBackIsBroughtInOnce() {
        QObject store;
        DocumentFile doc(user, QStringLiteral("data.json"), QStringLiteral("problems."));
        QVERIFY(writeFileAtomic(doc.filePath(), "ok file"));
        // Kept with what was done meanwhile, as a save beside the file writes it.
        const QJsonObject meanwhile{{QStringLiteral("water"), 500}};
        QVERIFY(writeFileAtomic(doc.keptPath(), KeychainCopy::stamped("{\"ok\":\"kept\"}", QString(),
                                                                       {{QStringLiteral("meanwhile"), meanwhile}})));
        const auto decodeJson = [](const QByteArray &bytes) {
            return bytes.startsWith("ok") || bytes.startsWith("{\"ok") ? std::optional<QByteArray>(bytes) : std::nullopt;
        };
        int joins = 0;
        auto join = [&](QByteArray &&file, const QJsonObject &noted) {
            ++joins;
            QCOMPARE(file, QByteArray("ok file"));
            QCOMPARE(noted, meanwhile);
            // The file turns into a folder just as the joined document is saved.
            QVERIFY(QFile::remove(doc.filePath()) && QDir().mkpath(doc.filePath()));
            QVERIFY(!doc.write("{\"ok\":\"joined\"}"));
        };
        QCOMPARE(doc.load<QByteArray>(decodeJson, decodeJson, {&store, {}, join}), std::optional<QByteArray>("{\"ok\":\"kept\"}"));
        // Until the owner has brought the file in, saves go beside it.
        QVERIFY(doc.write("{\"ok\":\"kept more\"}"));
        QCOMPARE(read(doc.filePath()), QByteArray("ok file"));
        QTRY_COMPARE(joins, 1);
        problems.acknowledge();

        // The file comes back as it was: what was saved beside it holds it already.
        QVERIFY(QDir(doc.filePath()).removeRecursively());
        QVERIFY(writeFileAtomic(doc.filePath(), "ok file"));
        DocumentFile again(user, QStringLiteral("data.json"), QStringLiteral("problems."));
        QCOMPARE(again.load<QByteArray>(decodeJson, decodeJson, {&store, {}, join}), std::optional<QByteArray>("{\"ok\":\"joined\"}"));
        QVERIFY(again.write("{\"ok\":\"joined\"}"));
        QCOMPARE(read(again.filePath()), QByteArray("{\"ok\":\"joined\"}"));
        QVERIFY(!QFileInfo::exists(again.keptPath()));
        QTest::qWait(50);
        QCOMPARE(joins, 1);
    }

    // A failed save is told; when a later one works, what was said is no longer true: on
    // screen, it is followed by the truth; not yet shown, it is withdrawn.
    void failedSaveToldIsFollowedByTheTruth_data() {
        QTest::addColumn<bool>("onScreen");
        QTest::newRow("on screen") << true;
        QTest::newRow("not yet shown") << false;
    }
    void failedSaveToldIsFollowedByTheTruth() {
        QFETCH(bool, onScreen);
        DocumentFile file(user, QStringLiteral("data.json"), QStringLiteral("problems."));
        QVERIFY(QDir().mkpath(file.filePath()));
        QVERIFY(!file.write("ok 1"));
        QCOMPARE(problems.title(), QStringLiteral("Couldn't save your changes"));
        const int serial = problems.serial();
        if (onScreen)
            problems.shown(serial);
        QSignalSpy changed(&problems, &StoreProblems::changed);
        QVERIFY(QDir(file.filePath()).removeRecursively());
        QVERIFY(file.write("ok 2"));
        QCOMPARE(changed.size(), 1);
        if (!onScreen) {
            QVERIFY(!problems.pending());
            return;
        }
        QCOMPARE(problems.serial(), serial);
        QCOMPARE(problems.title(), QStringLiteral("Your changes are saved"));
        QVERIFY2(problems.message().contains(file.filePath()), qPrintable(problems.message()));
        problems.acknowledgeShown(serial);
        QVERIFY(!problems.pending());
        // A new failure is told again.
        QVERIFY(QFile::remove(file.filePath()) && QDir().mkpath(file.filePath()));
        QVERIFY(!file.write("ok 3"));
        QCOMPARE(problems.title(), QStringLiteral("Couldn't save your changes"));
        problems.acknowledge();
    }

    // The same file damaged twice in one run is told twice, each with where it is kept.
    void secondDamageInARunIsTold() {
        for (int damage = 0; damage < 2; ++damage) {
            DocumentFile file(user, QStringLiteral("data.json"), QStringLiteral("problems."));
            QVERIFY(writeFileAtomic(file.filePath(), "damaged"));
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("did not decode; kept as")));
            file.load<QByteArray>(decode, decode);
            QVERIFY2(problems.pending(), damage ? "the second damage" : "the first damage");
            QVERIFY2(problems.message().contains(file.setAsidePath()), qPrintable(problems.message()));
            problems.acknowledge();
        }
    }

    // A copy carries the id of its user, ahead of the document's bytes, which come back
    // exactly; a copy written without one (by an earlier build) still loads, and another
    // user's copy is refused and told.
    void copyCarriesItsOwner_data() {
        QTest::addColumn<QByteArray>("copy");
        QTest::addColumn<bool>("taken");
        const QByteArray doc = R"({"ok":[1,2]})";
        QTest::newRow("this user's") << KeychainCopy::stamped(doc, user) << true;
        QTest::newRow("no owner, as earlier builds wrote") << doc << true;
        QTest::newRow("another user's") << KeychainCopy::stamped(doc, QStringLiteral("user-2")) << false;
        QTest::newRow("this user's, with what a merge held")
            << KeychainCopy::stamped(doc, user, QJsonObject{{QStringLiteral("mark"), QStringLiteral("m1")}}) << true;
    }
    void copyCarriesItsOwner() {
        QFETCH(QByteArray, copy);
        QFETCH(bool, taken);
        // What a merge held: a note whose text has braces and quotes of its own.
        const QJsonObject merged{{QStringLiteral("mark"), QStringLiteral("m1")},
                                 {QStringLiteral("note"), QJsonObject{{QStringLiteral("water"), QJsonObject{{QStringLiteral("{\"day}"), 250}}}}}};
        for (const QByteArray &bytes : {QByteArray(R"({"ok":[1,2]})"), QByteArray("{}"), QByteArray("ok plain")}) {
            for (const QString &owner : {QStringLiteral("a \"quoted\" id"), QString()}) {
                for (const QJsonObject &held : {QJsonObject(), merged}) {
                    const QByteArray copy = KeychainCopy::stamped(bytes, owner, held);
                    QCOMPARE(KeychainCopy::copyBody(copy), bytes);
                    QCOMPARE(KeychainCopy::copyOwner(copy),
                             bytes.startsWith('{') && !owner.isEmpty() ? std::optional<QString>(owner) : std::nullopt);
                    QCOMPARE(KeychainCopy::copyMerged(copy), bytes.startsWith('{') ? held : QJsonObject());
                }
            }
        }
        const auto json = [](const QByteArray &bytes) {
            return bytes.startsWith("{\"ok\"") ? std::optional<QByteArray>(bytes) : std::nullopt;
        };
        DocumentFile file(user, QStringLiteral("data.json"), QStringLiteral("problems."));
        keychain->items.insert(file.mirrorAccount(), copy);
        if (!taken)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("holds another user's copy")));
        QCOMPARE(file.load<QByteArray>(json, json), taken ? std::optional<QByteArray>(R"({"ok":[1,2]})") : std::nullopt);
        QCOMPARE(problems.pending(), !taken);
        if (!taken)
            QCOMPARE(problems.title(), QStringLiteral("A backup copy belongs to another account"));
        file.copy().mirror(R"({"ok":[3]})");
        Keychain::flush();
        QCOMPARE(KeychainCopy::copyOwner(keychain->items.value(file.mirrorAccount())), std::optional<QString>(user));
    }

    // Records come together by their ids: the store's own stand, the copy's others are added.
    void mergeKeepsBothByIds() {
        QList<std::pair<int, QString>> mine{{2, QStringLiteral("mine")}, {5, QStringLiteral("new")}};
        DocumentFile::mergeById(mine, {{1, QStringLiteral("one")}, {2, QStringLiteral("copy")}, {3, QStringLiteral("three")}},
                                [](const std::pair<int, QString> &r) { return r.first; });
        QCOMPARE(mine, (QList<std::pair<int, QString>>{{1, QStringLiteral("one")}, {2, QStringLiteral("mine")},
                                                       {3, QStringLiteral("three")}, {5, QStringLiteral("new")}}));
    }
};

QTEST_GUILESS_MAIN(TstDocumentFile)
#include "tst_documentfile.moc"
