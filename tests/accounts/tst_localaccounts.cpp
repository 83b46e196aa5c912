// Accounts kept on this machine: the stored form, passwords, the keychain copy and a damaged
// or unwritable accounts file.
#include "AccountsFixture.h"
#include "accounts/LocalAccounts.h"
#include "platform/data/DocumentStoreProblems.h"
#include "support/StoreProblemsReset.h"
#include "support/UnreadableFile.h"
#include "platform/text/UserText.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

using namespace accounts;

namespace {
// An accounts file that can't be opened reads as empty bytes, not as a failure, so a test that
// expects content fails on the comparison that follows.
QByteArray fileBytes() {
    QFile f(LocalAccounts::filePath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// Parses the file directly instead of going through LocalAccounts, so the checks see what was
// really stored. Missing or malformed content gives an empty object, in which every lookup comes
// back undefined.
QJsonObject table() { return QJsonDocument::fromJson(fileBytes()).object(); }
// The accounts in data/accounts-cut-inside-emoji.json sign in with this password too. Changing it
// here means making new salts and hashes for that file.
const QString pw = QStringLiteral("secret1");
}  // namespace

// Exercises the static LocalAccounts calls and then looks at the two places they keep state: the
// JSON file at filePath() and the "backup.accounts" item of the fixture's keychain. Many tests
// damage, remove or block one of the two between calls, and check what the next call answers and
// what it leaves in both. No test builds on the accounts of another.
class TstLocalAccounts : public QObject {
    Q_OBJECT
    fixture::Env env;

private slots:
    void init() { env.reset(); }

    // Pins the derivation to fixed outputs. If the rounds, the output length or the way text
    // becomes bytes changed, the hashes already stored in accounts files would stop matching their
    // passwords.
    void derivesPbkdf2HmacSha256WithTheFixedRounds() {
        QByteArray salt;
        // The salt is the bytes 0 to 15 in order, so the expected values can be worked out again
        // with another tool.
        for (int i = 0; i < 16; ++i)
            salt.append(char(i));
        // Reference value from an independent PBKDF2 implementation (100,000 rounds, 32 bytes).
        QCOMPARE(LocalAccounts::pbkdf2(QStringLiteral("pässwörd 👍"), salt).toBase64(),
                 QByteArray("865fjm3xoJDmxXBrTGOWgqYt0kyz2sRSqnUShkunYX0="));
        // Longer than the HMAC block: the same derivation.
        QCOMPARE(LocalAccounts::pbkdf2(QStringLiteral("long password ").repeated(8), salt).toBase64(),
                 QByteArray("4CYwMiGpSWgmLru9yz71oUyd356GB2yqJkZpky/eHow="));
    }

    void registerWritesTheFileAndItsKeychainCopy() {
        const auto user = LocalAccounts::registerAccount(QStringLiteral("a@b.co"), pw);
        QVERIFY(user);
        QVERIFY(user.value().id.startsWith(QStringLiteral("local-")));
        // "local-" is 6 characters and a UUID with hyphens but no braces is 36, which makes 42.
        // The next check holds the UUID part to capital letters.
        QCOMPARE(user.value().id.size(), 42);
        QCOMPARE(user.value().id.mid(6), user.value().id.mid(6).toUpper());
        QVERIFY(!user.value().isCloud);

        const QJsonObject account = table().value(QStringLiteral("a@b.co")).toObject();
        // QJsonObject returns its keys sorted, so this list is alphabetical whatever the order in
        // the file. The comparison is exact: a field added to the stored account fails here until
        // it is listed.
        QCOMPARE(account.keys(), (QStringList{"email", "hash", "id", "salt"}));
        QCOMPARE(account.value(QStringLiteral("id")).toString(), user.value().id);
        QCOMPARE(account.value(QStringLiteral("email")).toString(), QStringLiteral("a@b.co"));
        // Base64 turns each 3 bytes, or a rest of them, into 4 characters: a 16-byte salt takes 24
        // and the 32-byte hash takes 44.
        QCOMPARE(account.value(QStringLiteral("salt")).toString().size(), 24);
        QCOMPARE(account.value(QStringLiteral("hash")).toString().size(), 44);
        // After an ordinary save the copy is the file byte for byte, which is what lets a lost
        // file be restored exactly.
        QCOMPARE(env.keychain->items.value(QStringLiteral("backup.accounts")), fileBytes());
        QVERIFY(LocalAccounts::exists(QStringLiteral("a@b.co")));
        QVERIFY(!LocalAccounts::exists(QStringLiteral("x@b.co")));
    }

    void loginNeedsTheExactPassword() {
        const auto user = LocalAccounts::registerAccount(QStringLiteral("a@b.co"), pw);
        QCOMPARE(LocalAccounts::login(QStringLiteral("a@b.co"), pw).value(), user.value());
        // An unknown email gets the same error as a wrong password, so the answer doesn't tell
        // whether an account exists.
        const AuthError wrong = AuthError::of(AuthError::WrongCredentials);
        QCOMPARE(LocalAccounts::login(QStringLiteral("a@b.co"), pw + u' ').error(), wrong);
        QCOMPARE(LocalAccounts::login(QStringLiteral("a@b.co"), QStringLiteral("Secret1")).error(), wrong);
        QCOMPARE(LocalAccounts::login(QStringLiteral("nobody@b.co"), pw).error(), wrong);
        // No normalisation: a precomposed and a decomposed "é" are different passwords.
        LocalAccounts::registerAccount(QStringLiteral("e@b.co"), QStringLiteral("caf\u00e9!!"));
        // Both spellings look the same on screen, but one is U+00E9 and the other is "e" followed
        // by U+0301, so they derive different hashes.
        QVERIFY(!LocalAccounts::login(QStringLiteral("e@b.co"), QStringLiteral("cafe\u0301!!")));
    }

    // An earlier build cut a pasted password to its first 128 characters (an emoji counting
    // one) at sign-up or a reset and stored that: its user signs in with the whole password
    // they saved, which the account holds from then on. The cut one is no password of theirs.
    void aPasswordAnEarlierBuildCutStillSignsIn_data() {
        QTest::addColumn<QString>("saved");
        QTest::newRow("200 characters") << QStringLiteral("pA55-").repeated(40);
        // Each repeat is 5 UTF-16 units: two surrogate pairs and an x. Counting units, 128 would
        // be 25 repeats and 3 units more, ending halfway through the second emoji's pair; the row
        // catches a cut that counts that way.
        QTest::newRow("emoji across the cut") << QStringLiteral("\U0001F44D\U0001F3FDx").repeated(70);
    }
    void aPasswordAnEarlierBuildCutStillSignsIn() {
        QFETCH(QString, saved);
        const QString cut = platform::UserText::bounded(saved, 128);
        // Makes sure the row is long enough to be cut. Otherwise the whole password would simply
        // be the registered one and the logins below would prove nothing.
        QVERIFY(cut.size() < saved.size());
        const auto user = LocalAccounts::registerAccount(QStringLiteral("a@b.co"), cut);  // as the earlier build did
        const AuthError wrong = AuthError::of(AuthError::WrongCredentials);
        // An x in front shifts the text, so its first 128 characters are no longer the stored
        // ones. This has to be refused while the account still holds the cut form.
        QCOMPARE(LocalAccounts::login(QStringLiteral("a@b.co"), u'x' + saved).error(), wrong);
        // The first login matches through the cut form and rewrites the account; the second has to
        // match the rewritten one. The two refusals after them depend on this order: the cut
        // password, and a longer one that begins with the same 128 characters, fail because the
        // cut hash is gone.
        QCOMPARE(LocalAccounts::login(QStringLiteral("a@b.co"), saved).value(), user.value());
        QCOMPARE(LocalAccounts::login(QStringLiteral("a@b.co"), saved).value(), user.value());
        QCOMPARE(LocalAccounts::login(QStringLiteral("a@b.co"), cut).error(), wrong);
        QCOMPARE(LocalAccounts::login(QStringLiteral("a@b.co"), saved + u'x').error(), wrong);
        // Held whole in the file now: the hash is the whole password's.
        const QJsonObject a = table().value(QStringLiteral("a@b.co")).toObject();
        // The salt is read back from the file instead of being remembered from sign-up, so the
        // check holds whether or not the rewrite picked a new one.
        const QByteArray salt = QByteArray::fromBase64(a.value(QStringLiteral("salt")).toString().toLatin1());
        QCOMPARE(QByteArray::fromBase64(a.value(QStringLiteral("hash")).toString().toLatin1()), LocalAccounts::pbkdf2(saved, salt));
    }

    void registeringTwiceChangesNothing() {
        QVERIFY(LocalAccounts::registerAccount(QStringLiteral("a@b.co"), pw));
        // The second attempt uses another password, so replacing the account would change its hash
        // and these bytes would differ.
        const QByteArray before = fileBytes();
        QCOMPARE(LocalAccounts::registerAccount(QStringLiteral("a@b.co"), QStringLiteral("other1")).error(),
                 AuthError::of(AuthError::EmailTaken));
        QCOMPARE(fileBytes(), before);
    }

    // Salting each account by itself keeps equal passwords from showing as equal hashes in the
    // file.
    void samePasswordGetsDifferentSaltsAndHashes() {
        LocalAccounts::registerAccount(QStringLiteral("a@b.co"), pw);
        LocalAccounts::registerAccount(QStringLiteral("c@b.co"), pw);
        const QJsonObject t = table();
        const QJsonObject a = t.value(QStringLiteral("a@b.co")).toObject();
        const QJsonObject c = t.value(QStringLiteral("c@b.co")).toObject();
        QVERIFY(a.value(QStringLiteral("salt")) != c.value(QStringLiteral("salt")));
        QVERIFY(a.value(QStringLiteral("hash")) != c.value(QStringLiteral("hash")));
    }

    void setPasswordKeepsTheIdAndReplacesTheSalt() {
        const auto user = LocalAccounts::registerAccount(QStringLiteral("a@b.co"), pw);
        // Has to be read before setPassword, which replaces the stored salt along with the hash.
        const QString oldSalt = table().value(QStringLiteral("a@b.co")).toObject().value(QStringLiteral("salt")).toString();
        const auto changed = LocalAccounts::setPassword(QStringLiteral("a@b.co"), QStringLiteral("newpass"));
        QCOMPARE(changed.value().id, user.value().id);
        QVERIFY(!LocalAccounts::login(QStringLiteral("a@b.co"), pw));
        QVERIFY(LocalAccounts::login(QStringLiteral("a@b.co"), QStringLiteral("newpass")));
        QVERIFY(table().value(QStringLiteral("a@b.co")).toObject().value(QStringLiteral("salt")).toString() != oldSalt);
        // Setting a password never creates an account: an unknown email is an error with its own
        // text, not WrongCredentials.
        QCOMPARE(LocalAccounts::setPassword(QStringLiteral("x@b.co"), pw).error(),
                 AuthError::server(QStringLiteral("There's no account with that email on this iPhone.")));
    }

    void aMissingFileFallsBackToTheKeychainCopy() {
        LocalAccounts::registerAccount(QStringLiteral("a@b.co"), pw);
        QVERIFY(QFile::remove(LocalAccounts::filePath()));
        QVERIFY(LocalAccounts::login(QStringLiteral("a@b.co"), pw));
        QVERIFY(LocalAccounts::registerAccount(QStringLiteral("c@b.co"), pw));
        QVERIFY(table().contains(QStringLiteral("a@b.co")));
        QVERIFY(table().contains(QStringLiteral("c@b.co")));
    }

    // An accounts table an earlier version wrote with Qt's writer, one address in it cut inside
    // an emoji (a lone surrogate escape): the file and its keychain copy read whole, the cut
    // half as U+FFFD, and nothing is set aside. (The fixture was written with
    // QJsonDocument::toJson.)
    void aTableWithATextCutInsideAnEmojiReads() {
        QFile fixture(QFINDTESTDATA("data/accounts-cut-inside-emoji.json"));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        const QByteArray written = fixture.readAll();
        // Checks for the escape as plain ASCII text in the file. Had the fixture been saved again
        // with the lone surrogate already replaced, the test would pass without testing anything.
        QVERIFY(written.contains("tom\\ud83d@"));
        const QString folder = QFileInfo(LocalAccounts::filePath()).absolutePath();
        // One round has the table in the file alone, the other in the keychain alone. The reset
        // between them keeps the second round from reading the first one's file.
        for (const bool inFile : {true, false}) {
            env.reset();
            QVERIFY(QDir().mkpath(folder));
            if (inFile) {
                QFile file(LocalAccounts::filePath());
                QVERIFY(file.open(QIODevice::WriteOnly) && file.write(written) == written.size());
            } else {
                env.keychain->items.insert(QString::fromLatin1(LocalAccounts::keychainAccount), written);
            }
            QCOMPARE(LocalAccounts::login(QStringLiteral("ana@example.com"), pw).value().id,
                     QStringLiteral("local-3F2504E0-4F89-11D3-9A0C-0305E82C3301"));
            // The replacement applies to the key the account is looked up by as well as to its
            // email field, so the user is found under the U+FFFD spelling.
            QCOMPARE(LocalAccounts::login(QStringLiteral("tom\uFFFD@example.com"), pw).value().email,
                     QStringLiteral("tom\uFFFD@example.com"));
            QCOMPARE(QDir(folder).entryList({QStringLiteral("accounts.json.damaged-*")}), QStringList());
        }
    }

    // A file that does not decode is set aside, the keychain copy is used, and the next
    // registration keeps every earlier account.
    void aDamagedFileIsSetAsideAndNeverOverwritten() {
        LocalAccounts::registerAccount(QStringLiteral("a@b.co"), pw);
        QFile f(LocalAccounts::filePath());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // This is valid JSON, but the id is a number and the other fields are missing. A table has
        // to have the right shape, not just parse, to count as undamaged.
        f.write("{\"a@b.co\": {\"id\": 1}}");
        f.close();

        QVERIFY(LocalAccounts::login(QStringLiteral("a@b.co"), pw));
        QVERIFY(LocalAccounts::registerAccount(QStringLiteral("c@b.co"), pw));
        QVERIFY(table().contains(QStringLiteral("a@b.co")));
        QVERIFY(table().contains(QStringLiteral("c@b.co")));
        const QStringList aside = QDir(QFileInfo(LocalAccounts::filePath()).absolutePath())
                                      .entryList({QStringLiteral("accounts.json.damaged*")}, QDir::Files);
        // One file set aside after two calls: the login moved the damaged file away, and the
        // registration after it found nothing more to set aside.
        QCOMPARE(aside.size(), 1);
    }

    void accountsRecoveredFromTheCopyAreWrittenBackAtOnce() {
        LocalAccounts::registerAccount(QStringLiteral("a@b.co"), pw);
        const QByteArray good = fileBytes();
        QVERIFY(platform::writeFileAtomic(LocalAccounts::filePath(), "{damaged"));

        // A plain lookup is enough to trigger the repair: it reads the copy and writes it back as
        // the file, with the same bytes as before the damage.
        QVERIFY(LocalAccounts::exists(QStringLiteral("a@b.co")));
        QCOMPARE(fileBytes(), good);
        // Later without any keyring: the file alone still signs the user in.
        env.keychain->items.clear();
        QVERIFY(LocalAccounts::login(QStringLiteral("a@b.co"), pw));
        const QStringList aside = QDir(QFileInfo(LocalAccounts::filePath()).absolutePath())
                                      .entryList({QStringLiteral("accounts.json.damaged*")}, QDir::Files);
        QCOMPARE(aside.size(), 1);
    }

    void aDamagedFileWithoutACopyIsStillKept() {
        // Nothing has been registered yet, so the test makes the folder itself before it can put a
        // damaged file there.
        QVERIFY(platform::ensurePrivateDir(QFileInfo(LocalAccounts::filePath()).absolutePath()));
        QVERIFY(platform::writeFileAtomic(LocalAccounts::filePath(), "not json"));
        // With neither a readable file nor a copy, the lookup answers no instead of failing, and
        // the registration below starts a new table.
        QVERIFY(!LocalAccounts::exists(QStringLiteral("a@b.co")));
        QVERIFY(LocalAccounts::registerAccount(QStringLiteral("a@b.co"), pw));
        const QDir dir(QFileInfo(LocalAccounts::filePath()).absolutePath());
        const QStringList aside = dir.entryList({QStringLiteral("accounts.json.damaged*")}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QFile kept(dir.filePath(aside.first()));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // The file set aside keeps its exact bytes, so whatever could still be recovered from it
        // by hand is there.
        QCOMPARE(kept.readAll(), QByteArray("not json"));
    }

    // An accounts file that is there but cannot be read is not "no accounts": the copy still
    // signs in, nothing is saved over the file (what is made meanwhile is kept beside it, and
    // in the copy), and the user is told once.
    void anUnreadableFileIsNeverWrittenOver_data() {
        QTest::addColumn<int>("how");
        QTest::newRow("folder") << int(testsupport::Unreadable::Folder);
        QTest::newRow("read error") << int(testsupport::Unreadable::ReadError);
    }
    void anUnreadableFileIsNeverWrittenOver() {
        QFETCH(int, how);
        const auto unreadable = testsupport::Unreadable(how);
        platform::StoreProblems *told = platform::StoreProblems::instance();
        // StoreProblems is one instance for the whole process and reports a file once. Without
        // this, the second data row would find the first row's report already used up.
        testsupport::forgetStoreProblems();
        LocalAccounts::registerAccount(QStringLiteral("a@b.co"), pw);
        const QByteArray copy = env.keychain->items.value(QStringLiteral("backup.accounts"));
        QVERIFY(testsupport::putUnreadable(LocalAccounts::filePath(), unreadable));

        QVERIFY(LocalAccounts::login(QStringLiteral("a@b.co"), pw));
        QVERIFY(LocalAccounts::registerAccount(QStringLiteral("c@b.co"), pw));
        QVERIFY(LocalAccounts::setPassword(QStringLiteral("a@b.co"), pw));
        QVERIFY(LocalAccounts::login(QStringLiteral("c@b.co"), pw));
        QVERIFY(testsupport::stillUnreadable(LocalAccounts::filePath(), unreadable));
        // Lets copy writes that are still waiting finish before the item is read and compared with
        // the earlier one.
        platform::Keychain::flush();
        const QByteArray copied = env.keychain->items.value(QStringLiteral("backup.accounts"));
        QVERIFY(copied != copy);
        QVERIFY(AccountsTable::decode(platform::KeychainCopy::copyBody(copied))->contains(QStringLiteral("c@b.co")));
        QCOMPARE(told->title(), QStringLiteral("A data file couldn't be read"));
        QVERIFY2(told->message().contains(LocalAccounts::filePath()), qPrintable(told->message()));
        told->acknowledge();
        QVERIFY(!told->pending());  // told once, however often it is read
    }

    void aFailedWriteIsReportedAndChangesNothing() {
        LocalAccounts::registerAccount(QStringLiteral("a@b.co"), pw);
        const QByteArray before = fileBytes();
        const QByteArray copy = env.keychain->items.value(QStringLiteral("backup.accounts"));
        {
            // The limit is confined to this block, so it is lifted before the file is read back
            // and before later tests save anything.
            fixture::FileSizeLimit limit(16);
            const auto r = LocalAccounts::registerAccount(QStringLiteral("c@b.co"), pw);
            QVERIFY(!r);
            QCOMPARE(r.error().kind, AuthError::Storage);
            QVERIFY(!r.error().description().isEmpty());
        }
        QCOMPARE(fileBytes(), before);
        QCOMPARE(env.keychain->items.value(QStringLiteral("backup.accounts")), copy);
    }

    void aFailingKeychainCopyDoesNotStopTheSave() {
        // The file decides whether a registration succeeded. Losing the copy costs the fallback,
        // not the account.
        env.keychain->failWrites = true;
        QVERIFY(LocalAccounts::registerAccount(QStringLiteral("a@b.co"), pw));
        QVERIFY(table().contains(QStringLiteral("a@b.co")));
    }
};

QTEST_GUILESS_MAIN(TstLocalAccounts)
#include "tst_localaccounts.moc"
