// A store's file that cannot be saved, or that was damaged with no copy to fall back on, is
// told to the user once, with the reason and where the file is.
#include "platform/DocumentStore.h"
#include "platform/DocumentStoreProblems.h"
#include "platform/Keychain.h"
#include "platform/UserFolder.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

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
        Keychain::setBackendForTesting(keychain);
        problems.resetForTesting();
    }
    void cleanup() { Keychain::setBackendForTesting(nullptr); }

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

    void damagedFileWithoutCopyIsToldWithWhereItIsKept_data() {
        QTest::addColumn<QByteArray>("copy");  // empty: none
        QTest::addColumn<bool>("told");
        QTest::newRow("no copy") << QByteArray() << true;
        QTest::newRow("copy that does not decode") << QByteArray("bad") << true;
        QTest::newRow("good copy") << QByteArray("ok copy") << false;
    }
    void damagedFileWithoutCopyIsToldWithWhereItIsKept() {
        QFETCH(QByteArray, copy);
        QFETCH(bool, told);
        DocumentFile file(user, QStringLiteral("data.json"), QStringLiteral("problems."));
        QVERIFY(writeFileAtomic(file.filePath(), "damaged"));
        if (!copy.isEmpty())
            keychain->items.insert(file.mirrorAccount(), copy);

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("did not decode; kept as")));
        const std::optional<QByteArray> loaded = file.load<QByteArray>(decode, decode);
        QCOMPARE(loaded.has_value(), !told);
        QVERIFY(!file.setAsidePath().isEmpty());
        QCOMPARE(read(file.setAsidePath()), QByteArray("damaged"));
        QCOMPARE(problems.pending(), told);
        if (told) {
            QCOMPARE(problems.title(), QStringLiteral("A data file was damaged"));
            QVERIFY2(problems.message().contains(file.setAsidePath()), qPrintable(problems.message()));
        }
    }
};

QTEST_GUILESS_MAIN(TstDocumentFile)
#include "tst_documentfile.moc"
