// The section screen: its rules in the view model (groups and counts, the draft with
// dictation, the dialogs' store calls, haptics) and the screen itself tapped through by
// object name with a stand-in recogniser.
#include "QmlHost.h"
#include "SpeechFakes.h"
#include "StoreFixture.h"
#include "platform/desktop/Haptics.h"
#include "support/PlatformRecorders.h"
#include "problems/ProblemStore.h"
#include "problems/SectionDetailModel.h"
#include "app/dev/previews/problems/SectionPreviews.h"
#include "platform/speech/SpeechRecognizer.h"

#include <QSignalSpy>
#include <QtTest>

using namespace problems;
using namespace platform;

namespace {
const QString user = QStringLiteral("local-5A1B3C2A-0000-4000-8000-000000000077");
// Ids travel to the model and the screen as text without braces, so the tests pass them through
// here.
QString idText(const QUuid &id) { return id.toString(QUuid::WithoutBraces); }
}  // namespace

// Has the recogniser's face: published transcript, isRecording and errorMessage, toggle()
// and stop(). Starting succeeds unless `failWith` is set, and empties the transcript.
class FakeRecognizer : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString transcript READ transcript NOTIFY transcriptChanged)
    Q_PROPERTY(bool isRecording READ isRecording NOTIFY isRecordingChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage WRITE setErrorMessage NOTIFY errorMessageChanged)
public:
    // Each call in order. A toggle() that ends a recording logs both "toggle" and "stop", because
    // it goes through stop(); a lone "stop" therefore means that the model called stop() itself.
    QStringList calls;
    // While this is not empty, a toggle() that would start recording sets it as the error and
    // leaves the transcript and the recording state alone.
    QString failWith;

    QString transcript() const { return m_transcript; }
    bool isRecording() const { return m_recording; }
    QString errorMessage() const { return m_error; }
    void setErrorMessage(const QString &m) {
        // Signals only on a real change, so a test can count the signals: one for an error set and
        // one for the same error cleared.
        if (m_error != m)
            m_error = m, emit errorMessageChanged();
    }
    Q_INVOKABLE void toggle() {
        calls << QStringLiteral("toggle");
        if (m_recording) {
            stop();
        } else if (!failWith.isEmpty()) {
            setErrorMessage(failWith);
        } else {
            // The old transcript is emptied before recording is switched on, so a listener that
            // reacts to isRecordingChanged no longer finds the words of the last dictation.
            say(QString());
            setRecording(true);
        }
    }
    Q_INVOKABLE void stop() {
        // Logged even when nothing is being recorded, which lets a test see a stop sent to an idle
        // recogniser. The transcript is kept.
        calls << QStringLiteral("stop");
        setRecording(false);
    }
    // A result of the recogniser; an empty one never clears the transcript, as in the real one.
    void hear(const QString &text) {
        // Does not look at isRecording, so a test can deliver a late result after a stop. The text
        // is the whole transcript so far, not a piece to append.
        if (!text.isEmpty())
            say(text);
    }

signals:
    void transcriptChanged();
    void isRecordingChanged();
    void errorMessageChanged();

private:
    void say(const QString &t) {
        // Repeating the same text emits nothing, as with a property whose value has not changed.
        if (m_transcript != t)
            m_transcript = t, emit transcriptChanged();
    }
    void setRecording(bool on) {
        if (m_recording != on)
            m_recording = on, emit isRecordingChanged();
    }
    QString m_transcript;
    bool m_recording = false;
    QString m_error;
};

// Two groups of tests share these helpers: the first calls SectionDetailModel directly, the second
// shows SectionDetailView.qml and finds its parts by object name. Both end by reading the
// ProblemStore, since a change counts once it is there. FakeRecognizer takes the place of speech
// input and logs the calls it gets, while a recording engine collects the haptics. Each test
// starts with its own store and an empty haptics list, and builds its section through seeded().
class TestSectionDetail : public QObject {
    Q_OBJECT
    StoreFixture fx;
    QmlHost host;
    // Shared with platform::Haptics, which plays into it; the tests read its played list.
    std::shared_ptr<platform::RecordingHaptics> haptics;

    // Returns a copy as the section stands now, or an empty section when the id is unknown.
    // Earlier copies do not follow the store, so the tests call this again after each change. The
    // ids in an old copy stay usable.
    static ProblemSection sectionOf(const ProblemStore &store, const QUuid &id) {
        for (const ProblemSection &s : store.data().sections)
            if (s.id == id)
                return s;
        return {};
    }
    static QStringList texts(const QList<Problem> &problems) {
        QStringList out;
        for (const Problem &p : problems)
            out << p.text;
        return out;
    }
    // The texts in the order in which the model lists its rows, so a comparison checks the order
    // as well.
    static QStringList rowTexts(const SectionProblemsModel *m) {
        QStringList out;
        for (const auto &r : m->rows())
            out << r.text;
        return out;
    }
    // A section "Sleep" holding the given open problems.
    static ProblemSection seeded(ProblemStore &store, const QStringList &problems) {
        // addSection() returns the section before it has problems, so it is read again at the end
        // to get the ids of the problems added.
        const ProblemSection s = store.addSection(QStringLiteral("Sleep"));
        // The store makes one problem of each line, so joining the texts with line breaks adds
        // them in order with one call. A seed text must therefore not contain a line break itself.
        if (!problems.isEmpty())
            store.addProblems(problems.join(QLatin1Char('\n')), s.id);
        return sectionOf(store, s.id);
    }
    // Without a recogniser argument the model gets a null one, which suits the tests that do not
    // dictate.
    static void model(SectionDetailModel &m, ProblemStore &store, const QUuid &section, FakeRecognizer *rec = nullptr) {
        m.setStore(&store);
        m.setSectionID(idText(section));
        m.setRecognizer(rec);
    }

