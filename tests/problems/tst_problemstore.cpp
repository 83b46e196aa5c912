// Problem store operations and queries: trimming, ordering, what saves and what does not.
#include "problems/ProblemStore.h"
#include "problems/StoreFixture.h"

#include <QSignalSpy>
#include <QtTest>

using namespace problems;

namespace {

// Exercises ProblemStore through its public calls and checks three results: the data in memory,
// the changed signal, and whether data.json was written. A store is built for one fixed user id,
// on a fixture that supplies the clock, the notifications and the user directory. Saving is
// detected by deleting the file and looking for it after the next call, so the order of those
// steps matters. Tests about days move the fixture's clock before acting, because creation dates,
// check-in keys and streaks all follow it.
const QString user = QStringLiteral("local-8E1B3C2A-0000-4000-8000-000000000001");

// The default hour matches the clock the fixture starts with: local(2026, 1, 14) is 10:00 on 14
// January 2026, which the creation and solved dates below are compared against.
QDateTime local(int y, int m, int d, int h = 10) {
    return QDateTime(QDate(y, m, d), QTime(h, 0), Qt::LocalTime);
}

// Reduces problems to their texts, in order, so a list can be compared without its ids and dates.
QStringList texts(const QList<Problem> &problems) {
    QStringList out;
    for (const Problem &p : problems)
        out << p.text;
    return out;
}

}  // namespace

// Qt Test runs the private slots: initTestCase once, then init and cleanup around each test and
// each data row. A slot ending in _data supplies the rows that its namesake reads with QFETCH.
class TestProblemStore : public QObject {
    Q_OBJECT
    StoreFixture fx;

    QString dataPath() const { return StoreFixture::userDir(user) + QStringLiteral("/data.json"); }
    // Removes the file so a later check can tell whether the operation saved.
    void forgetFile() { QVERIFY(QFile::remove(dataPath())); }
    // Tells of a new save only when forgetFile ran first; otherwise a file left by an earlier call
    // makes it true. forgetFile in turn fails if there is no file, so it also confirms that an
    // earlier call saved.
    bool saved() const { return QFile::exists(dataPath()); }

private slots:
    void initTestCase() { StoreFixture::setUpProcess(); }
    void init() { fx.setUp(); }
    void cleanup() { fx.tearDown(); }

    void sections() {
        ProblemStore store(user);
        // Created before the first change, so the two additions below must give exactly two
        // signals.
        QSignalSpy changed(&store, &ProblemStore::changed);
        const ProblemSection a = store.addSection(QStringLiteral("  Sport \n"));
        // A blank name is replaced by a default when adding, while a blank rename further down is
        // ignored.
        const ProblemSection b = store.addSection(QStringLiteral(" \t "));
        QCOMPARE(a.name, QStringLiteral("Sport"));
        QCOMPARE(b.name, QStringLiteral("New section"));
        QCOMPARE(a.colorIndex, 0);
        QCOMPARE(b.colorIndex, 1);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(store.data().sections.last(), b);
        QCOMPARE(b.createdAt.toDateTime(), local(2026, 1, 14));

        // Colours count sections, so they repeat after a deletion.
        const ProblemSection c = store.addSection(QStringLiteral("C"));
        // The store holds sections with colours 0, 1 and 2. Removing the last leaves two, so the
        // next section gets index 2 again.
        store.deleteSection(c.id);
        QCOMPARE(store.addSection(QStringLiteral("D")).colorIndex, 2);

        // The additions above wrote the file, so it has to go before the blank rename can be shown
        // not to save.
        forgetFile();
        store.renameSection(a.id, QStringLiteral("   "));
        QVERIFY(!saved());
        QCOMPARE(store.data().sections[0].name, QStringLiteral("Sport"));
        store.renameSection(a.id, QStringLiteral(" Gym "));
        QCOMPARE(store.data().sections[0].name, QStringLiteral("Gym"));
        forgetFile();
        store.renameSection(QUuid::createUuid(), QStringLiteral("Nobody"));
        QVERIFY(saved());  // unknown ids still save
    }

