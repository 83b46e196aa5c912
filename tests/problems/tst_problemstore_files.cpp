// The problem store on real files: folder naming, read order, the keychain copy, damaged and
// missing files, failing writes and the proof files.
#include "problems/ProblemStore.h"
#include "problems/StoreFixture.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/inotify.h>
#include <unistd.h>

using namespace problems;

namespace {

const QString user = QStringLiteral("local-8E1B3C2A-0000-4000-8000-000000000001");
const QString account = QStringLiteral("backup.problems.") + user;

QString dataPath(const QString &folder = user) {
    return StoreFixture::userDir(folder) + QStringLiteral("/data.json");
}

QByteArray documentWithSection(const QString &name) {
    UserData d;
    ProblemSection s;
    s.id = QUuid::createUuid();
    s.name = name;
    d.sections.append(s);
    return *d.encode();
}

QStringList damagedCopies(const QString &folder = user) {
    return QDir(StoreFixture::userDir(folder)).entryList({QStringLiteral("data.json.damaged-*")}, QDir::Files);
}

}  // namespace

class TestProblemStoreFiles : public QObject {
    Q_OBJECT
    StoreFixture fx;

private slots:
    void initTestCase() { StoreFixture::setUpProcess(); }
    void init() { fx.setUp(); }
    void cleanup() { fx.tearDown(); }

    void newUserWritesNothingUntilTheFirstChange() {
        ProblemStore store(user);
        QCOMPARE(store.data(), UserData{});
        QVERIFY(QFileInfo(store.folder() + QStringLiteral("/proofs")).isDir());
        QVERIFY(!QFile::exists(dataPath()));
        QVERIFY(!fx.mirror(account));

        store.addSection(QStringLiteral("S"));
        const QByteArray file = StoreFixture::read(dataPath());
        QCOMPARE(fx.mirror(account), std::optional<QByteArray>(file));  // the same bytes
        QCOMPARE(QFileInfo(dataPath()).permissions() & 0x0077, QFileDevice::Permissions());
        QCOMPARE(UserData::decode(file), std::optional<UserData>(store.data()));
    }

    void slashInTheIdNamesTheFolderNotTheAccount() {
        ProblemStore store(QStringLiteral("a/b"));
        QCOMPARE(store.folder(), StoreFixture::userDir(QStringLiteral("a_b")));
        store.markOnboarded();
        QVERIFY(QFile::exists(dataPath(QStringLiteral("a_b"))));
        QVERIFY(fx.mirror(QStringLiteral("backup.problems.a/b")));
    }

    void readOrder_data() {
        QTest::addColumn<bool>("file");
        QTest::addColumn<bool>("mirror");
        QTest::addColumn<QString>("expected");
        QTest::newRow("file wins over a newer mirror") << true << true << "from file";
        QTest::newRow("missing file, mirror") << false << true << "from mirror";
        QTest::newRow("neither") << false << false << "";
    }
    void readOrder() {
        QFETCH(bool, file);
        QFETCH(bool, mirror);
        QFETCH(QString, expected);
        if (file)
            StoreFixture::write(dataPath(), documentWithSection(QStringLiteral("from file")));
        if (mirror)
            fx.keychain->items.insert(account, documentWithSection(QStringLiteral("from mirror")));
        ProblemStore store(user);
        QCOMPARE(store.data().sections.isEmpty() ? QString() : store.data().sections[0].name, expected);
        QVERIFY(damagedCopies().isEmpty());

        // The next change writes the file again.
        store.markOnboarded();
        QCOMPARE(UserData::decode(StoreFixture::read(dataPath()))->sections.size(), expected.isEmpty() ? 0 : 1);
    }

    void undecodableMirrorGivesDefaults() {
        fx.keychain->items.insert(account, QByteArray("{\"sections\": 7}"));
        ProblemStore store(user);
        QCOMPARE(store.data(), UserData{});
    }

