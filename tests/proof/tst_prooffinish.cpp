// Logging a proof: the exact order of the steps, the unlocked rule and the seven-day
// milestone over a run of days on a real problems store.
#include "../problems/StoreFixture.h"
#include "platform/time/Clock.h"
#include "problems/ProblemStore.h"
#include "proof/ProofFinish.h"

#include <QStandardPaths>
#include <QTest>

using namespace proof;
using problems::DailyPick;
using problems::ProofMedia;

namespace {

// Records every step; the lock turns free on refresh when `unlocks` is set.
struct RecordingSteps : FinishSteps {
    QStringList calls;
    bool locked = true;
    bool unlocks = true;
    int worked = 6;
    int workedAfterSubmit = 7;
    QDateTime at = QDateTime(QDate(2026, 3, 2), QTime(18, 30));
    QDateTime creditedAt;
    std::optional<bool> aiChecked;
    QList<ProofMedia> media;

    QDateTime now() override { calls << QStringLiteral("now"); return at; }
    bool isLocked() override { calls << QStringLiteral("isLocked"); return locked; }
    int workedDays() override { calls << QStringLiteral("workedDays"); return worked; }
    void submitProof(const DailyPick &, const QString &, const QList<ProofMedia> &m, bool,
                     std::optional<bool> checked) override {
        calls << QStringLiteral("submitProof");
        media = m;
        aiChecked = checked;
        worked = workedAfterSubmit;
    }
    void creditCompletion(const QDateTime &now) override { calls << QStringLiteral("creditCompletion"); creditedAt = now; }
    void saveLockBackup() override { calls << QStringLiteral("LockBackup.save"); }
    void rescheduleReminders() override { calls << QStringLiteral("reschedule"); }
    void refreshLock() override {
        calls << QStringLiteral("refresh");
        if (unlocks)
            locked = false;
    }
    QString nextWorkedMessage() override { calls << QStringLiteral("WorkedMessages.next"); return QStringLiteral("Nice."); }
};

// A real store for the proofs; the lock steps do nothing.
struct StoreSteps : FinishSteps {
    problems::ProblemStore *store;
    explicit StoreSteps(problems::ProblemStore *s) : store(s) {}
    QDateTime now() override { return platform::Clock::now(); }
    bool isLocked() override { return false; }
    int workedDays() override { return store->workedDays(); }
    void submitProof(const DailyPick &pick, const QString &note, const QList<ProofMedia> &media, bool solved,
                     std::optional<bool> aiChecked) override {
        store->submitProof(pick, note, media, solved, aiChecked);
    }
    void creditCompletion(const QDateTime &) override {}
    void saveLockBackup() override {}
    void rescheduleReminders() override {}
    void refreshLock() override {}
    QString nextWorkedMessage() override { return QStringLiteral("x"); }
};

}  // namespace

class TstProofFinish : public QObject {
    Q_OBJECT
    StoreFixture fixture;
private slots:
    void initTestCase() { StoreFixture::setUpProcess(); }
    void init() { fixture.setUp(); }
    void cleanup() { fixture.tearDown(); }

    void stepsRunInOrder() {
        RecordingSteps steps;
        const QList<ProofMedia> media{{ProofMedia::Kind::Photo, QStringLiteral("A.jpg")},
                                      {ProofMedia::Kind::Video, QStringLiteral("B.mov")}};
        const FinishResult r = finish(steps, DailyPick{}, QStringLiteral(" note "), media, true, true);
        // Lock and count read before anything changes; then store, credit, backup, reminders,
        // refresh; the lock read again after the refresh; the text; the count after.
        QCOMPARE(steps.calls, (QStringList{"isLocked", "workedDays", "submitProof", "now", "creditCompletion",
                                           "LockBackup.save", "reschedule", "refresh", "isLocked",
                                           "WorkedMessages.next", "workedDays"}));
        QCOMPARE(steps.creditedAt, steps.at);
        QCOMPARE(steps.media, media);
        QCOMPARE(steps.aiChecked, std::optional<bool>(true));
        QVERIFY(r.unlockedApps);
        QCOMPARE(r.message, QStringLiteral("Nice."));
        QCOMPARE(r.milestone, std::optional<int>(7));
    }

    void unlockedOnlyWhenLockedBeforeAndFreeAfter_data() {
        QTest::addColumn<bool>("lockedBefore");
        QTest::addColumn<bool>("refreshFrees");
        QTest::addColumn<bool>("unlocked");
        QTest::newRow("locked, freed") << true << true << true;
        QTest::newRow("locked, still locked") << true << false << false;
        QTest::newRow("not locked") << false << true << false;
    }
    void unlockedOnlyWhenLockedBeforeAndFreeAfter() {
        QFETCH(bool, lockedBefore);
        QFETCH(bool, refreshFrees);
        RecordingSteps steps;
        steps.locked = lockedBefore;
        steps.unlocks = refreshFrees;
        QFETCH(bool, unlocked);
        QCOMPARE(finish(steps, {}, {}, {}, true, false).unlockedApps, unlocked);
        QCOMPARE(steps.aiChecked, std::optional<bool>(false));
    }

    void milestoneRule_data() {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::addColumn<int>("milestone");  // 0: none
        QTest::newRow("6 -> 7") << 6 << 7 << 7;
        QTest::newRow("13 -> 14") << 13 << 14 << 14;
        QTest::newRow("7 -> 7 (same day)") << 7 << 7 << 0;
        QTest::newRow("7 -> 8") << 7 << 8 << 0;
        QTest::newRow("0 -> 1") << 0 << 1 << 0;
        QTest::newRow("0 -> 0") << 0 << 0 << 0;
    }
    void milestoneRule() {
        QFETCH(int, before);
        QFETCH(int, after);
        QFETCH(int, milestone);
        QCOMPARE(milestoneFor(before, after).value_or(0), milestone);
    }

    // Proofs on a run of days with a gap and a second proof on one day: the milestone comes
    // on the 7th and 14th distinct worked day only.
    void milestoneAcrossARunOfDays() {
        problems::ProblemStore store(QStringLiteral("local-finish-run"));
        StoreSteps steps(&store);
        const QDate first(2026, 1, 5);
        // Day offsets with a proof; day 3 has two proofs, days 9 and 10 none.
        const QList<int> days{0, 1, 2, 3, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 15, 16};
        QList<int> milestones;  // offsets where one came
        for (int offset : days) {
            platform::Clock::freezeAt(QDateTime(first.addDays(offset), QTime(18, 0)));
            const auto r = finish(steps, DailyPick{}, {}, {}, true, true);
            if (r.milestone)
                milestones << offset << *r.milestone;
        }
        // The 7th distinct day is offset 6; the 14th is offset 15 (nothing on 9 and 10).
        QCOMPARE(milestones, (QList<int>{6, 7, 15, 14}));
        QCOMPARE(store.workedDays(), 15);
    }
};

QTEST_GUILESS_MAIN(TstProofFinish)
#include "tst_prooffinish.moc"
