// The profile's rule-chosen texts, the refresh count, the web site address and the
// desktop applications the always-open picker lists.
#include "kit/WebsiteLink.h"
#include "lockrules/LockTestEnv.h"
#include "profile/AllowPickerModel.h"
#include "profile/ProfileTexts.h"
#include "profile/RefreshModel.h"
#include "profile/ShortcutsSetupModel.h"

#include <QFileInfo>
#include <QTest>

using namespace profile;
using locktest::local;

namespace {
// The message defaults to empty, for the kinds that show a fixed text; the Failed row passes one,
// which the warning must repeat.
lock::ScreenTimeState state(lock::ScreenTimeState::Kind kind, const QString &message = {}) {
    return {kind, message};
}
}  // namespace

// Each slot with a matching _data slot runs once per row. A column's declared type must match both
// the streamed value and the QFETCH or QTEST that reads it. The functions under test take the
// current time, the flags and the lock time as arguments, so no row depends on the day or the
// machine it runs on.
class TstProfileTexts : public QObject {
    Q_OBJECT
private slots:
    // The expected texts name wall-clock times and days such as "Today 17:00", so one zone is
    // fixed before the first row.
    void initTestCase() { locktest::useZone("Europe/Amsterdam"); }

    // The rows pin an order of precedence: bypass first, then locked, then the next lock, with a
    // shorter text when there is none. All are judged at 12:00 on 10 March.
    void lockStatus_data() {
        QTest::addColumn<bool>("bypass");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("text");
        const QString now = QStringLiteral("2026-03-10 12:00:00");
        // Locked and a next lock are both set here too, so only checking bypass first gives this
        // text.
        QTest::newRow("bypass wins over everything") << true << true << now
            << "Admin bypass is on, so nothing locks.";
        QTest::newRow("locked") << false << true << "2026-03-11 17:00:00"
            << "Locked now. Roll a problem and show proof to unlock.";
        // An empty string stands for no next lock. The "Next lock" sentence drops out and the rest
        // stays.
        QTest::newRow("no next lock") << false << false << ""
            << "It can't be turned off.";
        QTest::newRow("today") << false << false << "2026-03-10 17:00:00"
            << "Next lock: Today 17:00. It can't be turned off.";
        // From 12:00 to 17:00 the next day is 29 hours, yet the word is "Tomorrow": the calendar
        // date decides, not the distance in hours.
        QTest::newRow("today credited: tomorrow") << false << false << "2026-03-11 17:00:00"
            << "Next lock: Tomorrow 17:00. It can't be turned off.";
    }
    void lockStatus() {
        QFETCH(bool, bypass);
        QFETCH(bool, locked);
        QFETCH(QString, next);
        QFETCH(QString, text);
        // The next lock is optional, so its string goes through maybeLocal, while the fixed
        // current time goes through local.
        QCOMPARE(ProfileTexts::lockStatus(bypass, locked, locktest::maybeLocal(next), local("2026-03-10 12:00:00")), text);
    }

    // The three flags choose the subtitle and the block under the switch together. The enum
    // travels as int in the table and the test casts its result likewise, so QTEST compares equal
    // types.
    void strongLockCard_data() {
        QTest::addColumn<bool>("strong");
        QTest::addColumn<bool>("available");
        QTest::addColumn<bool>("full");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<int>("content");
        QTest::newRow("off") << false << true << false
            << "Locks your apps harder after 17:00 until you show proof." << int(StrongContent::None);
        // With the strong lock off, the missing full lock changes nothing: same text and no
        // content as the row above.
        QTest::newRow("off, shortcuts mode") << false << false << false
            << "Locks your apps harder after 17:00 until you show proof." << int(StrongContent::None);
        QTest::newRow("full lock") << true << true << true
            << "On. Every app, websites and deleting are locked after 17:00." << int(StrongContent::FullLock);
        // Available but not yet full means that access is still to be given. The next row differs
        // in availability alone and gets the Shortcuts content instead.
        QTest::newRow("waiting for access") << true << true << false
            << "On, but waiting for Screen Time access." << int(StrongContent::AwaitingAccess);
        QTest::newRow("shortcuts mode") << true << false << false
            << "On. TikTok, YouTube, games… bounce you back here after 17:00." << int(StrongContent::Shortcuts);
    }
    void strongLockCard() {
        QFETCH(bool, strong);
        QFETCH(bool, available);
        QFETCH(bool, full);
        LockFacts f;
        f.strongLock = strong;
        f.fullLockAvailable = available;
        f.fullLock = full;
        f.lockTime = QStringLiteral("17:00");
        // QTEST compares with the named column of the current row, so the expected values need no
        // QFETCH.
        QTEST(ProfileTexts::strongLockSubtitle(f), "subtitle");
        QTEST(int(ProfileTexts::strongContent(f)), "content");
    }

