// A keyring that takes five seconds over every answer (one waiting for its password, say):
// the window's thread goes on handling its events throughout sign-in, the session's save and a
// document's load from its keychain copy, and each answer lands once it comes. No clock
// decides anything here: an event posted while a request waits must run before its answer.
//
// And whenever the keyring answers (at once, late, after an unlock, or only in a later run), a
// store whose file was damaged or replaced by a folder ends with every record its copy held and
// every one added meanwhile, in the file and in the copy, and what the user was told is true.
#include "accounts/AuthService.h"
#include "accounts/LocalAccounts.h"
#include "accounts/SignInModel.h"
#include "app/PopupRouter.h"
#include "gym/GymStore.h"
#include "improvement/ImprovementStore.h"
#include "nutrition/TrackerStore.h"
#include "platform/data/DocumentFile.h"
#include "platform/data/DocumentStoreProblems.h"
#include "platform/data/UserFolder.h"
#include "platform/secrets/Keychain.h"
#include "platform/settings/Settings.h"
#include "problems/ProblemStore.h"
#include "support/FailingReadsKeychain.h"
#include "support/InMemoryKeychain.h"
#include "support/SettingsReset.h"
#include "support/StoreProblemsReset.h"

#include <QCoroTask>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFile>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace accounts;
using namespace Qt::StringLiterals;

namespace {
constexpr int answerMs = 5000;
constexpr int patienceMs = 60000;  // a slow machine's, for answers queued behind each other
// The table's late keyring: after the user's first steps, well before the store tells of it.
constexpr int lateMs = 600;
// Slower than this, the queue behind a sign-in (the session's item, the table's copy) may
// outlast the quit's 10 s flush.
constexpr int answerMs_quitsTooSoon = 2000;

// Whether an event posted now is handled before `pending()` stops being true.
template <typename Pending>
bool servedWhile(Pending pending) {
    bool served = false;
    QTimer::singleShot(0, [&] { served = true; });
    return QTest::qWaitFor([&] { return served; }, patienceMs) && pending();
}

// One per-user store as the table below drives it: records are told apart by a tag.
struct StoreKind {
    QString file;
    QString copyWord;  // the copy's account: "backup." + copyWord + the user id
    std::function<std::unique_ptr<QObject>(const QString &user)> make;
    std::function<void(QObject *, const QString &tag)> add;
    std::function<QStringList(QObject *)> shown;
    std::function<QStringList(const QByteArray &)> inFile;
    std::function<QStringList(const QByteArray &)> inCopy;
    bool perUser = true;  // else the file is directly in the data folder, its copy the user's alone