    QQuickItem *showScreen(ProblemStore &store, const QUuid &section, FakeRecognizer *rec) {
        // The recogniser is handed over as a plain QObject pointer, so the screen reaches it by
        // its properties and invokable methods and the fake can stand in for the real class.
        return host.show(QStringLiteral("SectionDetailView.qml"),
                         {{"store", QVariant::fromValue(&store)},
                          {"sectionID", idText(section)},
                          {"recognizer", QVariant::fromValue<QObject *>(rec)}});
    }
    QQuickItem *need(const char *name) { return host.need(name); }
    // Polls for up to three seconds, because an item can outlast the tap that closes it. On a
    // timeout only this helper returns; the test goes on with the failure recorded.
    void waitGone(const char *name) { QTRY_VERIFY_WITH_TIMEOUT(!host.find(QLatin1String(name)), 3000); }
    // Press, drag sideways in steps, release: a swipe over the middle of the item.
    void swipe(QQuickItem *item, qreal dx, int stepMs = 10) {
        QmlTestHost::settle(host.window.get());  // the list lays out the row first
        QWindow *w = host.window.get();
        // A swipe to the right starts 10 pixels inside the left edge and one to the left starts 10
        // pixels inside the right edge, which leaves the width of the row for the drag.
        const QPoint start = item->mapToScene(QPointF(dx > 0 ? 10 : item->width() - 10, item->height() / 2)).toPoint();
        QTest::mousePress(w, Qt::LeftButton, {}, start);
        // Ten equal moves. With dx 300 and the default delay that is 30 pixels every 10 ms, a
        // quick swipe; with dx 60 and 60 ms it is 6 pixels a step, a slow one.
        for (int i = 1; i <= 10; ++i)
            QTest::mouseMove(w, start + QPoint(int(dx * i / 10), 0), stepMs);
        QTest::mouseRelease(w, Qt::LeftButton, {}, start + QPoint(int(dx), 0), stepMs);
    }

private slots:
    void initTestCase() {
        StoreFixture::setUpProcess();
        host.setUpProcess(this);
    }
    void init() {
        fx.setUp();
        // A new recorder for each test, so the played list starts empty and can be compared whole.
        haptics = std::make_shared<platform::RecordingHaptics>();
        platform::Haptics::setEngine(haptics);
    }
    // The host is finished first, while the haptics engine and the store fixture are still in
    // place; then the shared recorder is taken out of Haptics and the fixture is torn down.
    void cleanup() {
        host.finish();
        platform::Haptics::setEngine(nullptr);
        fx.tearDown();
    }

    // ---- The view model ----