    // A file that reads but does not decode is kept aside, the keychain copy is tried, and
    // neither the file's bytes nor a good copy are lost to the next save.
    void damagedFileIsKeptAndTheCopyTried_data() {
        QTest::addColumn<bool>("goodMirror");
        QTest::newRow("good copy") << true;
        QTest::newRow("no copy") << false;
    }
    void damagedFileIsKeptAndTheCopyTried() {
        QFETCH(bool, goodMirror);
        const QByteArray damaged = "{\"sections\": [{\"id\": \"not a uuid\"}], \"proofs\": [";
        StoreFixture::write(dataPath(), damaged);
        const QByteArray copy = documentWithSection(QStringLiteral("from mirror"));
        if (goodMirror)
            fx.keychain->items.insert(account, copy);

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("data.json did not decode; kept as .*damaged-")));
        ProblemStore store(user);
        QCOMPARE(store.data().sections.size(), goodMirror ? 1 : 0);
        QCOMPARE(damagedCopies().size(), 1);
        QCOMPARE(StoreFixture::read(StoreFixture::userDir(user) + QLatin1Char('/') + damagedCopies().first()), damaged);
        QVERIFY(!QFile::exists(dataPath()));
        if (goodMirror)
            QCOMPARE(fx.mirror(account), std::optional<QByteArray>(copy));  // untouched by loading

        store.addSection(QStringLiteral("new"));
        QCOMPARE(damagedCopies().size(), 1);
        QCOMPARE(UserData::decode(StoreFixture::read(dataPath()))->sections.size(), goodMirror ? 2 : 1);
    }

    // A read started ahead stands in for the file only while the file is as it was then.
    void earlyRead_data() {
        QTest::addColumn<QString>("change");   // what happens to the file after the early read
        QTest::addColumn<QString>("expected"); // the section the store then holds
        QTest::addColumn<int>("setAside");     // damaged files moved aside
        // Same size and time: taken for unchanged, so the early read is what the store holds.
        QTest::newRow("same size and time") << "same-stamp" << "early" << 0;
        QTest::newRow("rewritten since") << "rewrite" << "later, and longer" << 0;
        QTest::newRow("removed since, copy in the keychain") << "remove" << "copy" << 0;
        QTest::newRow("damaged since") << "damage" << "copy" << 1;
    }
    void earlyRead() {
        QFETCH(QString, change);
        QFETCH(QString, expected);
        QFETCH(int, setAside);
        StoreFixture::write(dataPath(), documentWithSection(QStringLiteral("early")));
        fx.keychain->items.insert(account, documentWithSection(QStringLiteral("copy")));
        // The change comes once the early read has closed the file: surely later.
        const int reads = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        QVERIFY(reads >= 0);
        QVERIFY(inotify_add_watch(reads, QFile::encodeName(dataPath()).constData(), IN_CLOSE_NOWRITE) >= 0);
        ProblemStore::preload(user);
        char event[sizeof(inotify_event) + NAME_MAX + 1];
        const bool read = QTest::qWaitFor([&] { return ::read(reads, event, sizeof event) > 0; }, 5000);
        ::close(reads);
        QVERIFY(read);
        if (change == QLatin1String("same-stamp")) {
            const QDateTime modified = QFileInfo(dataPath()).lastModified();
            StoreFixture::write(dataPath(), documentWithSection(QStringLiteral("later")));
            QFile f(dataPath());
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(modified, QFileDevice::FileModificationTime));
        } else if (change == QLatin1String("rewrite"))
            StoreFixture::write(dataPath(), documentWithSection(QStringLiteral("later, and longer")));
        else if (change == QLatin1String("remove"))
            QFile::remove(dataPath());
        else if (change == QLatin1String("damage"))
            StoreFixture::write(dataPath(), "{ not json");
        ProblemStore store(user);
        QCOMPARE(store.data().sections.value(0).name, expected);
        QCOMPARE(damagedCopies().size(), setAside);
        // Taken once: a second store reads the file itself.
        StoreFixture::write(dataPath(), documentWithSection(QStringLiteral("second")));
        QCOMPARE(ProblemStore(user).data().sections.value(0).name, QStringLiteral("second"));
    }

    void earlyReadOfAnotherUserIsNotUsed() {
        StoreFixture::write(dataPath(), documentWithSection(QStringLiteral("mine")));
        ProblemStore::preload(QStringLiteral("local-someone-else"));
        ProblemStore store(user);
        QCOMPARE(store.data().sections.value(0).name, QStringLiteral("mine"));
    }

    void failingWriteKeepsEverything() {
        // A folder where data.json should be: the file cannot be read, so nothing is saved.
        QVERIFY(QDir().mkpath(dataPath()));
        const QByteArray copy = documentWithSection(QStringLiteral("from mirror"));
        fx.keychain->items.insert(account, copy);

        ProblemStore store(user);
        QCOMPARE(store.data().sections.size(), 1);  // unreadable file: the copy
        store.addSection(QStringLiteral("kept in memory"));
        QCOMPARE(store.data().sections.size(), 2);
        // The copy the document was taken from follows it: what is added is kept there.
        const std::optional<UserData> copied = UserData::decode(fx.mirror(account).value_or(QByteArray()));
        QVERIFY(copied);
        QCOMPARE(copied->sections.size(), 2);
        QVERIFY(QFileInfo(dataPath()).isDir());
        QCOMPARE(platform::StoreProblems::instance()->title(), QStringLiteral("A data file couldn't be read"));

        // Once nothing stands there the next save writes the whole document (a readable file
        // appearing instead would not be written over: the store never read it).
        QVERIFY(QDir(dataPath()).removeRecursively());
        store.markOnboarded();
        const std::optional<UserData> onDisk = UserData::decode(StoreFixture::read(dataPath()));
        QVERIFY(onDisk);
        QCOMPARE(onDisk->sections.size(), 2);
        QCOMPARE(fx.mirror(account), std::optional<QByteArray>(StoreFixture::read(dataPath())));
    }

    void userFolderThatCannotBeMade() {
        // A regular file where the user folder should be.
        const QString folder = StoreFixture::userDir(user);
        StoreFixture::write(folder, "not a folder");
        ProblemStore store(user);
        store.addSection(QStringLiteral("S"));
        QCOMPARE(store.data().sections.size(), 1);
        QVERIFY(fx.mirror(account));  // the copy still keeps what cannot be saved to a file
        QCOMPARE(store.saveMedia("x", QStringLiteral("jpg")), std::optional<QString>());
        QCOMPARE(StoreFixture::read(folder), QByteArray("not a folder"));
    }

    void keychainWriteFailureIsIgnored() {
        fx.keychain->failWrites = true;
        ProblemStore store(user);
        store.addSection(QStringLiteral("S"));
        QVERIFY(QFile::exists(dataPath()));
        QVERIFY(!fx.mirror(account));
    }

    void mediaFiles() {
        ProblemStore store(user);
        const std::optional<QString> photo = store.saveMedia("jpeg bytes", QStringLiteral("JPG"));
        QVERIFY(photo);
        QCOMPARE(photo->size(), 36 + 1 + 3);
        QVERIFY(photo->endsWith(QStringLiteral(".JPG")));
        QCOMPARE(photo->left(36), photo->left(36).toUpper());
        QCOMPARE(StoreFixture::read(store.proofFilePath(*photo)), QByteArray("jpeg bytes"));

        QTemporaryDir source;
        const QString clip = source.filePath(QStringLiteral("clip.MOV"));
        const QString bare = source.filePath(QStringLiteral("recording"));
        StoreFixture::write(clip, "movie");
        StoreFixture::write(bare, "movie 2");
        const std::optional<QString> a = store.importMedia(clip);
        const std::optional<QString> b = store.importMedia(bare);
        QVERIFY(a && a->endsWith(QStringLiteral(".mov")));
        QVERIFY(b && b->endsWith(QStringLiteral(".mov")));
        QVERIFY(QFile::exists(clip));  // the source stays
        QCOMPARE(StoreFixture::read(store.proofFilePath(*a)), QByteArray("movie"));
        QVERIFY(!store.importMedia(source.filePath(QStringLiteral("missing.mp4"))));
        const std::optional<QString> viaUrl = store.importMedia(QUrl::fromLocalFile(clip));
        QVERIFY(viaUrl && viaUrl->endsWith(QStringLiteral(".mov")) && *viaUrl != *a);
        QVERIFY(!store.importMedia(QUrl(QStringLiteral("https://example.com/clip.mov"))));

        store.deleteMedia({QStringLiteral("NOT-THERE.jpg"), *photo});
        QVERIFY(!QFile::exists(store.proofFilePath(*photo)));
        QVERIFY(QFile::exists(store.proofFilePath(*a)));
        QVERIFY(!QFile::exists(dataPath()));  // media operations do not touch the document
    }

    // Names from the document only ever address a file inside the proofs folder.
    void onlyPlainFileNamesAreUsed_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("parent") << "../data.json";
        QTest::newRow("dot dot") << "..";
        QTest::newRow("dot") << ".";
        QTest::newRow("empty") << "";
        QTest::newRow("absolute") << "/etc/passwd";
        QTest::newRow("sub folder") << "a/b.jpg";
        QTest::newRow("control") << "a\nb.jpg";
    }
    void onlyPlainFileNamesAreUsed() {
        QFETCH(QString, name);
        ProblemStore store(user);
        store.markOnboarded();
        QCOMPARE(store.proofFilePath(name), QString());
        store.deleteMedia({name, QStringLiteral("../data.json")});
        QVERIFY(QFile::exists(dataPath()));
        QVERIFY(!store.saveMedia("x", QStringLiteral("jpg/../../data.json")));
        QVERIFY(QFile::exists(dataPath()));
    }
};

QTEST_GUILESS_MAIN(TestProblemStoreFiles)
#include "tst_problemstore_files.moc"