    QString path(const QString &user) const {
        return perUser ? *platform::userFolder(user) + QLatin1Char('/') + file : accounts::LocalAccounts::filePath();
    }
    QString account(const QString &user) const { return u"backup."_s + copyWord + (perUser ? user : QString()); }
};

// A copy's document, without the owner it carries.
QByteArray body(const QByteArray &copy) {
    return platform::KeychainCopy::copyBody(copy);
}

QStringList sorted(QStringList list) {
    list.sort();
    return list;
}

StoreKind storeKind(const QString &name) {
    using namespace Qt::StringLiterals;
    if (name == u"problems"_s) {
        auto tags = [](const QByteArray &bytes) {
            QStringList out;
            if (const auto d = problems::UserData::decode(bytes))
                for (const auto &s : d->sections)
                    out << s.name;
            return out;
        };
        return {u"data.json"_s, u"problems."_s, [](const QString &u) { return std::make_unique<problems::ProblemStore>(u); },
                [](QObject *o, const QString &tag) { static_cast<problems::ProblemStore *>(o)->addSection(tag); },
                [](QObject *o) {
                    QStringList out;
                    for (const auto &s : static_cast<problems::ProblemStore *>(o)->data().sections)
                        out << s.name;
                    return out;
                },
                tags, [tags](const QByteArray &copy) { return tags(body(copy)); }};
    }
    if (name == u"food"_s) {
        auto tags = [](const QByteArray &bytes) {
            QStringList out;
            if (const auto days = nutrition::decodeDays(bytes))
                for (const auto &day : *days)
                    for (const auto &e : day.entries)
                        out << e.name;
            return out;
        };
        return {u"tracker.json"_s, u"tracker."_s, [](const QString &u) { return std::make_unique<nutrition::TrackerStore>(u); },
                [](QObject *o, const QString &tag) {
                    nutrition::FoodEntry e;
                    e.id = QUuid::createUuid();
                    e.name = tag;
                    e.kcal = 100;
                    e.time = platform::Timestamp::now();
                    QVERIFY(static_cast<nutrition::TrackerStore *>(o)->add(e));
                },
                [](QObject *o) {
                    QStringList out;
                    for (const auto &day : static_cast<nutrition::TrackerStore *>(o)->days())
                        for (const auto &e : day.entries)
                            out << e.name;
                    return out;
                },
                tags, [tags](const QByteArray &copy) { return tags(body(copy)); }};
    }
    if (name == u"gym"_s) {
        // A workout log's tag is its length in seconds.
        auto tags = [](const QByteArray &bytes) {
            QStringList out;
            if (const auto d = gym::GymData::decode(bytes))
                for (const auto &l : d->logs)
                    out << QString::number(l.seconds);
            return out;
        };
        return {u"gym.json"_s, u"gym."_s, [](const QString &u) { return std::make_unique<gym::GymStore>(u); },
                [](QObject *o, const QString &tag) {
                    auto *store = static_cast<gym::GymStore *>(o);
                    store->log(gym::GymLibrary::workouts(store->data().level).constFirst(), tag.toLongLong());
                },
                [](QObject *o) {
                    QStringList out;
                    for (const auto &l : static_cast<gym::GymStore *>(o)->data().logs)
                        out << QString::number(l.seconds);
                    return out;
                },
                tags, [tags](const QByteArray &copy) { return tags(body(copy)); }};
    }
    if (name == u"accounts"_s) {
        // An account's tag is its address.
        auto tags = [](const QByteArray &bytes) {
            const auto table = accounts::AccountsTable::decode(bytes);
            return table ? table->keys() : QStringList();
        };
        // Opened as a store is: its file (and, when it cannot be used, its copy) read at once.
        StoreKind kind{u"accounts.json"_s, u"accounts"_s,
                       [](const QString &) -> std::unique_ptr<QObject> {
                           auto table = std::make_unique<accounts::AccountsTable>();
                           table->addresses();
                           return table;
                       },
                       [](QObject *o, const QString &tag) {
                           QVERIFY(static_cast<accounts::AccountsTable *>(o)->registerAccount(tag, u"secret1"_s));
                       },
                       [](QObject *o) { return static_cast<accounts::AccountsTable *>(o)->addresses(); }, tags, tags};
        kind.perUser = false;
        return kind;
    }
    // The improvement marks: the copy holds the marks alone.
    return {u"improvement.json"_s, u"improvement.done."_s,
            [](const QString &u) { return std::make_unique<improvement::ImprovementStore>(u); },
            [](QObject *o, const QString &tag) { static_cast<improvement::ImprovementStore *>(o)->toggleDone(tag); },
            [](QObject *o) { return static_cast<improvement::ImprovementStore *>(o)->data().done.keys(); },
            [](const QByteArray &bytes) {
                const auto d = improvement::ImprovementData::decode(bytes);
                return d ? d->done.keys() : QStringList();
            },
            [](const QByteArray &bytes) {
                const auto d = improvement::decodeDoneMarks(body(bytes));
                return d ? d->keys() : QStringList();
            }};
}

QByteArray fileBytes(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The record tags of a store: a workout log's is its length in seconds, an account's its address.
QString tagOf(const QString &kind, const QString &word) {
    if (kind == u"gym"_s)
        return word == u"old"_s ? u"600"_s : word == u"new"_s ? u"900"_s : u"1200"_s;
    return kind == u"accounts"_s ? word + u"@example.com"_s : word;
}
std::pair<QString, QString> oldAndNewTags(const QString &kind) {
    return {tagOf(kind, u"old"_s), tagOf(kind, u"new"_s)};
}

// An earlier run that left the old record in the store's file and in its keychain copy (in the
// keyring it returns, now the keychain's): the file's path.
QString earlierRun(const StoreKind &store, const QString &user, const QString &oldTag,
                   std::shared_ptr<platform::InMemoryKeychain> &keyring) {
    keyring = std::make_shared<platform::InMemoryKeychain>();
    platform::Keychain::setBackend(keyring);
    {
        auto first = store.make(user);
        store.add(first.get(), oldTag);
    }
    const QString path = store.path(user);
    platform::Keychain::flush();
    return path;
}

// The next run's keyring, holding what `before` holds, now the keychain's.
std::shared_ptr<platform::InMemoryKeychain> keyringAfter(const platform::InMemoryKeychain &before) {
    auto next = std::make_shared<platform::InMemoryKeychain>();
    next->items = before.items;
    platform::Keychain::setBackend(next);
    return next;
}

// An earlier run that left the old record in the store's file and copy, and a file damaged since.
struct DamagedSince {
    StoreKind store;
    QString user;
    QString oldTag, newTag, laterTag;
    QString path, copyAccount;
    std::shared_ptr<platform::InMemoryKeychain> keyring;  // the earlier run's

    DamagedSince(const QString &kind, const QString &who)
        : store(storeKind(kind)), user(who), oldTag(tagOf(kind, u"old"_s)), newTag(tagOf(kind, u"new"_s)),
          laterTag(tagOf(kind, u"later"_s)) {
        path = earlierRun(store, user, oldTag, keyring);
        copyAccount = store.account(user);
        platform::writeFileAtomic(path, "{\"damaged");
    }
};

// A start where nobody signs in or up: it takes the accounts table's mark up, and the mark goes.
void startTakesUpTheAccountsMark() {
    {
        AuthService auth(std::nullopt);
        auth.takeUpAccountsMark();
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(LocalAccounts::filePath() + u".restoring"_s), patienceMs);
    }
    platform::Keychain::flush();
}

void addStoreRows() {
    QTest::addColumn<QString>("kind");
    for (const char *kind : {"problems", "food", "gym", "improvement", "accounts"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

// Every problem told so far, read and closed as the user would.
QStringList toldProblems() {
    QStringList told;
    auto *problems = platform::StoreProblems::instance();
    while (problems->pending()) {
        told << problems->title() + u": "_qs + problems->message();
        problems->acknowledge();
    }
    return told;
}

enum Keyring { AtOnce, Late, UnlockedLater, LockedForGood, FailsFirst };
enum Doing { Nothing, AddsFirst, FolderInPlace, ReopensAround };
}  // namespace

class TstSlowKeyring : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Runs that share the stores out go side by side: each in a data folder of its own.
        if (const QString stores = qEnvironmentVariable("TST_SLOWKEYRING_STORES"); !stores.isEmpty())
            QCoreApplication::setApplicationName(QCoreApplication::applicationName() + u'-' + stores);
    }
    void init() {
        QStandardPaths::setTestModeEnabled(true);
        testsupport::emptySettings(platform::SettingsStore::standard());
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
    }
    void cleanup() {
        platform::Keychain::setBackend(nullptr);
        testsupport::forgetStoreProblems();
    }

    void windowKeepsServingWhileTheKeyringWaits() {
        // A returning user: their account file, a saved session and their problems' copy in
        // the keyring (the problems file itself is gone).
        auto fast = std::make_shared<platform::InMemoryKeychain>();
        platform::Keychain::setBackend(fast);
        const QString email = QStringLiteral("ann@example.com"), password = QStringLiteral("secret1");
        const auto ann = LocalAccounts::registerAccount(email, password);
        QVERIFY(ann);
        const QString copyAccount = QStringLiteral("backup.problems.") + ann.value().id;
        {
            problems::ProblemStore store(ann.value().id);
            store.addSection(QStringLiteral("From the copy"));
            QVERIFY(QFile::remove(QDir(store.folder()).filePath(QStringLiteral("data.json"))));
        }
        platform::Keychain::flush();
        auto slow = std::make_shared<platform::InMemoryKeychain>();
        slow->items = fast->items;
        const QString session = QString::fromLatin1(SessionStore::key);
        slow->items.insert(session, SessionStore::encode(ann.value(), QStringLiteral("earlier token")));
        slow->answerAfterMs = answerMs;
        platform::Keychain::setBackend(slow);
        const QByteArray copy = slow->items.value(copyAccount);
        QVERIFY(!copy.isEmpty());

        // The start: the sign-in screen, on "Log in", saying it waits for the keyring.
        AuthService auth(std::nullopt);
        SignInModel signIn;
        signIn.setAuth(&auth);
        QVERIFY(auth.waitingForKeyring());
        QVERIFY(signIn.loginMode());
        QVERIFY(!signIn.keyringText().isEmpty());
        QVERIFY(servedWhile([&] { return auth.waitingForKeyring(); }));

        // Signing in meanwhile: the session's save waits for the keyring, the window does not.
        signIn.setEmail(email);
        signIn.setPassword(password);
        QCoro::waitFor(signIn.submitAndWait());
        QCOMPARE(auth.userId(), ann.value().id);
        const QByteArray before = slow->items.value(session);
        QVERIFY(servedWhile([&] { return slow->items.value(session) == before; }));

        // The signed-in user's problems: the file is gone, the copy still being read.
        problems::ProblemStore store(ann.value().id);
        QVERIFY(store.data().sections.isEmpty());
        QVERIFY(servedWhile([&] { return store.data().sections.isEmpty(); }));

        // Every answer lands once it comes.
        QTRY_VERIFY_WITH_TIMEOUT(!store.data().sections.isEmpty(), patienceMs);
        QCOMPARE(store.data().sections.constFirst().name, QStringLiteral("From the copy"));
        QVERIFY(!auth.waitingForKeyring());
        QCOMPARE(auth.userId(), ann.value().id);
        QTRY_COMPARE_WITH_TIMEOUT(slow->items.value(session), SessionStore::encode(ann.value(), std::nullopt), patienceMs);
        QCOMPARE(slow->items.value(copyAccount), copy);
    }

    // The table: each store × how the keyring answers for its copy × what the user does before.
    void damagedStoreComesBackWhole_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("keyring");
        QTest::addColumn<int>("doing");
        const char *keyrings[] = {"at once", "5 s late", "unlocked later", "locked for good", "first reads fail"};
        const char *doings[] = {"nothing", "adds first", "folder in place", "reopens around"};
        // The stores may be shared out between runs (TST_SLOWKEYRING_STORES, a comma list).
        const QStringList stores =
            qEnvironmentVariable("TST_SLOWKEYRING_STORES", u"problems,food,gym,improvement,accounts"_qs).split(u',');
        for (const char *kind : {"problems", "food", "gym", "improvement", "accounts"})
            for (int k = AtOnce; k <= FailsFirst && stores.contains(QLatin1String(kind)); ++k)
                for (int d = Nothing; d <= ReopensAround; ++d) {
                    QTest::addRow("%s, %s, %s", kind, keyrings[k], doings[d]) << QString::fromLatin1(kind) << k << d;
                }
    }
    void damagedStoreComesBackWhole() {
        if (!QTest::currentDataTag())
            QSKIP("No store in this run (TST_SLOWKEYRING_STORES)");
        QFETCH(QString, kind);
        QFETCH(int, keyring);
        QFETCH(int, doing);
        const StoreKind store = storeKind(kind);
        const QString user = QStringLiteral("user-a");
        const bool adds = doing != Nothing;
        // With a folder in place nothing is saved over it: what is added is kept beside it, and
        // outlasts a quit.
        const bool kept = adds;
        const auto [oldTag, newTag] = oldAndNewTags(kind);
        const QStringList expected = sorted(kept ? QStringList{oldTag, newTag} : QStringList{oldTag});

        // An earlier run left the old record in the file and in its copy.
        std::shared_ptr<platform::InMemoryKeychain> fast;
        const QString path = earlierRun(store, user, oldTag, fast);
        const QString copyAccount = store.account(user);
        QCOMPARE(store.inCopy(fast->items.value(copyAccount)), QStringList{oldTag});
        testsupport::forgetStoreProblems();

        // The file is damaged, or a folder stands in its place.
        QVERIFY(QFile::remove(path));
        if (doing == FolderInPlace)
            QVERIFY(QDir().mkpath(path));
        else
            QVERIFY(platform::writeFileAtomic(path, "{\"damaged"));
        std::shared_ptr<platform::InMemoryKeychain> slow = std::make_shared<platform::FailingReadsKeychain>();
        slow->items = fast->items;
        slow->answerAfterMs = keyring == Late ? answerMs : 0;
        slow->locked = keyring == UnlockedLater || keyring == LockedForGood;
        // The load's look and the first ask after it fail; the one after, a second later, works.
        static_cast<platform::FailingReadsKeychain &>(*slow).failingReads = keyring == FailsFirst ? 2 : 0;
        platform::Keychain::setBackend(slow);

        auto shown = store.make(user);
        if (adds)
            store.add(shown.get(), newTag);
        if (doing == ReopensAround) {
            shown.reset();
            shown = store.make(user);
        }
        if (keyring == UnlockedLater) {
            // The user is told while the keyring waits, and not that there is no copy.
            QTRY_VERIFY(platform::StoreProblems::instance()->pending());
            QVERIFY2(platform::StoreProblems::instance()->message().contains(u"waits on the keyring"_qs),
                     qPrintable(platform::StoreProblems::instance()->message()));
            slow->unlock();
        }
        if (keyring == LockedForGood) {
            // Told at once; then the app quits with the copy still unanswered, and the next run
            // (whose keyring is unlocked at last) restores what both hold.
            QTRY_VERIFY(platform::StoreProblems::instance()->pending());
            QVERIFY2(platform::StoreProblems::instance()->message().contains(u"waits on the keyring"_qs),
                     qPrintable(platform::StoreProblems::instance()->message()));
            shown.reset();
            platform::Keychain::flush();
            QCOMPARE(store.inCopy(slow->items.value(copyAccount)), QStringList{oldTag});
            auto next = std::make_shared<platform::InMemoryKeychain>();
            next->items = slow->items;
            next->locked = true;
            platform::Keychain::setBackend(next);
            slow = next;
            shown = store.make(user);
            slow->unlock();
        }
        QTRY_COMPARE_WITH_TIMEOUT(sorted(store.shown(shown.get())), expected, patienceMs);
        platform::Keychain::flush();
        QCOMPARE(sorted(store.inCopy(slow->items.value(copyAccount))), expected);
        // (A copy taken up at the load, with nothing saved since, is in the file once the
        // store next saves.)
        if (doing == FolderInPlace && adds)
            QCOMPARE(sorted(store.inFile(body(fileBytes(path + u".kept"_s)))), expected);
        else if (doing != FolderInPlace && QFileInfo::exists(path))
            QCOMPARE(sorted(store.inFile(fileBytes(path))), expected);
        else if (doing != FolderInPlace)
            QVERIFY(keyring == AtOnce && doing == Nothing);
        QVERIFY(!QFileInfo::exists(path + u".restoring"_qs));
        const QStringList told = toldProblems();
        QVERIFY2(!told.join(u"\n"_qs).contains(u"no backup copy"_qs), qPrintable(told.join(u"\n"_qs)));
        QVERIFY2(!told.isEmpty(), "the damage was told");

        // A later save still reaches the copy, and the next damage brings everything back.
        const QString laterTag = tagOf(kind, u"later"_s);
        store.add(shown.get(), laterTag);
        shown.reset();
        platform::Keychain::flush();
        QVERIFY(store.inCopy(slow->items.value(copyAccount)).contains(laterTag));
        if (doing == FolderInPlace)
            QVERIFY(QDir(path).removeRecursively());
        QVERIFY(platform::writeFileAtomic(path, "{\"damaged again"));
        auto restarted = std::make_shared<platform::InMemoryKeychain>();
        restarted->items = slow->items;
        platform::Keychain::setBackend(restarted);
        shown = store.make(user);
        QCOMPARE(sorted(store.shown(shown.get())), sorted(expected + QStringList{laterTag}));
    }