    void groupsCountsAndBadgesFollowTheDocument() {
        ProblemStore store(user);
        const ProblemSection s = seeded(store, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        SectionDetailModel m;
        model(m, store, s.id);
        QVERIFY(m.exists());
        QCOMPARE(m.title(), QStringLiteral("Sleep"));
        QCOMPARE(m.countsText(), QStringLiteral("3 open · 0 solved"));
        QCOMPARE(m.openLabel(), QStringLiteral("Open problems · 3"));

        // b is picked from another section's point of view: only the problem id counts.
        ProblemSection other = s;
        other.id = QUuid::createUuid();
        // The section passed here has a new id but the same problems. The badge checked further
        // down shows that the pick is matched by the problem's id.
        store.pick(s.problems[1], other);
        // Notes on c are what gives its row hasPlan.
        store.updateNotes(QStringLiteral("plan"), s.problems[2].id, s.id);
        store.setSolved(true, s.problems[0].id, s.id);
        store.setSolved(true, s.problems[1].id, s.id);
        QCOMPARE(m.countsText(), QStringLiteral("1 open · 2 solved"));
        QCOMPARE(m.solvedLabel(), QStringLiteral("Solved · 2"));
        // a and b are solved, so c is the one open row. Each group keeps the stored order of its
        // problems.
        QCOMPARE(rowTexts(m.openProblems()), QStringList{"c"});
        QCOMPARE(rowTexts(m.solvedProblems()), (QStringList{"a", "b"}));
        QVERIFY(m.openProblems()->rows()[0].hasPlan);
        // A solved pick carries no Today badge.
        QVERIFY(!m.solvedProblems()->rows()[1].isToday);

        // Reopening puts the problem back at its stored place, not at the end.
        store.setSolved(false, s.problems[1].id, s.id);
        QCOMPARE(rowTexts(m.openProblems()), (QStringList{"b", "c"}));
        QVERIFY(m.openProblems()->rows()[0].isToday);

        // The spy is made after the earlier changes, so it counts the rename alone: one change in
        // the store, one signal.
        QSignalSpy changed(&m, &SectionDetailModel::sectionChanged);
        store.renameSection(s.id, QStringLiteral("Nights"));
        QCOMPARE(m.title(), QStringLiteral("Nights"));
        QCOMPARE(changed.count(), 1);

        store.deleteSection(s.id);
        // The model still holds the id of the deleted section. It reports that the section does
        // not exist, falls back to a general title and counts nothing, rather than keeping the old
        // content.
        QVERIFY(!m.exists());
        QCOMPARE(m.title(), QStringLiteral("Section"));
        QCOMPARE(m.openCount(), 0);
    }

    void sendingAddsOneProblemPerLine() {
        ProblemStore store(user);
        const ProblemSection s = seeded(store, {QStringLiteral("old")});
        SectionDetailModel m;
        model(m, store, s.id);
        // Four lines: "a", one with a space and a carriage return, "  b  " and an empty one. The
        // blank ones are dropped and the others trimmed, so a and b follow the old problem.
        m.setDraft(QStringLiteral("a\n \r\n  b  \n"));
        QVERIFY(m.canSend());
        m.addDraft();
        QCOMPARE(texts(sectionOf(store, s.id).problems), (QStringList{"old", "a", "b"}));
        QCOMPARE(m.draft(), QString());
        QCOMPARE(m.speechPrefix(), QString());
        // One success for the whole send, although it added two problems.
        QCOMPARE(haptics->played, QStringList{"success"});
    }

    void blankDraftIsNotSent() {
        ProblemStore store(user);
        const ProblemSection s = seeded(store, {});
        SectionDetailModel m;
        model(m, store, s.id);
        m.setDraft(QStringLiteral("  \n\t \n"));
        QVERIFY(!m.canSend());
        // Called in spite of canSend() being false: addDraft() has to refuse by itself. It also
        // leaves the draft as typed, since clearing it would look like a send.
        m.addDraft();
        QCOMPARE(m.draft(), QStringLiteral("  \n\t \n"));
        QVERIFY(sectionOf(store, s.id).problems.isEmpty());
        QVERIFY(haptics->played.isEmpty());
    }

    void dictationFollowsWhatWasTyped_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("text with spaces") << "  my phone  " << "my phone keeps me up";
        // With nothing before it the dictated text starts without a space; the blank row below has
        // to come out the same.
        QTest::newRow("empty") << "" << "keeps me up";
        QTest::newRow("blank") << " \n " << "keeps me up";
    }
    void dictationFollowsWhatWasTyped() {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        ProblemStore store(user);
        const ProblemSection s = seeded(store, {});
        FakeRecognizer rec;
        SectionDetailModel m;
        model(m, store, s.id, &rec);
        m.setDraft(typed);
        m.toggleSpeech();
        QVERIFY(m.isRecording());
        // The typed text is trimmed and set aside as the prefix when dictation starts. Each result
        // then rebuilds the draft as prefix, space and transcript.
        QCOMPARE(m.speechPrefix(), typed.trimmed());
        rec.hear(QStringLiteral("keeps"));
        rec.hear(QString());  // an empty result changes nothing
        rec.hear(QStringLiteral("keeps me up"));
        // The second result replaces the first instead of following it: "my phone" and "keeps me
        // up" give "my phone keeps me up", without a second "keeps".
        QCOMPARE(m.draft(), expected);
        // Typing while dictating is overwritten by the next result.
        m.setDraft(QStringLiteral("typed over"));
        rec.hear(QStringLiteral("keeps me up at night"));
        QCOMPARE(m.draft(), expected + QStringLiteral(" at night"));
        // Stopping adds nothing; a last result after a stop by hand still lands.
        m.toggleSpeech();
        QVERIFY(!m.isRecording());
        rec.hear(QStringLiteral("keeps me up at night."));
        QCOMPARE(m.draft(), expected + QStringLiteral(" at night."));
        QVERIFY(sectionOf(store, s.id).problems.isEmpty());
        QCOMPARE(rec.calls, (QStringList{"toggle", "stop"}));
        // One light tick for each press of the button, starting and stopping alike.
        QCOMPARE(haptics->played, (QStringList{"light", "light"}));
    }

