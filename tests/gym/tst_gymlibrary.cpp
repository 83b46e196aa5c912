// The built-in library: lookups, order and every text the screens show from it.
#include "gym/GymCatalog.h"
#include "gym/GymLibrary.h"
#include "kit/Theme.h"

#include <QtTest>

using namespace gym;

namespace {
// Keeps the list's order, so comparing the result with a QStringList checks the order of the
// entries as well as which ones are there.
QStringList ids(const QList<Exercise> &list) {
    QStringList out;
    for (const Exercise &e : list)
        out << e.id;
    return out;
}
QStringList ids(const QList<Workout> &list) {
    QStringList out;
    for (const Workout &w : list)
        out << w.id;
    return out;
}
// Returns a reference into the library's own workout, not a copy. Both ids must exist: the workout
// pointer is used as it comes, and an exercise the workout lacks ends the whole run through
// qFatal, which never returns. If an exercise is listed twice, the first entry wins.
const WorkoutItem &itemOf(const QString &workoutID, const QString &exerciseID) {
    const Workout *w = GymLibrary::workout(workoutID);
    for (const WorkoutItem &i : w->items)
        if (i.exerciseID == exerciseID)
            return i;
    qFatal("no such item");
}
}  // namespace

class TestGymLibrary : public QObject {
    Q_OBJECT

private slots:
    // The totals are pinned, so adding or removing a library entry means changing the numbers
    // here. With 11 starter and 14 mid exercises out of 36, 11 are left above them.
    void tablesAndLevels() {
        QCOMPARE(GymLibrary::exercises().size(), 36);
        QCOMPARE(GymLibrary::workouts().size(), 11);
        const QList<Exercise> mid = GymLibrary::exercises(GymLevel::mid);
        QCOMPARE(GymLibrary::exercises(GymLevel::starter).size(), 11);
        QCOMPARE(mid.size(), 14);
        // First and last ids pin where the level's slice begins and ends, which the size alone
        // would not show.
        QCOMPARE(mid.first().id, QStringLiteral("pushup"));
        QCOMPARE(mid.last().id, QStringLiteral("burpees"));
        QCOMPARE(GymLibrary::exercises(GymLevel::high).first().id, QStringLiteral("archer-pushup"));
        QCOMPARE(ids(GymLibrary::workouts(GymLevel::starter)), (QStringList{"st-full-a", "st-full-b", "st-burn"}));
        QCOMPARE(ids(GymLibrary::workouts(GymLevel::high)), (QStringList{"hi-push", "hi-pull", "hi-legs", "hi-burn"}));

        int items = 0;
        QSet<QString> exerciseIds;
        for (const Exercise &e : GymLibrary::exercises()) {
            // Ids are lookup keys, so a repeated one would leave one of the two exercises out of
            // reach.
            QVERIFY2(!exerciseIds.contains(e.id), qPrintable(e.id));
            exerciseIds.insert(e.id);
            // Sentences are estimated by counting full stops and exclamation marks. A text with no
            // end mark counts as 0 and fails, and a decimal such as 2.5 would add one to the
            // count.
            const qsizetype sentences = e.howTo.count(QLatin1Char('.')) + e.howTo.count(QLatin1Char('!'));
            QVERIFY2(sentences >= 1 && sentences <= 4 && e.howTo.size() < 260, qPrintable(e.id));
        }
        for (const Workout &w : GymLibrary::workouts())
            for (const WorkoutItem &i : w.items) {
                // Counts uses, not distinct exercises: one that appears in two workouts adds 2.
                ++items;
                // Workouts name their exercises by id only, so a mistyped id would surface nowhere
                // else in this loop.
                QVERIFY2(GymLibrary::byID(i.exerciseID), qPrintable(i.exerciseID));
            }
        QCOMPARE(items, 52);
    }

