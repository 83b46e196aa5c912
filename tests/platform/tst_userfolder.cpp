/*
 * Checks how the platform layer names, creates and protects the user's folders, and how it writes,
 * reads, sets aside and cleans up files, using a real file system. Most tests work in a temporary
 * folder of their own, while those for user folders use the application data location, which is
 * switched to Qt's test mode and emptied before the first test. Results are judged from outside:
 * permission bits through stat, folder listings and the bytes read back. Write failures are
 * provoked by lowering the process's file size limit for one scope, and unreadable paths come from
 * a support helper.
 */
#include "platform/data/UserFolder.h"
#include "support/UnreadableFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// Gives the permission bits with setuid, setgid and sticky included, so a comparison with 0700
// also fails on a stray special bit. A path that can't be examined gives -1, which equals no mode.
int modeOf(const QString &path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

// Makes every file write beyond `bytes` fail (EFBIG) while alive; works for root too, where
// a read-only folder would not stop a write.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        // By default SIGXFSZ ends the process when a write passes the limit; ignored, the write
        // returns EFBIG instead. The signal stays ignored after this object is gone.
        std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &old);
        rlimit limit = old;
        // Only the soft limit is lowered. The hard limit keeps its old value, so the destructor
        // can raise the soft one again without privileges.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &old); }

private:
    rlimit old{};
};

}  // namespace

