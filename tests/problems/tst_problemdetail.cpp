// The problem sheet: its rules in the view model (badges, the plan saved once and only
// after it was loaded, the solved switch, a problem that is gone) and the sheet itself,
// opened in a window and closed by Done, Escape and a pull on its bar.
#include "QmlHost.h"
#include "StoreFixture.h"
#include "platform/desktop/Haptics.h"
#include "support/PlatformRecorders.h"
#include "problems/ProblemDetailModel.h"
#include "problems/ProblemStore.h"

#include <QSignalSpy>
#include <QtTest>

using namespace problems;

namespace {
const QString user = QStringLiteral("local-5A1B3C2A-0000-4000-8000-000000000078");
// QUuid's default text form wraps the id in braces; the model and the sheet are given it without
// them.
QString idText(const QUuid &id) { return id.toString(QUuid::WithoutBraces); }
}  // namespace

// The first group of tests drives ProblemDetailModel without any window, the second loads the
// sheet through host. Each test makes its own ProblemStore as a local, while init() gives it a
// fresh fixture state and an empty haptics recorder.
class TestProblemDetail : public QObject {
    Q_OBJECT
    StoreFixture fx;
    QmlHost host;
    std::shared_ptr<platform::RecordingHaptics> haptics;

    // Looks the problem up afresh on each call, because the ProblemSection a test holds is a copy
    // from seeding time and doesn't see later changes. Without a match it returns a
    // default-constructed Problem.
    static Problem problemOf(const ProblemStore &store, const QUuid &section, const QUuid &id) {
        for (const ProblemSection &s : store.data().sections)
            if (s.id == section)
                for (const Problem &p : s.problems)
                    if (p.id == id)
                        return p;
        return {};
    }
    // A section "School" holding one problem with this text.
    static ProblemSection seeded(ProblemStore &store, const QString &text) {
        const ProblemSection s = store.addSection(QStringLiteral("School"));
        store.addProblems(text, s.id);
        // The section is read again because the value addSection() returned was taken before the
        // problem was added. last() relies on a new section being appended at the end.
        return store.data().sections.last();
    }
    // Needs a section with at least one problem, since it takes the first. It doesn't call
    // appear(): whether the stored plan was loaded is part of what the tests vary.
    static void bind(ProblemDetailModel &m, ProblemStore &store, const ProblemSection &s) {
        m.setStore(&store);
        m.setSectionID(idText(s.id));
        m.setProblemID(idText(s.problems[0].id));
        m.setFallbackText(s.problems[0].text);
    }

    // Opens the sheet over an empty phone-sized window; null when it failed to load.
    QObject *openSheet(ProblemStore &store, const ProblemSection &s, const QString &problemID) {
        // The problem id is passed apart from the section so that a test can name a problem the
        // section doesn't hold, while the fallback text still comes from the seeded one.
        QObject *sheet = host.add(QStringLiteral("ProblemDetailSheet.qml"), {{"store", QVariant::fromValue(&store)},
                                                                             {"sectionID", idText(s.id)},
                                                                             {"problemID", problemID},
                                                                             {"fallbackText", s.problems[0].text}});
        if (!sheet)
            return nullptr;
        QMetaObject::invokeMethod(sheet, "open");
        // Calling open only starts the opening. Waiting for opened keeps later taps from landing
        // on a sheet that is still moving; after 3 seconds without it the caller gets null and its
        // QVERIFY fails.
        if (!QTest::qWaitFor([&] { return sheet->property("opened").toBool(); }, 3000))
            return nullptr;
        return sheet;
    }
    QQuickItem *need(const char *name) { return host.need(name); }
    QString textOf(const char *name) { return need(name)->property("text").toString(); }

private slots:
    void initTestCase() {
        StoreFixture::setUpProcess();
        host.setUpProcess(this);
    }
    void init() {
        fx.setUp();
        // A new recorder for each test keeps the played list from carrying over. The test holds a
        // share of it, so it can read the list after the engine has been handed over.
        haptics = std::make_shared<platform::RecordingHaptics>();
        platform::Haptics::setEngine(haptics);
    }
    void cleanup() {
        // The host finishes first, then the engine and the fixture from init() are undone in
        // reverse order.
        host.finish();
        platform::Haptics::setEngine(nullptr);
        fx.tearDown();
    }