    void lookups_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("name");
        QTest::newRow("pullup") << QString("pullup") << QString("Pull-ups");
        // Ids match by exact case; a miss is written as an empty name.
        QTest::newRow("other case") << QString("Pullup") << QString("");
        QTest::newRow("empty") << QString("") << QString("");
    }
    void lookups() {
        QFETCH(QString, key);
        QFETCH(QString, name);
        const Exercise *e = GymLibrary::byID(key);
        // A null result becomes a null QString, which Qt compares equal to the empty one in the
        // table.
        QCOMPARE(e ? e->name : QString(), name);
    }

    void unknownExerciseFallsBack() {
        const Exercise e = GymLibrary::resolve(QStringLiteral("mystery-move"));
        // The unknown id itself serves as the name, so there is still something to show.
        QCOMPARE(e.name, QStringLiteral("mystery-move"));
        QCOMPARE(e.icon, QStringLiteral("figure.walk"));
        QCOMPARE(e.level, GymLevel::starter);
        QVERIFY(e.howTo.isEmpty() && e.muscles.isEmpty());
    }

    void levels() {
        QCOMPARE(levelFromRaw(QStringLiteral("mid")), std::optional<GymLevel>(GymLevel::mid));
        // Raw names are matched whole and by case; anything else gives no level, not a default
        // one.
        QCOMPARE(levelFromRaw(QStringLiteral("Starter")), std::nullopt);
        QCOMPARE(levelFromRaw(QStringLiteral("medium")), std::nullopt);
        QCOMPARE(color(GymLevel::starter), kit::Theme::chipColor(4));
        QCOMPARE(color(GymLevel::mid), kit::Theme::chipColor(5));
        QCOMPARE(color(GymLevel::high), kit::Theme::chipColor(7));
    }

    void workoutsCompareById() {
        Workout a = *GymLibrary::workout(QStringLiteral("mi-push"));
        Workout b = a;
        // Works on a copy, so the library's entry keeps its minutes. Equal workouts must also hash
        // alike, or hashed containers would treat them as different keys.
        b.minutes = 99;
        QVERIFY(a == b);
        QCOMPARE(qHash(a), qHash(b));
    }

    // The actual texts are computed while the table is built, so a missing workout or exercise
    // would stop the run before the first row is compared.
    void texts_data() {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        // The unit stays plural even for 1.
        QTest::newRow("reps text") << Target::reps(1).text() << QString("1 reps");
        QTest::newRow("seconds text") << Target::seconds(0).text() << QString("0 sec");
        QTest::newRow("max text") << Target::maxReps().text() << QString("Max reps");
        QTest::newRow("reps short") << Target::reps(10).shortText() << QString("10");
        QTest::newRow("seconds short") << Target::seconds(30).shortText() << QString("30s");
        QTest::newRow("max short") << Target::maxReps().shortText() << QString("max");
        QTest::newRow("goal") << title(WorkoutGoal::both) << QString("Muscle + fat loss");
        QTest::newRow("code") << code(GymLevel::high) << QString("HI");
        QTest::newRow("detail reps note")
            << itemDetail(*GymLibrary::workout("st-full-a"), itemOf("st-full-a", "dead-bug")) << QString("3 × 10 reps · per side · rest 30s");
        QTest::newRow("detail seconds")
            << itemDetail(*GymLibrary::workout("st-full-b"), itemOf("st-full-b", "wall-sit")) << QString("3 × 30s · rest 30s");
        QTest::newRow("detail max")
            << itemDetail(*GymLibrary::workout("hi-pull"), itemOf("hi-pull", "pullup")) << QString("5 × max · rest 30s");
        // In a circuit the set count is left out and the time is spelled "40 sec", where the
        // set-based rows use the short "30s".
        QTest::newRow("detail circuit")
            << itemDetail(*GymLibrary::workout("st-burn"), itemOf("st-burn", "jumping-jacks")) << QString("40 sec · rest 20s");
        QTest::newRow("row circuit") << rowLine(*GymLibrary::workout("st-burn")) << QString("15 min · 5 exercises · 3 rounds");
        QTest::newRow("row single") << rowLine(*GymLibrary::workout("hi-pull")) << QString("40 min · 4 exercises");
        QTest::newRow("section circuit") << GymCatalog::info(*GymLibrary::workout("mi-hiit")).sectionLabel
                                         << QString("Circuit — do all, then repeat");
        QTest::newRow("section sets") << GymCatalog::info(*GymLibrary::workout("mi-push")).sectionLabel
                                      << QString("Exercises");
        QTest::newRow("equipment") << GymCatalog::info(*GymLibrary::workout("mi-pull")).equipment
                                   << QString("Pull-up bar (or skip the negatives)");
        QTest::newRow("no equipment") << GymCatalog::info(*GymLibrary::workout("mi-push")).equipment << QString("");
        QTest::newRow("quoted how-to") << GymLibrary::byID("pullup-negative")->howTo
                                       << QString("Jump or step up so your chin is over the bar, then lower yourself as slowly as you can (3–5 seconds). This is how you learn your first pull-up.");
    }
    void texts() {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }
};

QTEST_GUILESS_MAIN(TestGymLibrary)
#include "tst_gymlibrary.moc"