    void sendingStopsDictationAndLateResultsStayOut() {
        ProblemStore store(user);
        const ProblemSection s = seeded(store, {});
        FakeRecognizer rec;
        SectionDetailModel m;
        model(m, store, s.id, &rec);
        // Sending stops even when not yet recording: a start still on its way is abandoned.
        m.setDraft(QStringLiteral("typed"));
        m.addDraft();
        QCOMPARE(rec.calls, QStringList{"stop"});
        m.toggleSpeech();
        // The draft was emptied by the send before, so this dictation has no prefix and the draft
        // is the transcript alone.
        rec.hear(QStringLiteral("buy milk"));
        m.addDraft();
        QCOMPARE(rec.calls, (QStringList{"stop", "toggle", "stop"}));
        QCOMPARE(texts(sectionOf(store, s.id).problems), (QStringList{"typed", "buy milk"}));
        // The recogniser's final text after the send must not bring the draft back.
        rec.hear(QStringLiteral("buy milk today"));
        // After a send the model ignores transcript changes until the next toggleSpeech(). Without
        // that, the late result would fill the field again with words already stored.
        QCOMPARE(m.draft(), QString());
        QVERIFY(!m.canSend());
        // A new dictation takes results again.
        m.toggleSpeech();
        rec.hear(QStringLiteral("walk the dog"));
        QCOMPARE(m.draft(), QStringLiteral("walk the dog"));
        // Each send plays a success and each start of dictation a light tick; the stop that a send
        // brings adds no tick of its own.
        QCOMPARE(haptics->played, (QStringList{"success", "light", "success", "light"}));
    }

    void microphoneErrorIsShownUntilCleared() {
        ProblemStore store(user);
        const ProblemSection s = seeded(store, {});
        FakeRecognizer rec;
        rec.failWith = QStringLiteral("No microphone found.");
        SectionDetailModel m;
        model(m, store, s.id, &rec);
        // Made before the failing start, so it sees both changes of the message: set by toggle()
        // and emptied by clearError().
        QSignalSpy spy(&m, &SectionDetailModel::errorMessageChanged);
        m.toggleSpeech();
        QVERIFY(m.hasError());
        QCOMPARE(m.errorMessage(), QStringLiteral("No microphone found."));
        m.clearError();
        QVERIFY(!m.hasError());
        // clearError() writes the empty message back to the recogniser, which owns it; the model
        // shows what the recogniser holds.
        QCOMPARE(rec.errorMessage(), QString());
        QCOMPARE(spy.count(), 2);
        // Without a recogniser the button only ticks.
        m.setRecognizer(nullptr);
        m.toggleSpeech();
        QVERIFY(!m.isRecording());
    }