    // ---- The view model ----

    void badgesFollowTheDocument() {
        ProblemStore store(user);
        ProblemSection s = seeded(store, QStringLiteral("I'm always late"));
        ProblemDetailModel m;
        bind(m, store, s);
        QVERIFY(m.exists());
        QCOMPARE(m.sectionName(), QStringLiteral("School"));
        QCOMPARE(m.workedText(), QString());
        QVERIFY(!m.solved());
        QVERIFY(!m.isToday());

        // Each round needs its own pick before the proof, as the proof is submitted for
        // currentPick, which is dereferenced here. The problem and section are read from the store
        // each time because s is an older copy.
        for (int i = 0; i < 3; ++i) {
            store.pick(store.data().sections[0].problems[0], store.data().sections[0]);
            store.submitProof(*store.data().currentPick, QString(), {}, false, true);
        }
        // A fourth pick without a proof: it makes the problem today's but adds nothing to the
        // worked count, which stays at 3.
        store.pick(store.data().sections[0].problems[0], store.data().sections[0]);
        store.setSolved(true, s.problems[0].id, s.id);
        QCOMPARE(m.workedText(), QStringLiteral("3× worked"));
        QVERIFY(m.solved());
        QVERIFY(m.isToday());

        // Gone: the fallback stands in; no section, no worked or solved badge; today still
        // follows the pick, which outlives its problem.
        store.updateProblem(s.problems[0].id, s.id, QStringLiteral("renamed"));
        QCOMPARE(m.text(), QStringLiteral("renamed"));
        store.deleteProblem(s.problems[0].id, s.id);
        QVERIFY(!m.exists());
        // The text falls back to what bind() passed in, not to the last name the store knew, which
        // was "renamed".
        QCOMPARE(m.text(), QStringLiteral("I'm always late"));
        QCOMPARE(m.sectionName(), QString());
        QCOMPARE(m.workedText(), QString());
        QVERIFY(!m.solved());
        QVERIFY(m.isToday());
    }

    void planIsSavedOnceOnDone() {
        ProblemStore store(user);
        const ProblemSection s = seeded(store, QStringLiteral("late"));
        // The spy is made after seeding, so the changes that added the section and the problem
        // aren't counted.
        QSignalSpy saves(&store, &ProblemStore::changed);
        ProblemDetailModel m;
        bind(m, store, s);
        QSignalSpy dismissed(&m, &ProblemDetailModel::dismissRequested);
        m.appear();
        QCOMPARE(m.notes(), QString());
        // The blanks and the line break around the plan are there to be trimmed: the store must
        // end up with "alarm across the room".
        m.setNotes(QStringLiteral("  alarm across the room\n"));
        m.done();
        m.saveNotes();  // the sheet going away after Done
        QCOMPARE(problemOf(store, s.id, s.problems[0].id).notes, std::optional<QString>(QStringLiteral("alarm across the room")));
        // done() has saved already, so the saveNotes() after it finds nothing new: two calls, one
        // change.
        QCOMPARE(saves.count(), 1);
        QCOMPARE(dismissed.count(), 1);

        // Reopened: the stored plan shows, and closing unchanged saves nothing.
        ProblemDetailModel again;
        bind(again, store, s);
        again.appear();
        QCOMPARE(again.notes(), QStringLiteral("alarm across the room"));
        again.setNotes(QStringLiteral("other"));
        again.appear();  // later appearances leave the field alone
        QCOMPARE(again.notes(), QStringLiteral("other"));
        // The trailing blank is trimmed before the comparison, so this equals the stored plan and
        // the count stays at 1, although the field had held "other" in between.
        again.setNotes(QStringLiteral("alarm across the room "));
        again.saveNotes();
        QCOMPARE(saves.count(), 1);

        // A plan of blanks clears the stored notes.
        again.setNotes(QStringLiteral(" \n\t "));
        again.saveNotes();
        // Blanks trim to nothing, which is stored as no notes at all rather than as an empty
        // string. This is the second real change, hence 2.
        QCOMPARE(problemOf(store, s.id, s.problems[0].id).notes, std::nullopt);
        QCOMPARE(saves.count(), 2);
    }