    void addProblemsSplitsLines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("added");
        // Empty lines disappear and each remaining line is trimmed, so "  b  " becomes "b" and the
        // Windows line break adds no blank entry.
        QTest::newRow("mixed breaks") << QStringLiteral("a\n\n  b  \r\nc") << QStringList{"a", "b", "c"};
        // The line separator U+2028, the next-line character U+0085 and a lone carriage return
        // each end a line, as a newline does.
        QTest::newRow("unicode breaks") << QStringLiteral("x\u2028y\u0085z\rw") << QStringList{"x", "y", "z", "w"};
        QTest::newRow("duplicates kept") << QStringLiteral("same\nsame") << QStringList{"same", "same"};
        QTest::newRow("only blanks") << QStringLiteral("  \n\r\n \t ") << QStringList{};
    }
    void addProblemsSplitsLines() {
        QFETCH(QString, text);
        QFETCH(QStringList, added);
        ProblemStore store(user);
        const ProblemSection s = store.addSection(QStringLiteral("S"));
        // Adding the section saved, so the file is removed to leave addProblems as the only
        // possible writer.
        forgetFile();
        store.addProblems(text, s.id);
        QCOMPARE(texts(store.data().sections[0].problems), added);
        // Text that yields no problems must not save; one or more lines must.
        QCOMPARE(saved(), !added.isEmpty());
        for (const Problem &p : store.data().sections[0].problems) {
            QVERIFY(!p.solvedAt && !p.notes);
            QCOMPARE(p.timesWorked, 0);
        }
    }

    void problemEdits() {
        ProblemStore store(user);
        const ProblemSection s = store.addSection(QStringLiteral("S"));
        store.addProblems(QStringLiteral("one\ntwo"), s.id);
        // A copy, so its id and old text stay usable after the stored problem is edited or
        // deleted.
        const Problem one = store.data().sections[0].problems[0];
        store.pick(one, store.data().sections[0]);

        store.updateProblem(one.id, s.id, QStringLiteral("  one, better "));
        QCOMPARE(store.data().sections[0].problems[0].text, QStringLiteral("one, better"));
        QCOMPARE(store.data().currentPick->problemText, QStringLiteral("one"));  // the pick keeps its copy
        forgetFile();
        store.updateProblem(one.id, s.id, QStringLiteral(" "));
        QVERIFY(!saved());

        // Notes: blanks on a problem without notes change nothing and do not save.
        store.updateNotes(QStringLiteral("   "), one.id, s.id);
        QVERIFY(!saved());
        // Notes are trimmed before they are stored, which is why passing "plan" again below counts
        // as no change and leaves the file absent.
        store.updateNotes(QStringLiteral(" plan \n"), one.id, s.id);
        QCOMPARE(store.data().sections[0].problems[0].notes, std::optional<QString>(QStringLiteral("plan")));
        forgetFile();
        store.updateNotes(QStringLiteral("plan"), one.id, s.id);
        QVERIFY(!saved());
        // Blank text on a problem that has notes removes them, leaving no value instead of an
        // empty string, and this change is saved.
        store.updateNotes(QStringLiteral("  "), one.id, s.id);
        QVERIFY(!store.data().sections[0].problems[0].notes);
        QVERIFY(saved());
        forgetFile();
        // An unknown problem id does not save here, unlike renameSection and checkInGoal, which
        // save even when nothing matches.
        store.updateNotes(QStringLiteral("x"), QUuid::createUuid(), s.id);
        QVERIFY(!saved());

        store.setSolved(true, one.id, s.id);
        QCOMPARE(store.data().sections[0].problems[0].solvedAt->toDateTime(), local(2026, 1, 14));
        QCOMPARE(store.solvedCount(), 1);
        // Marking an already solved problem again replaces its date, so solvedAt moves from the
        // 14th to the 15th. Clearing the mark then brings the count back to zero.
        StoreFixture::setNow(local(2026, 1, 15));
        store.setSolved(true, one.id, s.id);
        QCOMPARE(store.data().sections[0].problems[0].solvedAt->toDateTime(), local(2026, 1, 15));
        store.setSolved(false, one.id, s.id);
        QCOMPARE(store.solvedCount(), 0);

        // Deleting the picked problem keeps the pick; deleting its section clears it.
        store.deleteProblem(one.id, s.id);
        QCOMPARE(texts(store.data().sections[0].problems), QStringList{"two"});
        QVERIFY(store.data().currentPick);
        store.deleteSection(s.id);
        QVERIFY(store.data().sections.isEmpty());
        QVERIFY(!store.data().currentPick);
    }

    // Whatever path a paste takes, the store keeps no more of it than its field takes, cut at
    // a character's end; a long text stored before that loads whole and stays whole when it
    // is saved unchanged.
    void userTextIsCutAsItComes() {
        const QString huge = QStringLiteral("🙂") + QString(100000, QLatin1Char('x'));
        // Converts a limit in characters to UTF-16 units for a text that starts with one emoji.
        // first(60) takes 61 units: two for the emoji and 59 letters, 60 characters in all.
        const auto first = [&](qsizetype n) { return huge.left(n + 1); };  // the emoji is two units
        {
            ProblemStore store(user);
            const ProblemSection s = store.addSection(huge);
            QCOMPARE(store.data().sections[0].name, first(60));
            // Two leading emoji show that the limit counts characters and not units: two emoji and
            // 58 letters make 60 characters but 62 units.
            store.renameSection(s.id, QStringLiteral("🙂") + huge);
            QCOMPARE(store.data().sections[0].name, QStringLiteral("🙂") + first(59));
            // The whole paste is shortened before it is split into lines, so "second" is lost and
            // one problem of 500 characters remains.
            store.addProblems(huge + QStringLiteral("\nsecond"), s.id);  // the draft is cut first
            QCOMPARE(texts(store.data().sections[0].problems), QStringList{first(500)});
            const Problem p = store.data().sections[0].problems[0];
            store.updateProblem(p.id, s.id, QStringLiteral("y") + huge);
            QCOMPARE(store.data().sections[0].problems[0].text, QStringLiteral("y") + first(499));
            store.updateNotes(huge, p.id, s.id);
            QCOMPARE(store.data().sections[0].problems[0].notes, std::optional<QString>(first(1000)));
            store.addGoal(huge, GoalPeriod::Week);
            QCOMPARE(store.data().goals[0].title, first(100));
            QVERIFY(store.setSavingsGoal(huge, 5, GoalPeriod::Week, QStringLiteral("EUR"), std::nullopt));
            QCOMPARE(store.data().savings->name, first(60));
            // A short, unique text that can be found in the saved file and swapped for a long one.
            // It becomes the problem at index 1.
            store.addProblems(QStringLiteral("marker"), s.id);
        }
        // A text of 100,000 characters, as an earlier version wrote it.
        const QString stored(100000, QLatin1Char('z'));
        QByteArray file = StoreFixture::read(dataPath());
        // Without this check a different spelling in the file would make the replacement do
        // nothing, and the later comparison would fail for an unclear reason.
        QVERIFY(file.contains("\"marker\""));
        file.replace("\"marker\"", '"' + stored.toUtf8() + '"');
        StoreFixture::write(dataPath(), file);
        // The first store has gone out of scope by now, so this one reads the edited file.
        ProblemStore store(user);
        const ProblemSection s = store.data().sections[0];
        QCOMPARE(s.problems[1].text, stored);
        // Passing the stored text back unchanged must not shorten it, although new text for the
        // same field is cut at 500 characters.
        store.updateProblem(s.problems[1].id, s.id, stored);
        QCOMPARE(store.data().sections[0].problems[1].text, stored);
        QVERIFY(StoreFixture::read(dataPath()).contains(stored.toUtf8()));
    }

    void starterProblems() {
        ProblemStore store(user);
        const ProblemSection phone = store.addSection(QStringLiteral("Phone & Screen Time"));
        store.addProblems(QStringLiteral("I scroll TikTok for hours"), phone.id);
        store.addSection(QStringLiteral("sleep & energy"));  // other case: not the category's section
        QSignalSpy changed(&store, &ProblemStore::changed);

        QHash<StarterCategory, QStringList> picked;
        picked.insert(StarterCategory::Sleep, {QStringLiteral("I go to bed way too late")});
        picked.insert(StarterCategory::Phone,
                      {QStringLiteral("I scroll TikTok for hours"), QStringLiteral("I check my phone first thing in the morning")});
        // A category with no chosen problems creates no section, which keeps the total at three
        // below.
        picked.insert(StarterCategory::School, {});
        store.addStarterProblems(picked);
        // Several problems across two categories are added as one change, with a single signal.
        QCOMPARE(changed.count(), 1);

        const UserData &d = store.data();
        QCOMPARE(d.sections.size(), 3);  // the sleep section is new, after the existing ones
        // The first text was already in the section, so it is not added twice; only the second is
        // appended.
        QCOMPARE(texts(d.sections[0].problems),
                 (QStringList{"I scroll TikTok for hours", "I check my phone first thing in the morning"}));
        QCOMPARE(d.sections[2].name, QStringLiteral("Sleep & Energy"));
        // The new section takes its category's colour, not the next by count, which would be 2
        // with two sections present.
        QCOMPARE(d.sections[2].colorIndex, 1);
        QCOMPARE(texts(d.sections[2].problems), QStringList{"I go to bed way too late"});
        QVERIFY(d.onboarded);

        // A missing phone section is created with the category's colour.
        fx.setUp();
        ProblemStore fresh(user);
        fresh.addStarterProblems({{StarterCategory::Phone, {QStringLiteral("I scroll TikTok for hours")}}});
        QCOMPARE(fresh.data().sections[0].colorIndex, 8);
        // An empty map still marks the document onboarded, and saves.
        fx.setUp();
        ProblemStore empty(user);
        empty.addStarterProblems({});
        QVERIFY(empty.data().onboarded && empty.data().sections.isEmpty() && saved());
    }

    void proofs_data() {
        QTest::addColumn<bool>("solved");
        QTest::newRow("not solved") << false;
        QTest::newRow("solved") << true;
    }
    void proofs() {
        QFETCH(bool, solved);
        ProblemStore store(user);
        const ProblemSection s = store.addSection(QStringLiteral("S"));
        store.addProblems(QStringLiteral("p"), s.id);
        store.pick(store.data().sections[0].problems[0], store.data().sections[0]);
        // Copied out of the store because submitProof clears currentPick, and the pick is still
        // needed as its argument.
        const DailyPick pick = *store.data().currentPick;
        QCOMPARE(pick.id(), store.data().sections[0].problems[0].id);
        QCOMPARE(pick.sectionName, QStringLiteral("S"));

        ProofMedia photo{ProofMedia::Kind::Photo, QStringLiteral("A.jpg")};
        // The proof goes in the log with a trimmed note, the problem's work count rises by one,
        // and solvedAt is set only in the solved row.
        store.submitProof(pick, QStringLiteral("  done it \n"), {photo}, solved, std::nullopt);
        const Problem p = store.data().sections[0].problems[0];
        QCOMPARE(p.timesWorked, 1);
        QCOMPARE(p.solvedAt.has_value(), solved);
        QVERIFY(!store.data().currentPick);
        const ProofEntry e = store.data().proofs.last();
        QCOMPARE(e.note, QStringLiteral("done it"));
        QCOMPARE(e.media, QList<ProofMedia>{photo});
        QCOMPARE(e.solved, solved);
        QVERIFY(!e.aiChecked);
        QCOMPARE(e.problemText, QStringLiteral("p"));

        // A pick whose problem was deleted still logs the proof.
        store.pick(p, store.data().sections[0]);
        const DailyPick again = *store.data().currentPick;
        store.deleteProblem(p.id, s.id);
        // The pick carries its own problem text, so logging needs no matching problem. The last
        // argument is stored as aiChecked, which was left without a value in the first proof.
        store.submitProof(again, QString(), {}, true, true);
        QCOMPARE(store.data().proofs.size(), 2);
        QCOMPARE(store.data().proofs.last().aiChecked, std::optional<bool>(true));
        QVERIFY(!store.data().currentPick);
    }

    void savingsGoal() {
        ProblemStore store(user);
        QVERIFY(store.setSavingsGoal(QStringLiteral("Bike"), 10, GoalPeriod::Week, QStringLiteral("€"), 300.0));
        QCOMPARE(fx.notifications->requests.size(), 1);
        QVERIFY(fx.notifications->requests[0].body.startsWith(QStringLiteral("Did you save €10 this week?")));
        const platform::Timestamp created = store.data().savings->createdAt;

        // A check-in is keyed by its period, here ISO week 3 of 2026. Answering no stores 0.0 over
        // the earlier amount, while undoing removes the key altogether.
        store.checkInSavings(true);
        store.checkInSavings(false);  // same period: the last one wins
        QCOMPARE(store.data().savings->checkIns, (QMap<QString, double>{{"2026-W3", 0.0}}));
        store.undoSavingsCheckIn();
        QVERIFY(store.data().savings->checkIns.isEmpty());
        store.checkInSavings(true);

        // The clock moves on so that a createdAt reset by the edit would show. Leaving out the
        // target also removes the earlier 300.
        StoreFixture::setNow(local(2026, 2, 1));
        QVERIFY(store.setSavingsGoal(QStringLiteral("Bike"), 12, GoalPeriod::Week, QStringLiteral("€"), std::nullopt));
        QCOMPARE(store.data().savings->checkIns.size(), 1);  // same period keeps check-ins
        QCOMPARE(store.data().savings->createdAt, created);
        QVERIFY(!store.data().savings->target);
        QVERIFY(store.setSavingsGoal(QStringLiteral("Bike"), 40, GoalPeriod::Month, QStringLiteral("$"), std::nullopt));
        QVERIFY(store.data().savings->checkIns.isEmpty());  // another period clears them
        // Each new goal replaces the earlier reminder, so there is still one request, now set for
        // day 28 of the month.
        QCOMPARE(fx.notifications->requests.size(), 1);
        QCOMPARE(fx.notifications->requests[0].trigger.day, std::optional<int>(28));

        // Numbers with no JSON form are refused and change nothing.
        const SavingsGoal before = *store.data().savings;
        // The amount is tested with infinity and the target with not-a-number, since either one
        // must cause a refusal.
        QVERIFY(!store.setSavingsGoal(QStringLiteral("x"), qInf(), GoalPeriod::Week, QStringLiteral("$"), std::nullopt));
        QVERIFY(!store.setSavingsGoal(QStringLiteral("x"), 1, GoalPeriod::Week, QStringLiteral("$"), qQNaN()));
        QCOMPARE(*store.data().savings, before);

        store.deleteSavingsGoal();
        QVERIFY(!store.data().savings);
        QVERIFY(fx.notifications->requests.isEmpty());
        forgetFile();
        store.checkInSavings(true);  // no goal: nothing, no save
        QVERIFY(!saved());
        store.undoSavingsCheckIn();  // saves even without a goal
        QVERIFY(saved());
    }

    void personalGoals() {
        ProblemStore store(user);
        // A newly built store may have no file yet, so this removal tolerates its absence where
        // forgetFile would fail.
        forgetFile_if_any();
        store.addGoal(QStringLiteral("  \n"), GoalPeriod::Day);
        QVERIFY(store.data().goals.isEmpty() && !saved());
        store.addGoal(QStringLiteral(" Read "), GoalPeriod::Day);
        const PersonalGoal g = store.data().goals[0];
        QCOMPARE(g.title, QStringLiteral("Read"));

        // Two check-ins on neighbouring days give two date keys. Passing no value on the 14th then
        // leaves only the 13th.
        StoreFixture::setNow(local(2026, 1, 13));
        store.checkInGoal(g.id, true);
        StoreFixture::setNow(local(2026, 1, 14));
        store.checkInGoal(g.id, false);
        QCOMPARE(store.data().goals[0].checkIns.size(), 2);
        store.checkInGoal(g.id, std::nullopt);  // removes only today's
        QCOMPARE(store.data().goals[0].checkIns, (QMap<QString, bool>{{"2026-01-13", true}}));
        // Today has no answer yet, but yesterday's yes still counts, so the streak is 1 and not 0.
        QCOMPARE(store.data().goals[0].streak(), 1);
        forgetFile();
        store.checkInGoal(QUuid::createUuid(), true);
        QVERIFY(saved());
        store.deleteGoal(g.id);
        QVERIFY(store.data().goals.isEmpty());
    }

    // Proof days as offsets back from today (0 = today).
    void streakAndCounts_data() {
        QTest::addColumn<QList<int>>("daysBack");
        QTest::addColumn<int>("streak");
        QTest::addColumn<int>("workedDays");
        QTest::newRow("none") << QList<int>{} << 0 << 0;
        QTest::newRow("last three with today") << QList<int>{2, 1, 0} << 3 << 3;
        QTest::newRow("yesterday and before") << QList<int>{2, 1} << 2 << 2;
        // Proofs on the 12th and 14th are two worked days, but the empty 13th cuts the streak to
        // today alone.
        QTest::newRow("gap yesterday") << QList<int>{2, 0} << 1 << 2;
        QTest::newRow("two on one day") << QList<int>{1, 0, 0} << 2 << 2;
        // With proofs on the 11th and 12th, both today and yesterday are empty, so the streak is 0
        // while the two worked days remain.
        QTest::newRow("ended two days ago") << QList<int>{3, 2} << 0 << 2;
    }
    void streakAndCounts() {
        QFETCH(QList<int>, daysBack);
        QFETCH(int, streak);
        QFETCH(int, workedDays);
        ProblemStore store(user);
        // No section or problem exists, and this pick has only a text, yet submitting it still
        // logs a proof that the counts use.
        DailyPick pick;
        pick.problemText = QStringLiteral("p");
        for (int back : daysBack) {
            StoreFixture::setNow(local(2026, 1, 14, 9).addDays(-back));
            store.submitProof(pick, QString(), {}, false, std::nullopt);
        }
        // The proofs were made at 9:00 and the check is at 23:00 on the 14th, so the results must
        // depend on calendar days and not on the hours between.
        StoreFixture::setNow(local(2026, 1, 14, 23));
        QCOMPARE(store.streak(), streak);
        QCOMPARE(store.workedDays(), workedDays);
    }

    void todaysProofIsTheLatest() {
        ProblemStore store(user);
        QVERIFY(!store.todaysProof());
        DailyPick pick;
        pick.problemText = QStringLiteral("first");
        StoreFixture::setNow(local(2026, 1, 13, 23));
        store.submitProof(pick, QString(), {}, false, std::nullopt);
        QVERIFY(!store.todaysProof() || store.todaysProof()->problemText == QStringLiteral("first"));
        // Only nine hours have passed since the proof at 23:00, but the date has changed, so it no
        // longer counts as today's.
        StoreFixture::setNow(local(2026, 1, 14, 8));
        QVERIFY(!store.todaysProof());
        store.submitProof(pick, QStringLiteral("a"), {}, false, std::nullopt);
        store.submitProof(pick, QStringLiteral("b"), {}, false, std::nullopt);
        QCOMPARE(store.todaysProof()->note, QStringLiteral("b"));
    }

private:
    void forgetFile_if_any() { QFile::remove(dataPath()); }
};

// Runs the tests with a core application and no GUI, so no display is needed.
QTEST_GUILESS_MAIN(TestProblemStore)
#include "tst_problemstore.moc"