// Qt Test runs each private slot as a test, except that initTestCase runs once before them all and
// a slot ending in _data supplies the rows for the test of the same name.
class TstUserFolder : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Must come before the removal below: test mode redirects the standard locations, so the
        // recursive delete hits the test folder and not the user's real data.
        QStandardPaths::setTestModeEnabled(true);
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
    }

    void folderNames_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("expected");  // null = refused
        QTest::newRow("plain") << u"local-6F9619FF-8B86-D011-B42D-00C04FC964FF"_qs << u"local-6F9619FF-8B86-D011-B42D-00C04FC964FF"_qs;
        QTest::newRow("slash") << u"a/b"_qs << u"a_b"_qs;
        QTest::newRow("only slash") << u"/"_qs << u"_"_qs;
        // Only the slash is replaced. The dots may stay, since ".._etc" is a single path component
        // and can't climb to the parent.
        QTest::newRow("dot-dot then slash") << u"../etc"_qs << u".._etc"_qs;
        QTest::newRow("leading slash") << u"/etc/passwd"_qs << u"_etc_passwd"_qs;
        QTest::newRow("unicode kept") << u"Zoë ✓"_qs << u"Zoë ✓"_qs;
        QTest::newRow("three dots") << u"..."_qs << u"..."_qs;
        QTest::newRow("empty") << u""_qs << QString();
        QTest::newRow("dot") << u"."_qs << QString();
        QTest::newRow("dot-dot") << u".."_qs << QString();
        QTest::newRow("newline") << u"a\nb"_qs << QString();
        QTest::newRow("tab") << u"\t"_qs << QString();
        // One NUL character, a string of length 1, so this row differs from the empty id.
        QTest::newRow("nul") << QString(QChar(0)) << QString();
        QTest::newRow("delete") << u"a\x7f"_qs << QString();
        QTest::newRow("C1 control") << QString(QChar(0x85)) << QString();
    }

    void folderNames() {
        QFETCH(QString, id);
        QFETCH(QString, expected);
        const std::optional<QString> name = platform::userFolderName(id);
        // A refused id must be refused by both calls, so no folder is made for a name that was
        // turned down.
        if (expected.isNull()) {
            QVERIFY(!name);
            QVERIFY(!platform::userFolder(id));
        } else {
            // A wrongly refused id shows up as a failed comparison here, where dereferencing the
            // empty optional would be undefined.
            QCOMPARE(name.value_or(QString()), expected);
        }
    }

    void userFolderIsPrivateAndInsideApplicationSupport() {
        const QString base = platform::applicationSupportDir();
        const std::optional<QString> folder = platform::userFolder(u"x/y"_qs);
        QVERIFY(folder);
        // The slash in "x/y" became an underscore, so the folder is a direct child of "users" and
        // not two levels deep.
        QCOMPARE(*folder, base + u"/users/x_y"_qs);
        QVERIFY(QFileInfo(*folder).isDir());
        QCOMPARE(modeOf(*folder), 0700);
        QCOMPARE(modeOf(base + u"/users"_qs), 0700);
        QCOMPARE(modeOf(base), 0700);
    }

    void ensurePrivateDirNarrowsItsFolderOnly() {
        QTemporaryDir tmp;
        const QString path = tmp.filePath(u"a/b/c"_qs);
        QVERIFY(platform::ensurePrivateDir(path));
        QCOMPARE(modeOf(tmp.filePath(u"a"_qs)), 0700);
        QCOMPARE(modeOf(path), 0700);
        ::chmod(QFile::encodeName(path).constData(), 0755);
        // The folder already exists with mode 0755, so this call has nothing to create and must
        // still narrow it to 0700.
        QVERIFY(platform::ensurePrivateDir(path));
        QCOMPARE(modeOf(path), 0700);
        // A file in the way is an error, with a reason.
        QFile blocker(tmp.filePath(u"file"_qs));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QString error;
        // "file" is a regular file, so no folder can be created beneath it, even by root.
        QVERIFY(!platform::ensurePrivateDir(tmp.filePath(u"file/sub"_qs), &error));
        QVERIFY(!error.isEmpty());
    }

    void atomicWritesArePrivateAndReplace() {
        QTemporaryDir tmp;
        const QString path = tmp.filePath(u"doc.json"_qs);
        QVERIFY(platform::writeFileAtomic(path, "first"));
        QCOMPARE(modeOf(path), 0600);
        ::chmod(QFile::encodeName(path).constData(), 0644);
        QVERIFY(platform::writeFileAtomic(path, "second"));
        // The replaced file's 0644 isn't carried over to the new content.
        QCOMPARE(modeOf(path), 0600);
        QCOMPARE(platform::readFile(path), std::optional<QByteArray>("second"));
        // Hidden entries are listed too, so a leftover temporary whose name starts with a dot
        // would also be caught.
        QCOMPARE(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"doc.json"_qs});
    }

    void failedWriteKeepsTheOldFile() {
        QTemporaryDir tmp;
        const QString path = tmp.filePath(u"doc.json"_qs);
        QVERIFY(platform::writeFileAtomic(path, "old content"));
        QString error;
        {
            // 4096 bytes against a limit of 64 makes the write fail partway. The limit holds for
            // the whole process, so the inner block ends it before the checks and writes that
            // follow.
            FileSizeLimit limit(64);
            QVERIFY(!platform::writeFileAtomic(path, QByteArray(4096, 'x'), &error));
        }
        QVERIFY(!error.isEmpty());
        QCOMPARE(platform::readFile(path), std::optional<QByteArray>("old content"));
        // No temporary file is left behind.
        QCOMPARE(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"doc.json"_qs});
        // A missing folder fails with a reason too.
        QVERIFY(!platform::writeFileAtomic(tmp.filePath(u"missing/doc.json"_qs), "x", &error));
    }

    void readFileTellsMissingFromEmpty() {
        QTemporaryDir tmp;
        QVERIFY(!platform::readFile(tmp.filePath(u"nothing"_qs)));
        QVERIFY(platform::writeFileAtomic(tmp.filePath(u"empty"_qs), QByteArray()));
        const std::optional<QByteArray> empty = platform::readFile(tmp.filePath(u"empty"_qs));
        // The optional holds a value whose bytes are empty; a missing file gives no value at all.
        QVERIFY(empty);
        QVERIFY(empty->isEmpty());
        QVERIFY(!platform::readFile(tmp.path()));  // a folder is not a file
    }

    // Only a file that is not there is "nothing stored"; one that is there but cannot be read
    // says why, and the read returns at once even for a pipe with no writer.
    void readTellsMissingFromUnreadable_data() {
        QTest::addColumn<int>("how");  // -1: a plain file
        QTest::addColumn<QString>("reason");
        QTest::newRow("file") << -1 << QString();
        QTest::newRow("folder") << int(testsupport::Unreadable::Folder) << u"A folder stands where the file should be"_qs;
        QTest::newRow("pipe") << int(testsupport::Unreadable::Pipe)
                              << u"Something other than a file stands where the file should be"_qs;
        QTest::newRow("read error") << int(testsupport::Unreadable::ReadError) << u"Input/output error"_qs;
    }
    void readTellsMissingFromUnreadable() {
        QFETCH(int, how);
        QFETCH(QString, reason);
        QTemporaryDir tmp;
        const QString path = tmp.filePath(u"doc.json"_qs);
        // Checked before anything is put at the path, so every row also covers the missing case.
        QCOMPARE(platform::readWholeFile(path).status, platform::FileRead::Missing);
        if (how < 0)
            QVERIFY(platform::writeFileAtomic(path, "bytes"));
        else
            QVERIFY(testsupport::putUnreadable(path, testsupport::Unreadable(how)));
        const platform::FileRead read = platform::readWholeFile(path);
        QCOMPARE(read.status, how < 0 ? platform::FileRead::Read : platform::FileRead::Unreadable);
        // Bytes come back only with the status Read; an unreadable path gives none, not a partial
        // result.
        QCOMPARE(read.bytes, how < 0 ? QByteArray("bytes") : QByteArray());
        QCOMPARE(read.reason, reason);
    }

    // Only the leftovers of atomic writes of the named file go: all of them when this app is
    // the file's only writer, and only settled ones when another may be writing it now.
    void staleTemporariesAreRemoved_data() {
        QTest::addColumn<int>("settledSeconds");
        QTest::newRow("this app's own file") << 0;
        QTest::newRow("a file other processes write") << 60;
    }
    void staleTemporariesAreRemoved() {
        QFETCH(int, settledSeconds);
        QTemporaryDir tmp;
        // A failed QVERIFY in here returns from the lambda only; the test is marked as failed but
        // runs on.
        const auto put = [&tmp](const QString &name, bool old) {
            const QString path = tmp.filePath(name);
            QVERIFY(platform::writeFileAtomic(path, "x"));
            if (old) {
                QFile f(path);
                QVERIFY(f.open(QIODevice::ReadWrite));
                QVERIFY(f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-120), QFileDevice::FileModificationTime));
            }
        };
        // Near misses that must survive although they are 120 seconds old: a damaged copy, a
        // suffix of three characters, one of six with a dash, and a matching suffix on another
        // file's name.
        QStringList kept{u"gym.json"_qs, u"gym.json.damaged-20260101T000000Z"_qs, u"gym.json.Ab3"_qs,
                         u"gym.json.ZkT-PO"_qs, u"tracker.json.ZkTYPO"_qs};
        for (const QString &name : kept)
            put(name, true);
        put(u"gym.json.ZkTYPO"_qs, true);
        put(u"gym.json.a1B2c3"_qs, true);
        put(u"gym.json.Fresh1"_qs, false);
        // With 60 seconds to settle, the file just written is too young to go while those aged 120
        // seconds are removed. With 0, it goes as well.
        if (settledSeconds > 0)
            kept.append(u"gym.json.Fresh1"_qs);
        platform::removeStaleTemporaries(tmp.filePath(u"gym.json"_qs), settledSeconds);
        QStringList left = QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden);
        // Both lists are sorted because the kept names were gathered in a different order from the
        // folder listing.
        left.sort();
        kept.sort();
        QCOMPARE(left, kept);
    }

    // A file larger than the reader's cap is not read.
    void largeFileIsNotRead() {
        QTemporaryDir tmp;
        const QString path = tmp.filePath(u"doc.json"_qs);
        QVERIFY(platform::writeFileAtomic(path, QByteArray(100, 'x')));
        // The cap is inclusive: 100 bytes pass a cap of 100 and are refused at 99.
        QCOMPARE(platform::readWholeFile(path, 100).status, platform::FileRead::Read);
        const platform::FileRead read = platform::readWholeFile(path, 99);
        QCOMPARE(read.status, platform::FileRead::TooLarge);
        QVERIFY(read.bytes.isEmpty());
        QVERIFY(!platform::readFile(path, 99));
        // A sparse file far past the cap answers at once.
        QFile sparse(tmp.filePath(u"sparse.json"_qs));
        // Resizing sets a length of 2 GiB without writing data. The qint64 keeps the shift from
        // overflowing an int.
        QVERIFY(sparse.open(QIODevice::WriteOnly) && sparse.resize(qint64(2) << 30));
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(platform::readWholeFile(sparse.fileName()).status, platform::FileRead::TooLarge);
        // The time bound catches a reader that goes through the content before comparing the size
        // with its cap.
        QVERIFY(timer.elapsed() < 1000);
    }

    void damagedFileIsSetAside() {
        QTemporaryDir tmp;
        const QString path = tmp.filePath(u"data.json"_qs);
        QVERIFY(platform::writeFileAtomic(path, "garbage"));
        const QString first = platform::setAsideDamaged(path);
        QVERIFY(first.startsWith(path + u".damaged-"_qs));
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(platform::readFile(first), std::optional<QByteArray>("garbage"));
        // A second one in the same second gets its own name.
        QVERIFY(platform::writeFileAtomic(path, "more garbage"));
        const QString second = platform::setAsideDamaged(path);
        QVERIFY(!second.isEmpty());
        QVERIFY(second != first);
        // The first copy still holds its own bytes, so the second move didn't overwrite it.
        QCOMPARE(platform::readFile(first), std::optional<QByteArray>("garbage"));
        QCOMPARE(platform::setAsideDamaged(path), QString());  // nothing left to move
    }

    void appGroupFolder() {
        const QString folder = platform::appGroupFolder(u"group.app.brimlow"_qs);
        QVERIFY(folder.endsWith(u"/brimlow-groups/group.app.brimlow"_qs));
        QCOMPARE(modeOf(folder), 0700);
        QCOMPARE(platform::appGroupFolder(u".."_qs), QString());
    }
};

// Supplies a main() with a QCoreApplication, so no display is needed. The .moc include below it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TstUserFolder)
#include "tst_userfolder.moc"