    // A sheet that goes away before it ever showed the stored plan must not clear it.
    void planIsNotSavedBeforeItWasLoaded() {
        ProblemStore store(user);
        const ProblemSection s = seeded(store, QStringLiteral("late"));
        // The plan is written straight to the store, and appear() is left out below, so the
        // model's field has not taken it over. As an empty plan clears the notes, a save from this
        // state would wipe "keep me".
        store.updateNotes(QStringLiteral("keep me"), s.problems[0].id, s.id);
        ProblemDetailModel m;
        bind(m, store, s);
        m.saveNotes();
        m.done();
        QCOMPARE(problemOf(store, s.id, s.problems[0].id).notes, std::optional<QString>(QStringLiteral("keep me")));
    }

    void solvedSwitchGoesBothWays() {
        ProblemStore store(user);
        const ProblemSection s = seeded(store, QStringLiteral("late"));
        ProblemDetailModel m;
        bind(m, store, s);
        m.toggleSolved();
        QVERIFY(problemOf(store, s.id, s.problems[0].id).isSolved());
        QVERIFY(m.solved());
        m.toggleSolved();
        QVERIFY(!problemOf(store, s.id, s.problems[0].id).isSolved());
        // Both directions play the same haptic, so marking as not solved is no warning.
        QCOMPARE(haptics->played, (QStringList{"success", "success"}));
    }

    void goneProblemWritesNothing() {
        ProblemStore store(user);
        const ProblemSection s = seeded(store, QStringLiteral("late"));
        ProblemDetailModel m;
        bind(m, store, s);
        m.appear();
        store.deleteSection(s.id);
        // Made after the deletion, which is itself a change. The typed plan differs from the
        // loaded one, so a count of 0 shows that the missing problem stops the write, not an
        // unchanged text.
        QSignalSpy saves(&store, &ProblemStore::changed);
        m.setNotes(QStringLiteral("a plan"));
        m.done();
        m.toggleSolved();
        QCOMPARE(saves.count(), 0);
        QVERIFY(haptics->played.isEmpty());
        QCOMPARE(m.text(), QStringLiteral("late"));
    }

    // ---- The sheet ----

    void sheetShowsTheProblemAndSavesOnDone() {
        ProblemStore store(user);
        const ProblemSection s = seeded(store, QStringLiteral("I'm always late"));
        // The pick comes before the sheet opens and gives it the today badge. There is no proof
        // and no solved mark yet, so the other two badges must be absent.
        store.pick(s.problems[0], s);
        QObject *sheet = openSheet(store, s, idText(s.problems[0].id));
        QVERIFY(sheet);
        QCOMPARE(textOf("sheetProblemText"), QStringLiteral("I'm always late"));
        QCOMPARE(textOf("sheetSectionName"), QStringLiteral("School"));
        QVERIFY(need("sheetChip"));
        QVERIFY(need("todayBadge"));
        QVERIFY(!host.find(QStringLiteral("solvedBadge")));
        QVERIFY(!host.find(QStringLiteral("workedBadge")));
        QVERIFY(need("tipsCard"));

        QCOMPARE(textOf("solvedButton"), QStringLiteral("Mark as solved"));
        host.tap(need("solvedButton"));
        QTRY_COMPARE(textOf("solvedButton"), QStringLiteral("Mark as not solved"));
        QCOMPARE(need("solvedButton")->property("symbol").toString(), QStringLiteral("arrow.uturn.backward"));
        QVERIFY(need("solvedBadge"));
        QCOMPARE(haptics->played, QStringList{"success"});

        need("notesField")->setProperty("text", QStringLiteral("in bed by 22:30"));
        // The sheet is known here only as a QObject, so its closed signal is named by string. The
        // spy must exist before the tap, or an early close would be missed.
        QSignalSpy closed(sheet, SIGNAL(closed()));
        host.tap(need("doneButton"));
        QTRY_COMPARE(closed.count(), 1);
        QCOMPARE(problemOf(store, s.id, s.problems[0].id).notes, std::optional<QString>(QStringLiteral("in bed by 22:30")));
    }