    // Denied has its own sentence and Failed shows the message it carries. The other two kinds
    // share the general prompt.
    void screenTimeWarning_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("text");
        QTest::newRow("denied") << int(lock::ScreenTimeState::Denied) << ""
            << "Screen Time access was denied. Tap Allow access to try again.";
        // The input message and the expected text are the same string: nothing may be added, cut
        // or reworded.
        QTest::newRow("failed: its text as it is") << int(lock::ScreenTimeState::Failed)
            << "You tapped Don't Allow. The full lock needs Screen Time access — tap Allow access."
            << "You tapped Don't Allow. The full lock needs Screen Time access — tap Allow access.";
        QTest::newRow("not determined") << int(lock::ScreenTimeState::NotDetermined) << ""
            << "Tap Allow access so iOS lets the app lock your apps.";
        QTest::newRow("approved") << int(lock::ScreenTimeState::Approved) << ""
            << "Tap Allow access so iOS lets the app lock your apps.";
    }
    void screenTimeWarning() {
        QFETCH(int, kind);
        QFETCH(QString, message);
        QTEST(ProfileTexts::screenTimeWarning(state(lock::ScreenTimeState::Kind(kind), message)), "text");
    }

    // Being locked matters only when switching off. Turning the strong lock on leads to the same
    // alert either way.
    void toggleAlert_data() {
        QTest::addColumn<bool>("wantOn");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<int>("alert");
        QTest::newRow("on") << true << false << int(ToggleAlert::Enable);
        QTest::newRow("on while locked") << true << true << int(ToggleAlert::Enable);
        QTest::newRow("off") << false << false << int(ToggleAlert::Disable);
        QTest::newRow("off while locked") << false << true << int(ToggleAlert::CantDisable);
    }
    void toggleAlert() {
        QFETCH(bool, wantOn);
        QFETCH(bool, locked);
        QTEST(int(ProfileTexts::toggleAlert(wantOn, locked)), "alert");
    }

    void alertMessages() {
        QCOMPARE(ProfileTexts::enableMessage(true, QStringLiteral("17:00")),
                 QStringLiteral("Steadfell wants to change your system settings to lock stronger: after 17:00 every app "
                                "except your school apps locks, entertainment and adult websites are blocked and apps "
                                "can't be deleted, until you show proof. iOS will ask you to allow Screen Time access."));
        // The time is put in as the string it was given, so a 12-hour "5:00 PM" appears unchanged.
        QCOMPARE(ProfileTexts::enableMessage(false, QStringLiteral("5:00 PM")),
                 QStringLiteral("Steadfell will set up your iPhone to lock stronger: after 5:00 PM, TikTok, YouTube, "
                                "games and other apps you pick send you straight back here until you show proof. With a "
                                "free Apple ID, iOS needs a one-time 2-minute setup in the Shortcuts app. The next screen "
                                "walks you through it."));
        QCOMPARE(ProfileTexts::disableMessage(QStringLiteral("17:00")),
                 QStringLiteral("Do you really want to turn off the strong lock? Your apps won't be locked as hard "
                                "anymore. The 17:00 popup still comes."));
        // value(0) yields an empty string for an empty list, so a missing bullet shows up as a
        // failed comparison instead of an out-of-range access.
        QCOMPARE(ProfileTexts::fullLockBullets(QStringLiteral("17:00")).value(0),
                 QStringLiteral("Every app locks at 17:00, except the always-open ones below (Phone, Clock & Settings "
                                "stay open anyway)."));
    }

    // The texts are computed while the table is built, so one comparing slot serves several
    // functions. The row name tells which one failed.
    void rowsAndAccount_data() {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        // Zero has a sentence of its own, one uses the singular "proof", and higher counts the
        // plural.
        QTest::newRow("no proofs") << ProfileTexts::solvedDetail(0) << "Your proof log fills up as you work problems";
        QTest::newRow("one proof") << ProfileTexts::solvedDetail(1) << "1 proof · tap to see your proof log";
        QTest::newRow("three proofs") << ProfileTexts::solvedDetail(3) << "3 proofs · tap to see your proof log";
        QTest::newRow("solved title") << ProfileTexts::solvedTitle(4) << "Problems solved: 4";
        QTest::newRow("cloud") << ProfileTexts::accountKind(true, true) << "Cloud account";
        QTest::newRow("phone") << ProfileTexts::accountKind(true, false) << "Saved on this phone";
        // When the first argument is false the second no longer counts: even with true there, the
        // text is the one for a phone account.
        QTest::newRow("nobody") << ProfileTexts::accountKind(false, true) << "Saved on this phone";
        QTest::newRow("version") << ProfileTexts::appVersion(QStringLiteral("1.4"), QStringLiteral("27")) << "v1.4 (27)";
        // Each missing part becomes its own question mark, so the shape "v… (…)" stays.
        QTest::newRow("version missing") << ProfileTexts::appVersion(QString(), QString()) << "v? (?)";
        QTest::newRow("shortcuts done") << ProfileTexts::shortcutsLine(true) << "Shortcuts bounce-back is set up.";
        QTest::newRow("shortcuts to do") << ProfileTexts::shortcutsLine(false)
            << "Finish the one-time Shortcuts setup, or the strong lock can't bounce you back yet.";
        QTest::newRow("setup again") << ProfileTexts::shortcutsButton(true) << "See the setup again";
        QTest::newRow("do the setup") << ProfileTexts::shortcutsButton(false) << "Do the setup (2 min)";
    }
    void rowsAndAccount() {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }

    // Days are rounded up from the time left and never go below zero. Three or more days are Good,
    // two are Warn, one or none is Bad. The ring's fraction is days / 7, capped at 1.
    void refreshDays_data() {
        QTest::addColumn<qint64>("msLeft");  // from now to the expiry
        QTest::addColumn<qint64>("days");
        QTest::addColumn<int>("tone");
        QTest::addColumn<double>("fraction");
        QTest::addColumn<QString>("title");
        // Both are qint64 so that products such as 36 * hour stream as the type the msLeft column
        // declares.
        constexpr qint64 hour = 3600 * 1000, day = 24 * hour;
        // 36 / 24 is 1.5 days, which rounds up to 2, giving Warn and 2/7 of the ring.
        QTest::newRow("36 hours") << 36 * hour << qint64(2) << int(RefreshState::Warn) << 2 / 7.0 << "2 days left";
        // A whole number of days is not rounded further: 48 hours stay 2 days. One second more, in
        // the next row, makes 3 and turns the tone to Good.
        QTest::newRow("exactly 48 hours") << 2 * day << qint64(2) << int(RefreshState::Warn) << 2 / 7.0 << "2 days left";
        QTest::newRow("48 hours and a second") << 2 * day + 1000 << qint64(3) << int(RefreshState::Good) << 3 / 7.0 << "3 days left";
        QTest::newRow("24 hours") << day << qint64(1) << int(RefreshState::Bad) << 1 / 7.0 << "1 day left";
        // A single second still counts as a day, which leaves zero for an expiry that has been
        // reached or passed.
        QTest::newRow("one second") << qint64(1000) << qint64(1) << int(RefreshState::Bad) << 1 / 7.0 << "1 day left";
        QTest::newRow("3 days") << 3 * day << qint64(3) << int(RefreshState::Good) << 3 / 7.0 << "3 days left";
        QTest::newRow("7 days: full ring") << 7 * day << qint64(7) << int(RefreshState::Good) << 1.0 << "7 days left";
        // 8/7 would overfill the ring, so the fraction stops at 1.0 while the title still says 8.
        QTest::newRow("8 days: still full") << 8 * day << qint64(8) << int(RefreshState::Good) << 1.0 << "8 days left";
        QTest::newRow("now") << qint64(0) << qint64(0) << int(RefreshState::Bad) << 0.0 << "Refresh the app today";
        QTest::newRow("just passed") << qint64(-1000) << qint64(0) << int(RefreshState::Bad) << 0.0 << "Refresh the app today";
        // However long ago it was, the count stays at 0 and the title does not change.
        QTest::newRow("weeks ago") << -21 * day << qint64(0) << int(RefreshState::Bad) << 0.0 << "Refresh the app today";
    }
    void refreshDays() {
        QFETCH(qint64, msLeft);
        const QDateTime now = local("2026-03-10 12:00:00");
        const RefreshState s = refreshState(now.addMSecs(msLeft), now);
        // An expiry that has passed is still a known one; only a missing date is not, as
        // refreshEdges checks.
        QVERIFY(s.known);
        QTEST(s.days, "days");
        QTEST(int(s.tone), "tone");
        // QTEST compares doubles with a relative tolerance, so 2 / 7.0 need not match to the last
        // bit. An expected 0.0 matches only an exact zero.
        QTEST(s.fraction, "fraction");
        QTEST(s.title, "title");
    }

    void refreshEdges() {
        const QDateTime now = local("2026-03-10 12:00:00");
        QVERIFY(!refreshState(std::nullopt, now).known);
        // The end of the year 9999 lies about 2.9 million days ahead, and its distance in
        // milliseconds far exceeds 32 bits. The count must come out large and positive, with the
        // ring still capped.
        const RefreshState far = refreshState(QDateTime(QDate(9999, 12, 31), QTime(0, 0), Qt::UTC), now);
        QVERIFY(far.days > 2'000'000);
        QCOMPARE(far.fraction, 1.0);
        QCOMPARE(far.tone, RefreshState::Good);
    }

    // True gives the four-step form with a hint, false the six-step form without one. The sheet's
    // test counts the same two numbers of steps on screen.
    void shortcutsSteps() {
        const QStringList four = ShortcutsSetup::steps(true);
        QCOMPARE(four.size(), 4);
        QCOMPARE(four.last(), QStringLiteral("Pick **Lock check** (from Steadfell). That's the whole thing. Done."));
        QVERIFY(!ShortcutsSetup::hint(true).isEmpty());
        const QStringList six = ShortcutsSetup::steps(false);
        QCOMPARE(six.size(), 6);
        // The asterisks and backticks are part of the returned string, so the step leaves the list
        // with its markup still in it.
        QCOMPARE(six.at(4), QStringLiteral("Add **If** → set it to: If *Lock Status* **is** `LOCKED`."));
        QVERIFY(ShortcutsSetup::hint(false).isEmpty());
    }

    void siteAddress_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("root");  // empty: not valid
        QTest::addColumn<QString>("host");
        QTest::newRow("plain") << "https://steadfell.app" << "https://steadfell.app" << "steadfell.app";
        // The fragment goes too: only scheme and host remain, the host in lower case.
        QTest::newRow("path, query and case dropped") << "https://Steadfell.App/about?x=1#top"
            << "https://steadfell.app" << "steadfell.app";
        // The port belongs to the root, because links are built on it, but the host meant for
        // display leaves it out.
        QTest::newRow("port kept, user dropped") << "https://me:pw@example.com:8443/" << "https://example.com:8443" << "example.com";
        // Only https is accepted. Each refused row expects an empty root and an empty host
        // together with valid being false.
        QTest::newRow("http refused") << "http://steadfell.app" << "" << "";
        QTest::newRow("script refused") << "javascript:alert(1)" << "" << "";
        QTest::newRow("file refused") << "file:///etc/passwd" << "" << "";
        // The scheme is right here, but without a host there is no site to link to.
        QTest::newRow("no host") << "https:///path" << "" << "";
        QTest::newRow("empty") << "" << "" << "";
    }
    void siteAddress() {
        QFETCH(QString, setting);
        QFETCH(QString, root);
        const kit::SiteAddress site = kit::siteAddress(QUrl(setting));
        QCOMPARE(site.valid, !root.isEmpty());
        QCOMPARE(site.root.toString(), root);
        QTEST(site.host, "host");
        // A page of an invalid address must be an empty URL, not a bare "/eula.html".
        QCOMPARE(site.page(QStringLiteral("/eula.html")).toString(), root.isEmpty() ? QString() : root + "/eula.html");
    }

    void desktopEntry_data() {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("name");  // empty: not listed
        // The translated Name[nl] comes after the plain Name and must not replace it.
        QTest::newRow("application") << QByteArray("[Desktop Entry]\nType=Application\nName=Calculator\nName[nl]=Rekenmachine\nIcon=calc\n")
            << "Calculator";
        // The file holds a backslash and an s, the desktop entry escape for a space. Name also
        // stands before Type here, so the order of the keys must not matter.
        QTest::newRow("escapes") << QByteArray("[Desktop Entry]\nName=Text\\sEditor\nType=Application\n") << "Text Editor";
        QTest::newRow("no display") << QByteArray("[Desktop Entry]\nType=Application\nName=Helper\nNoDisplay=true\n") << "";
        QTest::newRow("hidden") << QByteArray("[Desktop Entry]\nType=Application\nName=Gone\nHidden=true\n") << "";
        QTest::newRow("a link") << QByteArray("[Desktop Entry]\nType=Link\nName=Site\nURL=https://x\n") << "";
        QTest::newRow("no name") << QByteArray("[Desktop Entry]\nType=Application\n") << "";
        // Keys count only within the [Desktop Entry] group. The action's Name belongs to another
        // group, so the application has none.
        QTest::newRow("name only in an action") << QByteArray("[Desktop Entry]\nType=Application\n[Desktop Action new]\nName=New window\n") << "";
        QTest::newRow("not a desktop file") << QByteArray("\x01\x02 garbage") << "";
    }
    void desktopEntry() {
        QFETCH(QByteArray, contents);
        QFETCH(QString, name);
        // An entry that is not listed gives no value, which value_or turns into the empty string
        // the table uses.
        QCOMPARE(DesktopApps::shownName(contents).value_or(QString()), name);
    }

    void installedApplications() {
        QTemporaryDir home, system;
        // QFile does not create folders, so the path is made first. QVERIFY returns from the
        // lambda alone: after a failed open the failure is recorded, but the test goes on.
        auto write = [](const QString &path, const QByteArray &bytes) {
            QDir().mkpath(QFileInfo(path).path());
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        // The prefix ends in "Name=", so what is appended must begin with the name and its line
        // break.
        const QByteArray app("[Desktop Entry]\nType=Application\nName=");
        write(system.filePath("applications/org.example.Zeta.desktop"), app + "Zeta\n");
        write(system.filePath("applications/calc.desktop"), app + "Calculator\n");
        // The subfolder becomes part of the ID, with a dash for the slash: kde/notes.desktop is
        // expected as kde-notes.desktop.
        write(system.filePath("applications/kde/notes.desktop"), app + "Notes\n");
        // The content is a valid entry, so only the file's suffix can keep it off the list.
        write(system.filePath("applications/readme.txt"), app + "Not an entry\n");
        // The user's own copy hides the system's, here by hiding the app altogether.
        write(home.filePath("applications/calc.desktop"), app + "Calculator\nNoDisplay=true\n");
        write(home.filePath("applications/mine.desktop"), app + "alpha\n");

        // The folders are given in order of precedence, so the home's calc.desktop counts and the
        // system's is skipped. A folder that does not exist adds nothing.
        const QList<DesktopApp> apps = DesktopApps::installed({home.path(), system.path(), "/no/such/folder"});
        // The order is by name, ignoring case: comparing character codes would put "alpha" after
        // "Zeta", and sorting by ID would put kde-notes first.
        const QList<DesktopApp> expected = {{"mine.desktop", "alpha"},
                                            {"kde-notes.desktop", "Notes"},
                                            {"org.example.Zeta.desktop", "Zeta"}};
        QCOMPARE(apps, expected);
    }
};

// No window is needed, so a QCoreApplication is enough and the test runs without a display.
QTEST_GUILESS_MAIN(TstProfileTexts)
#include "tst_profiletexts.moc"