    void rowActionsAndTheirHaptics() {
        ProblemStore store(user);
        const ProblemSection s = seeded(store, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        SectionDetailModel m;
        model(m, store, s.id);
        // Swiping and marking solve a problem in the same way, but the swipe plays a success and
        // the mark does not: the list still has one entry after the second call.
        m.swipeSolved(idText(s.problems[0].id));
        QCOMPARE(haptics->played, QStringList{"success"});
        m.markSolved(idText(s.problems[1].id));
        QCOMPARE(haptics->played, QStringList{"success"});
        QCOMPARE(m.solvedCount(), 2);
        m.reopen(idText(s.problems[1].id));
        m.deleteProblem(idText(s.problems[2].id));
        // b went to solved and back, c was deleted and a stayed solved. Reopening and deleting are
        // silent too, as the last comparison shows.
        QCOMPARE(rowTexts(m.openProblems()), QStringList{"b"});
        QCOMPARE(rowTexts(m.solvedProblems()), QStringList{"a"});
        QCOMPARE(haptics->played, QStringList{"success"});
    }

    void editAndRenameGoThroughTheStore() {
        ProblemStore store(user);
        const ProblemSection s = seeded(store, {QStringLiteral("late again")});
        const QString pid = idText(s.problems[0].id);
        SectionDetailModel m;
        model(m, store, s.id);

        m.beginEdit(pid);
        QVERIFY(m.isEditing());
        QCOMPARE(m.editText(), QStringLiteral("late again"));
        // The edit text is a copy held by the model; the store sees nothing of it until
        // saveEdit().
        m.setEditText(QStringLiteral("changed"));
        m.cancelEdit();
        QVERIFY(!m.isEditing());
        QCOMPARE(sectionOf(store, s.id).problems[0].text, QStringLiteral("late again"));
        m.beginEdit(pid);
        m.setEditText(QStringLiteral("  late to school "));
        m.saveEdit();
        QCOMPARE(sectionOf(store, s.id).problems[0].text, QStringLiteral("late to school"));
        m.beginEdit(pid);
        m.setEditText(QStringLiteral("   "));
        // A blank text is not stored: the problem keeps its old wording. The rename below follows
        // the same rule, and closes its dialog as well.
        m.saveEdit();
        QCOMPARE(sectionOf(store, s.id).problems[0].text, QStringLiteral("late to school"));

        m.beginRename();
        QVERIFY(m.showRename());
        QCOMPARE(m.renameText(), QStringLiteral("Sleep"));
        m.setRenameText(QStringLiteral(" "));
        m.saveRename();
        QVERIFY(!m.showRename());
        QCOMPARE(m.title(), QStringLiteral("Sleep"));
        m.beginRename();
        m.setRenameText(QStringLiteral("Nights"));
        m.saveRename();
        QCOMPARE(m.title(), QStringLiteral("Nights"));
        // Neither editing nor renaming plays a haptic, whether saved or cancelled.
        QVERIFY(haptics->played.isEmpty());
    }

    void deletingTheSectionStopsDictationAndLeaves_data() {
        QTest::addColumn<bool>("missing");
        QTest::newRow("section") << false;
        QTest::newRow("missing section") << true;
    }
    void deletingTheSectionStopsDictationAndLeaves() {
        QFETCH(bool, missing);
        ProblemStore store(user);
        const ProblemSection s = seeded(store, {QStringLiteral("a")});
        store.pick(s.problems[0], s);
        // An id that the store does not know stands for a section that is already gone. The store
        // still holds "Sleep" in that case, which shows that nothing else is deleted in its place.
        const QUuid id = missing ? QUuid::createUuid() : s.id;
        FakeRecognizer rec;
        SectionDetailModel m;
        model(m, store, id, &rec);
        QCOMPARE(m.exists(), !missing);
        m.beginRename();
        QCOMPARE(m.renameText(), missing ? QString() : QStringLiteral("Sleep"));
        m.cancelRename();
        m.toggleSpeech();
        QSignalSpy leave(&m, &SectionDetailModel::dismissRequested);
        // Asking opens the confirmation and nothing more; the sections are still there until
        // deleteSection().
        m.askDeleteSection();
        QVERIFY(m.showDeleteConfirm());
        QVERIFY(!store.data().sections.isEmpty());
        m.deleteSection();
        QVERIFY(!m.showDeleteConfirm());
        // Dictation is stopped and the screen asked to leave in both cases, even when there was no
        // section to delete.
        QCOMPARE(rec.calls.last(), QStringLiteral("stop"));
        QVERIFY(!rec.isRecording());
        QCOMPARE(leave.count(), 1);
        QCOMPARE(store.data().sections.isEmpty(), !missing);
        // The pick was a problem of the deleted section and goes with it. In the missing case
        // neither section nor pick is touched.
        QCOMPARE(store.data().currentPick.has_value(), missing);
    }

    // ---- The screen ----

    void emptySectionShowsItsPlaceholders() {
        ProblemStore store(user);
        const ProblemSection s = seeded(store, {});
        FakeRecognizer rec;
        QVERIFY(showScreen(store, s.id, &rec));
        QCOMPARE(need("countsText")->property("text").toString(), QStringLiteral("0 open · 0 solved"));
        QCOMPARE(need("openLabel")->property("text").toString(), QStringLiteral("Open problems · 0"));
        QVERIFY(need("emptyCard"));
        QVERIFY(need("hintFooter"));
        // With nothing solved there is no group to open, so its toggle is left out rather than
        // shown with a zero.
        QVERIFY(!host.find(QStringLiteral("solvedToggle")));
        QVERIFY(!host.find(QStringLiteral("listeningRow")));
        QVERIFY(!need("sendButton")->isEnabled());
    }

    void missingSectionShowsOnlyTheBar() {
        ProblemStore store(user);
        FakeRecognizer rec;
        QVERIFY(showScreen(store, QUuid::createUuid(), &rec));
        QCOMPARE(need("sectionPageTitle")->property("text").toString(), QStringLiteral("Section"));
        QVERIFY(need("sectionMenuButton"));
        // The title bar and its menu stay, so the screen can still be handled; the list and the
        // add bar are not there without a section.
        QVERIFY(!host.find(QStringLiteral("sectionList")));
        QVERIFY(!host.find(QStringLiteral("addBar")));
    }

    void typingDictatingAndSending() {
        ProblemStore store(user);
        const ProblemSection s = seeded(store, {});
        FakeRecognizer rec;
        QVERIFY(showScreen(store, s.id, &rec));
        QQuickItem *field = need("draftField");
        // Set as a property instead of typed by keys; the field still has to pass it to the model,
        // because the dictation below continues from this text.
        field->setProperty("text", QStringLiteral("My phone"));
        host.tap(need("micButton"));
        // Polled, since a tap's action may run a little after the tap. The other taps whose
        // results are read from the store or the recogniser are waited for in the same way.
        QTRY_VERIFY(rec.isRecording());
        QVERIFY(need("listeningRow"));
        rec.hear(QStringLiteral("at night"));
        QCOMPARE(field->property("text").toString(), QStringLiteral("My phone at night"));
        host.tap(need("sendButton"));
        QTRY_COMPARE(sectionOf(store, s.id).problems.size(), 1);
        QCOMPARE(sectionOf(store, s.id).problems[0].text, QStringLiteral("My phone at night"));
        // Sending stops the dictation, so no separate tap on the microphone is needed.
        QVERIFY(!rec.isRecording());
        QCOMPARE(field->property("text").toString(), QString());
        waitGone("listeningRow");
        QVERIFY(need("openRow0"));
        QVERIFY(!host.find(QStringLiteral("emptyCard")));
    }

    void swipesSolveReopenAndDelete() {
        ProblemStore store(user);
        const ProblemSection s = seeded(store, {QStringLiteral("a"), QStringLiteral("b")});
        FakeRecognizer rec;
        QVERIFY(showScreen(store, s.id, &rec));
        // Row names follow the position in the open list. Once a is solved, b becomes openRow0;
        // after a is reopened at its stored place, b is openRow1 again.
        swipe(need("openRow0"), 300);
        QTRY_VERIFY(sectionOf(store, s.id).problems[0].isSolved());
        QCOMPARE(haptics->played, QStringList{"success"});

        // The solved group opens on its toggle; a solved row reopens with a swipe right.
        QVERIFY(!host.find(QStringLiteral("solvedRow0")));
        QCOMPARE(need("solvedChevron")->property("name").toString(), QStringLiteral("chevron.down"));
        host.tap(need("solvedToggle"));
        QQuickItem *solvedRow = need("solvedRow0");
        QCOMPARE(need("solvedChevron")->property("name").toString(), QStringLiteral("chevron.up"));
        // The search starts from this row, because the open row has a status symbol as well and
        // the first one in the window could be the wrong one.
        QCOMPARE(QmlHost::find(solvedRow, QStringLiteral("statusSymbol"))->property("name").toString(),
                 QStringLiteral("checkmark.circle.fill"));
        swipe(solvedRow, 300);
        QTRY_VERIFY(!sectionOf(store, s.id).problems[0].isSolved());

        // A full swipe left deletes at once.
        swipe(need("openRow1"), -300);
        // b was the second open row, so deleting it leaves a.
        QTRY_COMPARE(texts(sectionOf(store, s.id).problems), QStringList{"a"});
        // A short, slow swipe does nothing.
        QQuickItem *row = need("openRow0");
        swipe(row, 60, 60);
        // Back at rest; a swipe that went through would have acted before its row closed.
        QTRY_COMPARE(row->property("swipe").value<QObject *>()->property("position").toReal(), 0.0);
        QVERIFY(!host.actionsPending());  // nor was it taken for a tap
        QCOMPARE(texts(sectionOf(store, s.id).problems), QStringList{"a"});
        QVERIFY(!sectionOf(store, s.id).problems[0].isSolved());
    }

    void holdingARowOpensItsMenu() {
        ProblemStore store(user);
        const ProblemSection s = seeded(store, {QStringLiteral("late"), QStringLiteral("tired")});
        FakeRecognizer rec;
        QVERIFY(showScreen(store, s.id, &rec));
        // Presses the middle of the item until its pressAndHold signal arrives, then releases at
        // the same point. The spy is connected before the press so that the signal cannot be
        // missed, and by name, as the item is known here as a plain QQuickItem.
        const auto hold = [&](QQuickItem *item) {
            QmlTestHost::settle(host.window.get());
            const QPoint at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
            QSignalSpy held(item, SIGNAL(pressAndHold()));
            QTest::mousePress(host.window.get(), Qt::LeftButton, {}, at);
            QVERIFY(held.wait());  // the platform's press-and-hold time has passed
            QTest::mouseRelease(host.window.get(), Qt::LeftButton, {}, at);
        };
        hold(need("openRow0"));
        // The menu entry works on the row that was held; the edit field must come up with that
        // row's text.
        host.tap(need("menuEdit"));
        // The menu has to be out of the way before the dialog is used.
        waitGone("rowMenu");
        QQuickItem *field = need("editAlertField");
        QCOMPARE(field->property("text").toString(), QStringLiteral("late"));
        field->setProperty("text", QStringLiteral("late for school"));
        host.tap(need("editSave"));
        waitGone("editAlert");
        QCOMPARE(sectionOf(store, s.id).problems[0].text, QStringLiteral("late for school"));
        // The hold was no tap: no sheet opened.
        QVERIFY(!host.find(QStringLiteral("problemSheet")));

        hold(need("openRow1"));
        host.tap(need("menuSolved"));
        QTRY_VERIFY(sectionOf(store, s.id).problems[1].isSolved());
        // Solving from the menu is silent, unlike the swipe. This matches markSolved() and
        // swipeSolved() in the model.
        QVERIFY(haptics->played.isEmpty());
        waitGone("rowMenu");
        hold(need("openRow0"));
        host.tap(need("menuDelete"));
        // "tired" is solved but still stored, so it is what remains after the first row is
        // deleted.
        QTRY_COMPARE(texts(sectionOf(store, s.id).problems), QStringList{"tired"});
    }

    void renameAndDeleteFromTheMenu() {
        ProblemStore store(user);
        const ProblemSection s = seeded(store, {QStringLiteral("a")});
        FakeRecognizer rec;
        QQuickItem *view = showScreen(store, s.id, &rec);
        QVERIFY(view);
        // dismiss is a signal declared in QML, so the spy can reach it by its signature but not
        // through a member pointer.
        QSignalSpy dismissed(view, SIGNAL(dismiss()));
        host.tap(need("sectionMenuButton"));
        host.tap(need("renameAction"));
        QQuickItem *field = need("renameAlertField");
        QCOMPARE(field->property("text").toString(), QStringLiteral("Sleep"));
        field->setProperty("text", QStringLiteral("Nights"));
        host.tap(need("renameSave"));
        // The lookup is inside the macro and runs again on each poll, so the title is read afresh
        // until the new name has reached it.
        QTRY_COMPARE(need("sectionPageTitle")->property("text").toString(), QStringLiteral("Nights"));
        waitGone("renameAlert");
        // Opened again, the field shows the current name; Cancel keeps it.
        host.tap(need("sectionMenuButton"));
        host.tap(need("renameAction"));
        QCOMPARE(need("renameAlertField")->property("text").toString(), QStringLiteral("Nights"));
        // Typed and then cancelled. The third opening below must show "Nights", not this leftover,
        // so the field is filled anew each time.
        need("renameAlertField")->setProperty("text", QStringLiteral("Days"));
        host.tap(need("renameCancel"));
        waitGone("renameAlert");
        QCOMPARE(store.data().sections[0].name, QStringLiteral("Nights"));
        host.tap(need("sectionMenuButton"));
        host.tap(need("renameAction"));
        QCOMPARE(need("renameAlertField")->property("text").toString(), QStringLiteral("Nights"));
        host.tap(need("renameCancel"));
        waitGone("renameAlert");

        host.tap(need("sectionMenuButton"));
        host.tap(need("deleteSectionAction"));
        host.tap(need("cancelDeleteSection"));
        waitGone("deleteConfirm");
        // The first pass through the dialog is cancelled and the section has to survive it; the
        // second pass confirms.
        QCOMPARE(store.data().sections.size(), 1);
        host.tap(need("sectionMenuButton"));
        host.tap(need("deleteSectionAction"));
        host.tap(need("confirmDeleteSection"));
        // The screen does not close itself: it emits dismiss once and leaves the closing to
        // whoever shows it.
        QTRY_COMPARE(dismissed.count(), 1);
        QVERIFY(store.data().sections.isEmpty());
        waitGone("deleteConfirm");
    }

    void microphoneAlertClearsOnOk() {
        ProblemStore store(user);
        const ProblemSection s = seeded(store, {});
        FakeRecognizer rec;
        rec.failWith = QStringLiteral("Allow the Microphone in Settings → Steadfell to speak your problems.");
        QVERIFY(showScreen(store, s.id, &rec));
        host.tap(need("micButton"));
        QVERIFY(need("micAlert"));
        host.tap(need("micOk"));
        waitGone("micAlert");
        // OK clears the message in the recogniser itself. If it stayed there, the alert would have
        // a reason to open again.
        QCOMPARE(rec.errorMessage(), QString());
    }

    void tappingARowOpensItsSheet() {
        ProblemStore store(user);
        const ProblemSection s = seeded(store, {QStringLiteral("I'm always late")});
        FakeRecognizer rec;
        QVERIFY(showScreen(store, s.id, &rec));
        host.tap(need("openRow0"));
        QVERIFY(host.waitOpened(QStringLiteral("problemSheet")));
        QCOMPARE(need("sheetProblemText")->property("text").toString(), QStringLiteral("I'm always late"));
        need("notesField")->setProperty("text", QStringLiteral("alarm across the room"));
        host.tap(need("doneButton"));
        waitGone("problemSheet");
        // The sheet stores the note under the problem it was opened for, and the plan badge then
        // appears on that problem's row.
        QCOMPARE(sectionOf(store, s.id).problems[0].notes, std::optional<QString>(QStringLiteral("alarm across the room")));
        QTRY_VERIFY(need("planBadge"));
    }

    // Left without a recogniser, the screen makes its own and dictates through it.
    void screenDictatesWithItsOwnRecognizer() {
        speechfakes::SpeechWorld world;
        // Installed before the screen is shown, as the screen makes its own recogniser and that
        // one has to find the fake platform.
        SpeechRecognizer::setPlatform(world.platform());
        ProblemStore store(user);
        const ProblemSection s = seeded(store, {});
        // No recognizer is passed; that is the case under test.
        QQuickItem *view = host.show(QStringLiteral("SectionDetailView.qml"),
                                     {{"store", QVariant::fromValue(&store)}, {"sectionID", idText(s.id)}});
        QVERIFY(view);
        auto *own = qobject_cast<SpeechRecognizer *>(view->property("recognizer").value<QObject *>());
        QVERIFY(own);
        host.tap(need("micButton"));
        QTRY_VERIFY(own->isRecording());
        world.engine->report(QStringLiteral("I skip breakfast"), false);
        QTRY_COMPARE(need("draftField")->property("text").toString(), QStringLiteral("I skip breakfast"));
        host.tap(need("sendButton"));
        QTRY_COMPARE(texts(sectionOf(store, s.id).problems), QStringList{"I skip breakfast"});
        QVERIFY(!own->isRecording());
        // Sending has also let go of the microphone: none of the fake ones is still in use.
        QCOMPARE(world.microphones->busy(), 0);
        // The window goes while the fake speech world, a local of this test, still exists, because
        // the screen's recogniser works with that world. Waiting for cleanup() would be too late.
        // Then the platform override is removed for the tests that follow.
        host.window.reset();
        SpeechRecognizer::setPlatform(std::nullopt);
    }

    // The screenshot states load cleanly and show what they are for.
    void sampleStates_data() {
        using S = SectionPreviews::Section;
        // The state travels as an int and is cast back in the test; the second column names an
        // object that has to be on screen in that state.
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("shown");
        QTest::newRow("open") << int(S::Open) << "openRow3";
        QTest::newRow("solved") << int(S::Solved) << "solvedRow1";
        QTest::newRow("empty") << int(S::Empty) << "emptyCard";
        QTest::newRow("dictating") << int(S::Dictating) << "listeningRow";
        QTest::newRow("rename") << int(S::Rename) << "renameAlertField";
        QTest::newRow("edit") << int(S::Edit) << "editAlertField";
        QTest::newRow("delete") << int(S::Delete) << "confirmDeleteSection";
        QTest::newRow("microphone") << int(S::Microphone) << "micOk";
        QTest::newRow("sheet") << int(S::Sheet) << "solvedButton";
        QTest::newRow("sheet, problem gone") << int(S::SheetGone) << "sheetProblemText";
        QTest::newRow("long problem") << int(S::LongText) << "openRow1";
        QTest::newRow("sheet, long problem") << int(S::SheetLongText) << "solvedButton";
    }
    void sampleStates() {
        QFETCH(int, state);
        QFETCH(QString, shown);
        // Passed to the preview as the owner of what it creates. It has to outlive the window,
        // which is why the window is reset before this function ends.
        QObject owner;
        QVERIFY(host.show(QStringLiteral("SectionDetailView.qml"),
                          SectionPreviews::section(&owner, SectionPreviews::Section(state))));
        QVERIFY(need(qPrintable(shown)));
        // The state has to be drawn as well, not just loaded.
        host.drawFrame();
        host.window.reset();
    }

    // A problem of 100,000 characters, as an earlier version stored a paste: its row stops after
    // a few lines, so the rows after it, the field and the send button stay on screen; its
    // sheet shows all of it in a box of its own, with the plan and the buttons a short way down.
    void longProblemLeavesEveryControlInReach() {
        QObject owner;
        // The store belongs to owner and is deleted with it, so it must not be deleted here.
        ProblemStore *store = SectionPreviews::storeWithLongProblem(user, &owner);
        const ProblemSection s = store->data().sections.first();
        QCOMPARE(s.problems.first().text.size(), 100000);  // loaded whole
        FakeRecognizer rec;
        QVERIFY(showScreen(*store, s.id, &rec));
        QQuickWindow *window = host.window.get();
        QmlTestHost::settle(window);
        const auto onScreen = [window](const QQuickItem *item) {
            // The item's box in window coordinates. It has to lie wholly between the top and
            // bottom edges; a part cut off counts as off screen. The sides are not checked.
            const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            return item->isVisible() && r.top() >= 0 && r.bottom() <= window->height();
        };
        // The limit on the first row's height is what keeps the next row and the input bar in the
        // window, as the three checks below confirm.
        QVERIFY(need("openRow0")->height() < 150);
        QVERIFY(onScreen(need("openRow1")));
        QVERIFY(onScreen(need("draftField")));
        QVERIFY(onScreen(need("sendButton")));

        host.tap(need("openRow0"));
        QVERIFY(host.waitOpened(QStringLiteral("problemSheet")));
        // The sheet holds the full text; the cut is a matter of how the row displays it, not of
        // what is stored.
        QCOMPARE(need("sheetProblemText")->property("text").toString(), s.problems.first().text);
        QVERIFY(onScreen(need("doneButton")));
        QQuickItem *box = need("sheetProblemBox");
        // The box takes at most half of the window's height and scrolls by itself, so the rest of
        // the text is reachable without pushing the buttons away.
        QVERIFY(box->height() <= window->height() * 0.5);
        QVERIFY(box->property("interactive").toBool());
        // The solved button lies within a screen of the sheet's top.
        QQuickItem *solved = need("solvedButton");
        QQuickItem *form = need("sheetFlick");
        // Measured to the bottom of the button in the coordinates of the scrolled content, so the
        // current scroll position does not matter. With a form 600 high the limit is 1200:
        // scrolling by one form height is enough to bring the whole button into view.
        QVERIFY(solved->mapToItem(form->property("contentItem").value<QQuickItem *>(), QPointF(0, solved->height())).y()
                < 2 * form->height());
    }

    void leavingTheScreenStopsDictation() {
        ProblemStore store(user);
        const ProblemSection s = seeded(store, {});
        FakeRecognizer rec;
        QQuickItem *view = showScreen(store, s.id, &rec);
        QVERIFY(view);
        // Dictation is started through the screen's own model, without a tap, so it is running as
        // soon as the call returns.
        view->property("model").value<SectionDetailModel *>()->toggleSpeech();
        QVERIFY(rec.isRecording());
        // Hiding the view is what counts as leaving. The check that follows does not poll, so the
        // stop has to happen within this call.
        view->setVisible(false);
        QVERIFY(!rec.isRecording());
    }
};

// Creates the application object first and then runs the test class, so initTestCase() already has
// an application to work with. The moc file included below is needed because both Q_OBJECT classes
// are defined in this source file.
QTEST_MAIN(TestSectionDetail)
#include "tst_sectiondetail.moc"