    // A folder stood in the file's place for a run, in which the user added, took away, added
    // water, chose a level or took a mark away (kept beside the file, and in the copy); then
    // the file came back as it was (a backup restored, a disk that answers again). The next
    // start shows what was done meanwhile, and so do the file and the copy; nothing is kept
    // beside any more, and so again at the start after.
    void fileBackBesideWhatWasKept_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("copyLate");
        for (const char *kind : {"problems", "food", "gym", "improvement", "accounts"}) {
            QTest::addRow("%s", kind) << QString::fromLatin1(kind) << false;
            QTest::addRow("%s, copy late at the return", kind) << QString::fromLatin1(kind) << true;
        }
    }
    void fileBackBesideWhatWasKept() {
        QFETCH(QString, kind);
        QFETCH(bool, copyLate);
        const StoreKind store = storeKind(kind);
        const QString user = u"user-k"_s;
        const auto [oldTag, newTag] = oldAndNewTags(kind);
        const QString keptTag = tagOf(kind, u"later"_s);
        // What else the user sees: the day's water, the level.
        auto more = [&](QObject *o) -> QString {
            if (auto *food = qobject_cast<nutrition::TrackerStore *>(o))
                return u"water "_s + QString::number(food->today().waterMl);
            if (auto *g = qobject_cast<gym::GymStore *>(o))
                return u"level "_s + QString::number(g->levelRank());
            return {};
        };
        auto moreIn = [&](const QByteArray &bytes) -> QString {
            if (kind == u"food"_s) {
                const auto days = nutrition::decodeDays(bytes);
                qint64 ml = 0;
                for (const auto &day : days.value_or(nutrition::DayMap()))
                    ml += day.waterMl;
                return u"water "_s + QString::number(ml);
            }
            if (kind == u"gym"_s) {
                const auto d = gym::GymData::decode(bytes);
                return d ? u"level "_s + QString::number(int(d->level)) : QString();
            }
            return {};
        };

        // An earlier run: the old record and the kept one (and 500 ml) in the file and its copy.
        std::shared_ptr<platform::InMemoryKeychain> fast;
        const QString path = earlierRun(store, user, oldTag, fast);
        {
            auto again = store.make(user);
            store.add(again.get(), keptTag);
            if (auto *food = qobject_cast<nutrition::TrackerStore *>(again.get()))
                food->addWater(500);
        }
        platform::Keychain::flush();
        const QByteArray oldFile = fileBytes(path);
        QVERIFY(!oldFile.isEmpty());
        testsupport::forgetStoreProblems();

        // A folder stands in its place for a run: the user adds, takes the old record away
        // (where the store can), adds 500 ml or picks another level.
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkpath(path));
        const auto meanwhileKeyring = keyringAfter(*fast);
        QStringList expected{newTag, keptTag};
        QString expectedMore = kind == u"food"_s ? u"water 1000"_s : kind == u"gym"_s ? u"level 2"_s : QString();
        {
            auto meanwhile = store.make(user);
            QTRY_COMPARE_WITH_TIMEOUT(sorted(store.shown(meanwhile.get())), sorted({oldTag, keptTag}), patienceMs);
            store.add(meanwhile.get(), newTag);
            if (auto *p = qobject_cast<problems::ProblemStore *>(meanwhile.get())) {
                // The ids first: a deletion changes the sections being walked.
                QList<QUuid> gone;
                for (const auto &s : p->data().sections)
                    if (s.name == oldTag)
                        gone << s.id;
                for (const QUuid &id : gone)
                    p->deleteSection(id);
            } else if (auto *food = qobject_cast<nutrition::TrackerStore *>(meanwhile.get())) {
                for (const auto &e : food->today().entries)
                    if (e.name == oldTag)
                        food->remove(e.id);
                food->addWater(500);
            } else if (auto *g = qobject_cast<gym::GymStore *>(meanwhile.get())) {
                g->setLevel(gym::GymLevel::high);
                expected << oldTag;
            } else if (auto *marks = qobject_cast<improvement::ImprovementStore *>(meanwhile.get())) {
                marks->toggleDone(oldTag);
            } else {
                expected << oldTag;
            }
            QCOMPARE(sorted(store.shown(meanwhile.get())), sorted(expected));
            QCOMPARE(more(meanwhile.get()), expectedMore);
        }
        platform::Keychain::flush();
        QVERIFY(QFileInfo::exists(path + u".kept"_s));
        testsupport::forgetStoreProblems();

        // The folder goes and the old file is back.
        QVERIFY(QDir(path).removeRecursively());
        QVERIFY(platform::writeFileAtomic(path, oldFile));
        QCOMPARE(sorted(store.inFile(fileBytes(path))), sorted({oldTag, keptTag}));
        auto keyring = keyringAfter(*meanwhileKeyring);
        keyring->answerAfterMs = copyLate ? lateMs : 0;
        auto back = store.make(user);
        QCOMPARE(sorted(store.shown(back.get())), sorted(expected));
        QCOMPARE(more(back.get()), expectedMore);
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(path + u".kept"_s), patienceMs);
        QCOMPARE(sorted(store.shown(back.get())), sorted(expected));
        QCOMPARE(more(back.get()), expectedMore);
        QCOMPARE(sorted(store.inFile(fileBytes(path))), sorted(expected));
        QCOMPARE(moreIn(fileBytes(path)), expectedMore);
        back.reset();
        platform::Keychain::flush();
        QCOMPARE(sorted(store.inCopy(keyring->items.value(store.account(user)))), sorted(expected));
        QCOMPARE(moreIn(body(keyring->items.value(store.account(user)))), expectedMore);

        // And the start after shows the same.
        keyringAfter(*keyring);
        auto after = store.make(user);
        QCOMPARE(sorted(store.shown(after.get())), sorted(expected));
        QCOMPARE(more(after.get()), expectedMore);
        testsupport::forgetStoreProblems();
    }

    // A restore ends when the copy holds what was brought together: while that copy is not
    // written (a write refused, or the quit came first), the next start brings file and copy
    // together again, and the copy comes to hold every record.
    void restoreEndsWhenItsCopyIsWritten_data() { addStoreRows(); }
    void restoreEndsWhenItsCopyIsWritten() {
        QFETCH(QString, kind);
        const StoreKind store = storeKind(kind);
        const QString user = QStringLiteral("user-c");
        const auto [oldTag, newTag] = oldAndNewTags(kind);
        std::shared_ptr<platform::InMemoryKeychain> fast;
        const QString path = earlierRun(store, user, oldTag, fast);
        const QString copyAccount = store.account(user);
        QVERIFY(platform::writeFileAtomic(path, "{\"damaged"));

        // The copy answers late; the keyring then refuses the merged copy's write.
        auto refusing = std::make_shared<platform::InMemoryKeychain>();
        refusing->items = fast->items;
        refusing->answerAfterMs = lateMs;
        platform::Keychain::setBackend(refusing);
        {
            auto shown = store.make(user);
            store.add(shown.get(), newTag);
            refusing->failWrites = true;
            QTRY_COMPARE_WITH_TIMEOUT(sorted(store.shown(shown.get())), sorted({oldTag, newTag}), patienceMs);
            platform::Keychain::flush();
        }
        QCOMPARE(store.inCopy(refusing->items.value(copyAccount)), QStringList{oldTag});
        QVERIFY2(QFileInfo::exists(path + u".restoring"_qs), "the mark stays while the copy lacks the new record");

        auto next = std::make_shared<platform::InMemoryKeychain>();
        next->items = refusing->items;
        next->answerAfterMs = lateMs;
        platform::Keychain::setBackend(next);
        {
            auto shown = store.make(user);
            QCOMPARE(sorted(store.shown(shown.get())), sorted({oldTag, newTag}));
            QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(path + u".restoring"_qs), patienceMs);
        }
        platform::Keychain::flush();
        QCOMPARE(sorted(store.inCopy(next->items.value(copyAccount))), sorted({oldTag, newTag}));
        testsupport::forgetStoreProblems();
    }

    // A quit after the merge and before its copy is written merges file and copy again at each
    // start: nothing counts twice, nothing taken away after the merge comes back, and a
    // choice made while restoring stands. So too when the merged copy was written and a kill
    // came before the mark went.
    void mergeAgainAfterARestart_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("killedAfterCopy");
        for (const char *kind : {"food", "gym", "improvement"}) {
            QTest::addRow("%s, merged copy refused", kind) << QString::fromLatin1(kind) << false;
            QTest::addRow("%s, killed after its write", kind) << QString::fromLatin1(kind) << true;
        }
    }
    void mergeAgainAfterARestart() {
        QFETCH(QString, kind);
        QFETCH(bool, killedAfterCopy);
        const QString user = u"user-d"_s;
        const QString path = QDir(*platform::userFolder(user)).filePath(storeKind(kind).file);
        auto open = [&](const std::shared_ptr<platform::InMemoryKeychain> &keyring) -> std::unique_ptr<QObject> {
            platform::Keychain::setBackend(keyring);
            if (kind == u"food"_s)
                return std::make_unique<nutrition::TrackerStore>(user);
            if (kind == u"gym"_s)
                return std::make_unique<gym::GymStore>(user);
            return std::make_unique<improvement::ImprovementStore>(user);
        };
        // What the user sees: today's water, the level, the marks.
        auto shown = [&](QObject *o) -> QString {
            if (kind == u"food"_s)
                return QString::number(static_cast<nutrition::TrackerStore *>(o)->today().waterMl);
            if (kind == u"gym"_s)
                return QString::number(static_cast<gym::GymStore *>(o)->levelRank());
            return static_cast<improvement::ImprovementStore *>(o)->data().done.keys().join(u',');
        };
        auto fast = std::make_shared<platform::InMemoryKeychain>();
        {
            auto earlier = open(fast);
            if (auto *food = qobject_cast<nutrition::TrackerStore *>(earlier.get()))
                food->addWater(1000);
            else if (auto *g = qobject_cast<gym::GymStore *>(earlier.get()))
                g->setLevel(gym::GymLevel::mid);
            else
                static_cast<improvement::ImprovementStore *>(earlier.get())->toggleDone(u"s-eye"_s);
        }
        platform::Keychain::flush();
        QVERIFY(platform::writeFileAtomic(path, "{\"damaged"));

        // The copy answers late; meanwhile the user adds water, picks a level, marks a skill.
        // After the merge: more water, and the copy's mark taken away. The keyring refuses
        // the merged copy's write, and the app quits.
        auto refusing = std::make_shared<platform::InMemoryKeychain>();
        refusing->items = fast->items;
        refusing->answerAfterMs = lateMs;
        const QString expected = kind == u"food"_s ? u"1750"_s : kind == u"gym"_s ? u"2"_s : u"s-arm"_s;
        {
            auto store = open(refusing);
            refusing->failWrites = !killedAfterCopy;  // before the merge, whenever the copy answers
            if (auto *food = qobject_cast<nutrition::TrackerStore *>(store.get())) {
                food->addWater(500);
                QTRY_COMPARE_WITH_TIMEOUT(shown(store.get()), u"1500"_s, patienceMs);
                food->addWater(250);
            } else if (auto *g = qobject_cast<gym::GymStore *>(store.get())) {
                g->setLevel(gym::GymLevel::high);
                // The copy answered and was merged once the merged copy's write is under way;
                // a fixed wait could outlast that write under load and see the mark gone.
                QTRY_VERIFY_WITH_TIMEOUT(refusing->started() >= 2, patienceMs);
            } else {
                auto *marks = static_cast<improvement::ImprovementStore *>(store.get());
                marks->toggleDone(u"s-arm"_s);
                QTRY_COMPARE_WITH_TIMEOUT(shown(store.get()), u"s-arm,s-eye"_s, patienceMs);
                marks->toggleDone(u"s-eye"_s);
            }
            QCOMPARE(shown(store.get()), expected);
            const QByteArray mark = fileBytes(path + u".restoring"_s);
            QVERIFY(!mark.isEmpty());
            platform::Keychain::flush();
            if (killedAfterCopy) {
                // The copy holds the merge; the kill left the mark as it stood.
                QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(path + u".restoring"_s), patienceMs);
                store.reset();
                QVERIFY(platform::writeFileAtomic(path + u".restoring"_s, mark));
            }
        }
        QVERIFY(QFileInfo::exists(path + u".restoring"_s));

        // Two more starts whose merged copy is refused too, then one whose copy is written.
        for (int start = 0; start < 3; ++start) {
            auto next = std::make_shared<platform::InMemoryKeychain>();
            next->items = refusing->items;
            next->answerAfterMs = lateMs;
            next->failWrites = start < 2;
            auto store = open(next);
            QTest::qWait(lateMs * 2);  // the copy answers, and is merged again
            QCOMPARE(shown(store.get()), expected);
            if (start == 2)
                QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(path + u".restoring"_s), patienceMs);
            store.reset();
            platform::Keychain::flush();
            refusing = next;
        }
        // The copy holds it too: the next damage brings back the same.
        QVERIFY(platform::writeFileAtomic(path, "{\"damaged again"));
        auto restarted = std::make_shared<platform::InMemoryKeychain>();
        restarted->items = refusing->items;
        auto store = open(restarted);
        QCOMPARE(shown(store.get()), expected);
        testsupport::forgetStoreProblems();
    }

    // Signing up, and a password reset, wait for the accounts table's copy as signing in
    // does: an address the copy holds is not made a second time, nor said to have no account. A mark an earlier run left on the table is taken up at
    // the next start even when nobody opens the table (the user signed in from the saved
    // session).
    void accountsCopyIsWaitedForAndTakenUp() {
        const QString ann = u"ann@example.com"_s, bob = u"bob@example.com"_s, password = u"secret1"_s;
        const QString copyAccount = QString::fromLatin1(LocalAccounts::keychainAccount);
        const QString marker = LocalAccounts::filePath() + u".restoring"_s;
        auto fast = std::make_shared<platform::InMemoryKeychain>();
        platform::Keychain::setBackend(fast);
        const auto annFirst = LocalAccounts::registerAccount(ann, password);
        QVERIFY(annFirst);
        platform::Keychain::flush();
        QVERIFY(platform::writeFileAtomic(LocalAccounts::filePath(), "{\"damaged"));
        const auto inCopy = [&](const platform::InMemoryKeychain &keyring) {
            return QJsonDocument::fromJson(keyring.items.value(copyAccount)).object().keys();
        };

        auto slow = std::make_shared<platform::InMemoryKeychain>();
        slow->items = fast->items;
        slow->answerAfterMs = lateMs;
        platform::Keychain::setBackend(slow);
        {
            AuthService auth(std::nullopt);
            QSignalSpy waiting(&auth, &AuthService::waitingForAccountsChanged);
            const auto again = QCoro::waitFor(auth.registerAccount(ann, u"another1"_s, u"another1"_s));
            QVERIFY(!again);
            QCOMPARE(again.error().kind, AuthError::EmailTaken);
            QVERIFY(waiting.size() >= 2);  // it waited, and said so
            QVERIFY(!auth.waitingForAccounts());
            QVERIFY(!QCoro::waitFor(auth.login(ann, password)));
            QCOMPARE(auth.userId(), annFirst.value().id);
        }
        platform::Keychain::flush();

        // A password reset asks too, and is not told that no account exists meanwhile.
        QVERIFY(platform::writeFileAtomic(LocalAccounts::filePath(), "{\"damaged"));
        auto resetting = std::make_shared<platform::InMemoryKeychain>();
        resetting->items = slow->items;
        resetting->answerAfterMs = lateMs;
        platform::Keychain::setBackend(resetting);
        {
            AuthService auth(std::nullopt);
            QVERIFY(AccountsTable::current()->copyPending());
            QVERIFY(QCoro::waitFor(auth.accountExists(ann)));
            QVERIFY(!QCoro::waitFor(auth.accountExists(bob)));
        }
        platform::Keychain::flush();

        // An earlier run that made bob while the copy was still unanswered, and quit so.
        QVERIFY(platform::writeFileAtomic(LocalAccounts::filePath(), "{\"damaged"));
        auto locked = std::make_shared<platform::InMemoryKeychain>();
        locked->items = resetting->items;
        locked->locked = true;
        platform::Keychain::setBackend(locked);
        {
            accounts::AccountsTable table;
            QVERIFY(table.registerAccount(bob, password));
        }
        platform::Keychain::flush();
        QVERIFY(QFileInfo::exists(marker));
        QCOMPARE(inCopy(*locked), QStringList{ann});

        // The next start: nobody signs in or up; the start takes the mark up.
        auto next = keyringAfter(*locked);
        next->answerAfterMs = lateMs;
        startTakesUpTheAccountsMark();
        QCOMPARE(inCopy(*next), (QStringList{ann, bob}));
        testsupport::forgetStoreProblems();
    }

    // The accounts table: a damaged one whose copy answers late or after an unlock never says
    // that no account can sign in, and a new account made meanwhile drops none of the old. A
    // keyring as slow as 5 s an answer may still hold the copy when the run quits (its flush has
    // 10 s): the next start, with the file as it was left, brings the two together again.
    void damagedAccountsComeBack_data() {
        QTest::addColumn<int>("keyring");
        QTest::addColumn<int>("answerMs");
        QTest::addColumn<bool>("registersFirst");
        QTest::newRow("at once") << int(AtOnce) << 0 << false;
        QTest::newRow("late") << int(Late) << lateMs << false;
        QTest::newRow("late, registers first") << int(Late) << lateMs << true;
        QTest::newRow("5 s late") << int(Late) << answerMs << false;
        QTest::newRow("5 s late, registers first, quits") << int(Late) << answerMs << true;
        QTest::newRow("unlocked later") << int(UnlockedLater) << 0 << false;
        QTest::newRow("unlocked later, registers first") << int(UnlockedLater) << 0 << true;
    }
    void damagedAccountsComeBack() {
        QFETCH(int, keyring);
        QFETCH(int, answerMs);
        QFETCH(bool, registersFirst);
        auto fast = std::make_shared<platform::InMemoryKeychain>();
        platform::Keychain::setBackend(fast);
        const QString ann = u"ann@example.com"_qs, bob = u"bob@example.com"_qs, password = u"secret1"_qs;
        const QString copyAccount = QString::fromLatin1(LocalAccounts::keychainAccount);
        const QString marker = LocalAccounts::filePath() + u".restoring"_qs;
        QVERIFY(LocalAccounts::registerAccount(ann, password));
        platform::Keychain::flush();
        testsupport::forgetStoreProblems();
        QVERIFY(platform::writeFileAtomic(LocalAccounts::filePath(), "{\"damaged"));
        const QStringList everyone = registersFirst ? QStringList{ann, bob} : QStringList{ann};
        const auto inCopy = [&](const platform::InMemoryKeychain &keyring) {
            return QJsonDocument::fromJson(keyring.items.value(copyAccount)).object().keys();
        };

        auto slow = std::make_shared<platform::InMemoryKeychain>();
        slow->items = fast->items;
        slow->answerAfterMs = answerMs;
        slow->locked = keyring == UnlockedLater;
        platform::Keychain::setBackend(slow);
        {
            AuthService auth(std::nullopt);
            if (keyring == UnlockedLater)
                QTimer::singleShot(lateMs, [&] { slow->unlock(); });
            if (registersFirst) {
                const auto made = QCoro::waitFor(auth.registerAccount(bob, password, password));
                QVERIFY(made);
                auth.logout();
            }
            const Status signedIn = QCoro::waitFor(auth.login(ann, password));
            QVERIFY(!signedIn);
            QVERIFY(auth.userId().startsWith(u"local-"_qs));
        }
        platform::Keychain::flush();  // the quit
        const QString told = toldProblems().join(u"\n"_qs);
        QVERIFY2(!told.contains(u"no backup copy"_qs), qPrintable(told));
        if (answerMs < answerMs_quitsTooSoon) {
            // A keyring quick enough for the quit's flush has the whole table already.
            QCOMPARE(inCopy(*slow), everyone);
            QVERIFY(!QFileInfo::exists(marker));
        }

        // The next start, with the file as the last run left it: every account signs in, and
        // the copy comes to hold them all.
        auto next = std::make_shared<platform::InMemoryKeychain>();
        next->items = slow->items;
        next->answerAfterMs = answerMs;
        platform::Keychain::setBackend(next);
        {
            AuthService auth(std::nullopt);
            for (const QString &who : everyone) {
                QVERIFY(!QCoro::waitFor(auth.login(who, password)));
                auth.logout();
            }
            QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(marker), patienceMs);
        }
        platform::Keychain::flush();
        QCOMPARE(inCopy(*next), everyone);

        // The run after, with the file damaged again: every account is there, from the copy.
        QVERIFY(platform::writeFileAtomic(LocalAccounts::filePath(), "{\"damaged again"));
        auto restarted = std::make_shared<platform::InMemoryKeychain>();
        restarted->items = next->items;
        platform::Keychain::setBackend(restarted);
        for (const QString &who : everyone)
            QVERIFY2(LocalAccounts::login(who, password), qPrintable(who));
        QVERIFY(LocalAccounts::login(ann, password));  // from the file written back
    }

    // A run with no keyring at all, between two with one, does not end a restore: the copy
    // waits in the keyring, and what was added in either run joins it at the next start that
    // has one.
    void noKeyringRunInBetween_data() { addStoreRows(); }
    void noKeyringRunInBetween() {
        QFETCH(QString, kind);
        const DamagedSince was(kind, u"user-e"_s);
        const StoreKind &store = was.store;
        const QString mark = was.path + u".restoring"_s;

        // The keyring's prompt is dismissed; the user adds, and quits.
        auto locked = keyringAfter(*was.keyring);
        locked->locked = true;
        {
            auto shown = store.make(was.user);
            store.add(shown.get(), was.newTag);
            locked->dismiss();
        }
        platform::Keychain::flush();
        QVERIFY(QFileInfo::exists(mark));

        // No keyring answers this run: the user adds again, and is told that no copies are kept.
        auto none = keyringAfter(*locked);
        none->noService = true;
        testsupport::forgetStoreProblems();
        {
            auto shown = store.make(was.user);
            QCOMPARE(store.shown(shown.get()), QStringList{was.newTag});
            store.add(shown.get(), was.laterTag);
            QVERIFY2(toldProblems().join(u'\n').contains(u"No backup copies are kept"_s), "no keyring is told");
        }
        platform::Keychain::flush();
        QVERIFY2(QFileInfo::exists(mark), "the mark outlasts a run with no keyring");

        // The keyring is back: all three, in the file and the copy.
        const QStringList expected = sorted({was.oldTag, was.newTag, was.laterTag});
        auto back = keyringAfter(*none);
        back->answerAfterMs = lateMs;
        {
            auto shown = store.make(was.user);
            QTRY_COMPARE_WITH_TIMEOUT(sorted(store.shown(shown.get())), expected, patienceMs);
            QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(mark), patienceMs);
        }
        platform::Keychain::flush();
        QCOMPARE(sorted(store.inCopy(back->items.value(was.copyAccount))), expected);
        QCOMPARE(sorted(store.inFile(fileBytes(was.path))), expected);
        testsupport::forgetStoreProblems();
    }

    // A write that fails once while restoring (a folder stands where the mark, or the file,
    // is written) never leaves a file that a later start takes alone over the copy it has not
    // read: the copy's records are there after the restart, and in the copy after a save.
    void failedWriteKeepsTheCopy_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("markFails");
        for (const char *kind : {"problems", "food", "gym", "improvement", "accounts"}) {
            QTest::addRow("%s, mark write fails", kind) << QString::fromLatin1(kind) << true;
            QTest::addRow("%s, file write after the merge fails", kind) << QString::fromLatin1(kind) << false;
        }
    }
    void failedWriteKeepsTheCopy() {
        QFETCH(QString, kind);
        QFETCH(bool, markFails);
        const DamagedSince was(kind, u"user-f"_s);
        const StoreKind &store = was.store;
        const QString mark = was.path + u".restoring"_s;

        auto slow = keyringAfter(*was.keyring);
        slow->locked = markFails;  // the mark's case quits before the copy answers
        slow->answerAfterMs = lateMs;
        testsupport::forgetStoreProblems();
        QByteArray stale;
        {
            auto shown = store.make(was.user);
            if (markFails)
                QVERIFY(QDir().mkpath(mark));
            if (markFails && kind == u"accounts"_s)  // a registration says it failed
                QVERIFY(!static_cast<AccountsTable *>(shown.get())->registerAccount(was.newTag, u"secret1"_s));
            else
                store.add(shown.get(), was.newTag);
            if (markFails) {
                QVERIFY(QDir(mark).removeRecursively());
            } else {
                // The merge's save finds a folder where the file is; what the file held before
                // stays there after the quit.
                stale = fileBytes(was.path);
                QVERIFY(QFile::remove(was.path));
                QVERIFY(QDir().mkpath(was.path));
                QTRY_COMPARE_WITH_TIMEOUT(sorted(store.shown(shown.get())), sorted({was.oldTag, was.newTag}), patienceMs);
                platform::Keychain::flush();  // the merged copy is written while the store lives
            }
        }
        platform::Keychain::flush();
        if (!markFails) {
            QVERIFY(QDir(was.path).removeRecursively());
            QVERIFY(platform::writeFileAtomic(was.path, stale));
        }

        auto next = keyringAfter(*slow);
        {
            auto shown = store.make(was.user);
            QTRY_VERIFY_WITH_TIMEOUT(store.shown(shown.get()).contains(was.oldTag), patienceMs);
            store.add(shown.get(), was.laterTag);
        }
        platform::Keychain::flush();
        const QStringList inCopy = store.inCopy(next->items.value(was.copyAccount));
        QVERIFY2(inCopy.contains(was.oldTag) && inCopy.contains(was.laterTag), qPrintable(inCopy.join(u',')));
        // The merge's record is in the copy; the one whose mark failed was told as not saved.
        QCOMPARE(inCopy.contains(was.newTag), !markFails);
        testsupport::forgetStoreProblems();
    }

    // An account made just before a kill that came before its copy: the next start, whose
    // keyring holds no copy at all, writes the table as the copy.
    void accountMadeBeforeAKillIsCopiedNextStart() {
        const QString ann = u"ann@example.com"_s, password = u"secret1"_s;
        const QString copyAccount = QString::fromLatin1(LocalAccounts::keychainAccount);
        const QString marker = LocalAccounts::filePath() + u".restoring"_s;
        auto refusing = std::make_shared<platform::InMemoryKeychain>();
        refusing->failWrites = true;  // the copy never reaches the keyring before the kill
        platform::Keychain::setBackend(refusing);
        {
            AuthService auth(std::nullopt);
            QVERIFY(QCoro::waitFor(auth.registerAccount(ann, password, password)));
        }
        platform::Keychain::flush();
        QVERIFY(QFileInfo::exists(marker));
        QVERIFY(!refusing->items.contains(copyAccount));

        // The next start's keyring holds no copy at all.
        auto next = std::make_shared<platform::InMemoryKeychain>();
        next->answerAfterMs = lateMs;
        platform::Keychain::setBackend(next);
        startTakesUpTheAccountsMark();
        QCOMPARE(QJsonDocument::fromJson(body(next->items.value(copyAccount))).object().keys(), QStringList{ann});

        // A damage later: the account comes back from the copy.
        QVERIFY(platform::writeFileAtomic(LocalAccounts::filePath(), "{\"damaged"));
        keyringAfter(*next);
        QVERIFY(LocalAccounts::login(ann, password));
        testsupport::forgetStoreProblems();
    }

    // The first-run picker is up while the copy has not answered; the copy makes the user
    // onboarded, and the picker goes.
    void starterPickerGoesWhenTheCopyOnboards() {
        auto fast = std::make_shared<platform::InMemoryKeychain>();
        platform::Keychain::setBackend(fast);
        const QString user = u"user-b"_qs;
        QString path;
        {
            problems::ProblemStore first(user);
            first.markOnboarded();
            path = QDir(first.folder()).filePath(u"data.json"_qs);
        }
        platform::Keychain::flush();
        QVERIFY(QFile::remove(path));
        auto slow = std::make_shared<platform::InMemoryKeychain>();
        slow->items = fast->items;
        slow->answerAfterMs = lateMs;
        platform::Keychain::setBackend(slow);
        problems::ProblemStore store(user);
        app::PopupRouter router;
        router.setStore(&store);
        router.openStarter();
        QCOMPARE(router.cover(), app::PopupRouter::Starter);
        QTRY_COMPARE_WITH_TIMEOUT(router.cover(), app::PopupRouter::NoCover, patienceMs);
        QVERIFY(store.onboarded());
    }

    // Quitting with copies queued on a keyring that is slow but not locked writes them all.
    void quitWritesCopiesToASlowKeyring() {
        auto slow = std::make_shared<platform::InMemoryKeychain>();
        slow->answerAfterMs = 1000;
        platform::Keychain::setBackend(slow);
        for (const char *name : {"backup.a", "backup.b", "backup.c"})
            platform::Keychain::mirror(name, QString::fromLatin1(name));
        platform::Keychain::flush();
        QCOMPARE(slow->items.size(), 3);
        QVERIFY(!platform::Keychain::waitingOnUser());
    }
};

QTEST_GUILESS_MAIN(TstSlowKeyring)
#include "tst_slowkeyring.moc"