    void closingOtherwiseAlsoSavesThePlan_data() {
        QTest::addColumn<bool>("pull");
        QTest::newRow("escape") << false;
        QTest::newRow("pulled down") << true;
    }
    void closingOtherwiseAlsoSavesThePlan() {
        QFETCH(bool, pull);
        ProblemStore store(user);
        const ProblemSection s = seeded(store, QStringLiteral("late"));
        QObject *sheet = openSheet(store, s, idText(s.problems[0].id));
        QVERIFY(sheet);
        need("notesField")->setProperty("text", QStringLiteral("leave at 7:40"));
        QSignalSpy closed(sheet, SIGNAL(closed()));
        // Neither way touches the Done button, so the plan has to be saved by the closing itself.
        if (pull) {
            QQuickItem *bar = need("sheetBar");
            // The press starts 40 across and 20 down inside the bar, mapped to the scene because
            // mouse events are sent in window coordinates.
            const QPoint from = bar->mapToScene(QPointF(40, 20)).toPoint();
            QTest::mousePress(host.window.get(), Qt::LeftButton, {}, from);
            // Ten moves of 30 points each, 10 ms apart, make a steady drag of 300. The release is
            // at the same 300, so it adds no jump of its own.
            for (int i = 1; i <= 10; ++i)
                QTest::mouseMove(host.window.get(), from + QPoint(0, 30 * i), 10);
            QTest::mouseRelease(host.window.get(), Qt::LeftButton, {}, from + QPoint(0, 300), 10);
        } else {
            QTest::keyClick(host.window.get(), Qt::Key_Escape);
        }
        QTRY_COMPARE(closed.count(), 1);
        QCOMPARE(problemOf(store, s.id, s.problems[0].id).notes, std::optional<QString>(QStringLiteral("leave at 7:40")));
    }

    void sheetForAProblemThatIsGone() {
        ProblemStore store(user);
        const ProblemSection s = seeded(store, QStringLiteral("late"));
        // The section exists but the random id matches nothing in it, so the sheet shows the
        // fallback text and hides even the section's name.
        QObject *sheet = openSheet(store, s, idText(QUuid::createUuid()));
        QVERIFY(sheet);
        QCOMPARE(textOf("sheetProblemText"), QStringLiteral("late"));
        QVERIFY(!host.find(QStringLiteral("sheetChip")));
        QVERIFY(!host.find(QStringLiteral("sheetSectionName")));
        QVERIFY(!host.find(QStringLiteral("solvedButton")));
        QVERIFY(!host.find(QStringLiteral("sheetBadges")));
        QSignalSpy closed(sheet, SIGNAL(closed()));
        host.tap(need("doneButton"));
        QTRY_COMPARE(closed.count(), 1);
        // Done still closes the sheet, and the section's real problem, whose id was not the one
        // passed, keeps having no notes.
        QCOMPARE(problemOf(store, s.id, s.problems[0].id).notes, std::nullopt);
    }
};

// The macro creates the application before initTestCase() runs, so the process setup there happens
// with an application already in place.
QTEST_MAIN(TestProblemDetail)
#include "tst_problemdetail.moc"
