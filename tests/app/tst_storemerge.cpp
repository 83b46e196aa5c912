// Bringing a file and its keychain copy together again gives what it gave once: a quit after
// the merge and before its copy is written merges them again at the next start, and nothing may
// count twice, come back after it was taken away, or replace what the user chose meanwhile.
// For each store's merge, over a table of documents: the merge of the merge's own result
// with the same copy (and the restoring mark's note, as the store keeps it) is that result,
// also after changes made while the mark stood.
#include "accounts/LocalAccounts.h"
#include "gym/GymStore.h"
#include "improvement/ImprovementStore.h"
#include "nutrition/TrackerStore.h"
#include "problems/ProblemStore.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Dates are zero-padded text. The same strings key the day maps and the water object in the note,
// so a note entry reaches its day only when both are spelled alike.
const QString day1 = u"2026-12-01"_s;
const QString day2 = u"2026-12-02"_s;

// Pads n to twelve decimal digits, so idOf(12) ends in 000000000012. The same n gives the same id,
// which is how a table says that an entry on both sides is one and the same.
QUuid idOf(int n) {
    return QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

// One row of a merge table. The rows are brace-initialised by position, so reordering these fields
// would silently swap two documents of the same type.
template <typename Doc>
struct Case {
    const char *name;
    Doc mine;  // what the store holds when the copy answers
    Doc copy;
    // What changed while the mark stood, in the shape each merge reads: water changes, removed,
    // deleted or unmarked ids, or a chosen level. An empty object means nothing was noted.
    QJsonObject note;
    Doc expected;
};

// Everything in the entry derives from n, so food(1) on both sides is equal and food(2) is one
// second later than food(1). Expected days list entries in rising n, which is also their order in
// time.
nutrition::FoodEntry food(int n) {
    nutrition::FoodEntry e;
    e.id = idOf(n);
    e.name = QStringLiteral("food %1").arg(n);
    e.kcal = n;
    e.time = platform::Timestamp{800000000.0 + n};
    return e;
}

// The water here is the day's total in ml, unlike the amounts in the note, which are changes.
nutrition::DayLog dayOf(std::initializer_list<int> entries, qint64 water) {
    nutrition::DayLog d;
    for (int n : entries)
        d.entries.append(food(n));
    d.waterMl = water;
    return d;
}

// Builds the note's water part, the net change per day since the mark was set. It may be negative:
// a copy with 1000 ml and a change of -300 gives 700.
QJsonObject water(std::initializer_list<std::pair<QString, int>> added) {
    QJsonObject days;
    for (const auto &[day, ml] : added)
        days.insert(day, ml);
    return {{u"water"_s, days}};
}

// Logs share one workout and name and differ in id, length and date, so a merge can match them by
// id but not by name.
gym::WorkoutLog workout(int n) {
    gym::WorkoutLog l;
    l.id = idOf(n);
    l.workoutID = u"w"_s;
    l.name = u"Workout"_s;
    l.seconds = n;
    l.date = platform::Timestamp{800000000.0 + n};
    return l;
}

gym::GymData gymData(gym::GymLevel level, std::initializer_list<int> logs) {
    gym::GymData d;
    d.level = level;
    for (int n : logs)
        d.logs.append(workout(n));
    return d;
}

// The number is an offset in seconds, so a mark's date shows which side it came from.
improvement::ImprovementData marks(std::initializer_list<std::pair<const char *, int>> done) {
    improvement::ImprovementData d;
    for (const auto &[skill, when] : done)
        d.done.insert(QString::fromLatin1(skill), platform::Timestamp{800000000.0 + when});
    return d;
}

// Sections and problems draw ids from the same idOf(), so the tables use 1 and 2 for sections and
// 11 and up for problems. A deleted id in a note then names exactly one thing.
problems::UserData problemsData(std::initializer_list<std::pair<int, std::initializer_list<int>>> sections, bool onboarded) {
    problems::UserData d;
    for (const auto &[section, items] : sections) {
        problems::ProblemSection s;
        s.id = idOf(section);
        s.name = QStringLiteral("section %1").arg(section);
        for (int n : items) {
            problems::Problem p;
            p.id = idOf(n);
            p.text = QStringLiteral("problem %1").arg(n);
            s.problems.append(p);
        }
        d.sections.append(s);
    }
    d.onboarded = onboarded;
    return d;
}

// The number fills the id and both byte arrays, so two accounts at one address made with different
// numbers differ in everything but the address. That lets a case tell which of the two survived.
accounts::AccountsTable::Table accountsOf(std::initializer_list<std::pair<const char *, int>> accounts) {
    accounts::AccountsTable::Table t;
    for (const auto &[email, id] : accounts) {
        const QString address = QString::fromLatin1(email);
        t.insert(address, {idOf(id).toString(QUuid::WithoutBraces), address, QByteArray(16, char(id)), QByteArray(32, char(id))});
    }
    return t;
}

// Runs `merge` on each case, then again on its own result with the same copy and note.
template <typename Doc, typename Merge>
void mergesOnce(const QList<Case<Doc>> &cases, Merge merge) {
    // A failed check returns from this helper only, leaving the later cases unrun; the case's name
    // is the message that tells them apart.
    for (const Case<Doc> &c : cases) {
        const Doc once = merge(c.mine, c.copy, c.note);
        QVERIFY2(once == c.expected, c.name);
        // The note goes in unchanged, as after a quit before the mark was lifted. A merge that
        // simply added the copy's 1000 ml to a day already at 1500 would give 2500 here and fail.
        const Doc twice = merge(once, c.copy, c.note);
        QVERIFY2(twice == once, c.name);
    }
}
}  // namespace

class TstStoreMerge : public QObject {
    Q_OBJECT

private slots:
    // In each row the expected water is the copy's amount plus the note's change, not the sum of
    // both documents: 1000 + 500 = 1500, and with 1750 already in the file still 1000 + 750 =
    // 1750. Entries join by id, except those the note lists as removed.
    void foodLog() {
        using nutrition::DayMap;
        const DayMap copy{{day1, dayOf({1}, 1000)}};
        mergesOnce<DayMap>(
            {
                {"nothing meanwhile", {}, copy, {}, copy},
                {"water and food added meanwhile", {{day1, dayOf({2}, 500)}}, copy, water({{day1, 500}}),
                 {{day1, dayOf({1, 2}, 1500)}}},
                // What a merge before a quit left in the file, and 250 ml more after it.
                {"merged before, then more water", {{day1, dayOf({1, 2}, 1750)}}, copy, water({{day1, 750}}),
                 {{day1, dayOf({1, 2}, 1750)}}},
                {"merged before, then water taken away", {{day1, dayOf({1}, 700)}}, copy, water({{day1, -300}}),
                 {{day1, dayOf({1}, 700)}}},
                {"a day the copy lacks", {{day2, dayOf({3}, 250)}}, copy, water({{day2, 250}}),
                 {{day1, dayOf({1}, 1000)}, {day2, dayOf({3}, 250)}}},
                {"the copy's entry removed after a merge", {{day1, dayOf({2}, 1500)}}, copy,
                 QJsonObject{{u"water"_s, QJsonObject{{day1, 500}}}, {u"removed"_s, QJsonArray{idOf(1).toString(QUuid::WithoutBraces).toUpper()}}},
                 {{day1, dayOf({2}, 1500)}}},
                {"an empty copy", {{day1, dayOf({2}, 500)}}, {}, water({{day1, 500}}), {{day1, dayOf({2}, 500)}}},
            },
            [](const DayMap &mine, const DayMap &copy, const QJsonObject &note) {
                // This merge returns its result; the gym, improvement, problem and account merges
                // change their first argument, so their lambdas take it by value and return it.
                return nutrition::TrackerStore::mergeCopy(mine, copy, note);
            });
    }

    // The file back beside what was kept while it could not be read: what was done meanwhile
    // stays, whatever the kept document started from.
    void foodLogFileBack() {
        using nutrition::DayMap;
        // Removed entries are noted by id in upper case without braces, so the fixture spells them
        // the same way.
        const QString removed1 = idOf(1).toString(QUuid::WithoutBraces).toUpper();
        // Here mine is the kept document and copy is the file. The expected water fits the larger
        // of the kept total and the file's total plus the change: kept 250, file 500, change 250
        // gives 750, while kept 1250 with file 500 and change 500 stays 1250.
        const QList<Case<DayMap>> cases{
            {"kept from the file's copy: 500 ml added, an entry removed", {{day1, dayOf({2}, 1000)}},
             {{day1, dayOf({1}, 500)}}, QJsonObject{{u"water"_s, QJsonObject{{day1, 500}}}, {u"removed"_s, QJsonArray{removed1}}},
             {{day1, dayOf({2}, 1000)}}},
            {"kept started empty", {{day1, dayOf({2}, 250)}}, {{day1, dayOf({1}, 500)}}, water({{day1, 250}}),
             {{day1, dayOf({1, 2}, 750)}}},
            {"kept from a copy newer than the file", {{day1, dayOf({1, 2}, 1250)}}, {{day1, dayOf({1}, 500)}},
             water({{day1, 500}}), {{day1, dayOf({1, 2}, 1250)}}},
            {"water taken away meanwhile", {{day1, dayOf({1}, 250)}}, {{day1, dayOf({1}, 500)}}, water({{day1, -250}}),
             {{day1, dayOf({1}, 250)}}},
            {"a day only the file has", {{day2, dayOf({3}, 250)}}, {{day1, dayOf({1}, 500)}}, water({{day2, 250}}),
             {{day1, dayOf({1}, 500)}, {day2, dayOf({3}, 250)}}},
        };
        // Joined once only; the second pass of mergesOnce() is not part of this table.
        for (const auto &c : cases)
            QVERIFY2(nutrition::TrackerStore::joinFile(c.mine, c.copy, c.note) == c.expected, c.name);
    }

    void gym() {
        using gym::GymData;
        using gym::GymLevel;
        // The copy's level wins over the one held unless the note says a level was chosen: starter
        // becomes mid, but a chosen high stays. Logs come out in date order, 600 before 900, and a
        // log on both sides appears once.
        const GymData copy = gymData(GymLevel::mid, {600});
        const QJsonObject chosen{{u"levelChosen"_s, true}};
        mergesOnce<GymData>(
            {
                {"nothing meanwhile", {}, copy, {}, copy},
                {"a log meanwhile", gymData(GymLevel::starter, {900}), copy, {}, gymData(GymLevel::mid, {600, 900})},
                {"a level chosen meanwhile", gymData(GymLevel::high, {900}), copy, chosen, gymData(GymLevel::high, {600, 900})},
                {"merged before, the same log", gymData(GymLevel::high, {600, 900}), copy, chosen,
                 gymData(GymLevel::high, {600, 900})},
            },
            [](GymData mine, GymData copy, const QJsonObject &note) {
                // The lambda owns its copy, so moving from it leaves the table's document whole
                // for the second pass.
                gym::GymStore::mergeCopy(mine, std::move(copy), note);
                return mine;
            });
    }

    void improvementMarks() {
        using improvement::ImprovementData;
        const ImprovementData copy = marks({{"s-eye", 1}, {"s-ear", 2}});
        // Without this note s-ear would return from the copy, since a mark missing from the store
        // looks the same as one never made there.
        const QJsonObject unmarked{{u"unmarked"_s, QJsonArray{u"s-ear"_s}}};
        mergesOnce<ImprovementData>(
            {
                {"nothing meanwhile", {}, copy, {}, copy},
                {"a mark meanwhile keeps its date", marks({{"s-eye", 5}, {"s-arm", 6}}), copy, {},
                 marks({{"s-eye", 5}, {"s-ear", 2}, {"s-arm", 6}})},
                {"a mark taken away after a merge", marks({{"s-eye", 1}}), copy, unmarked, marks({{"s-eye", 1}})},
            },
            [](ImprovementData mine, const ImprovementData &copy, const QJsonObject &note) {
                improvement::ImprovementStore::mergeCopy(mine, copy, note);
                return mine;
            });
    }

    void problems() {
        using problems::UserData;
        // The copy is onboarded, and every merged result is too, even where the store's side was
        // not. Its problems come before those added meanwhile: 11, 12, then 13. Noting section 1
        // as deleted also keeps out its problems 11 and 12, which the note need not list.
        const UserData copy = problemsData({{1, {11, 12}}}, true);
        mergesOnce<UserData>(
            {
                {"nothing meanwhile", {}, copy, {}, copy},
                {"a problem in the copy's section", problemsData({{1, {13}}}, false), copy, {},
                 problemsData({{1, {11, 12, 13}}}, true)},
                {"a section of its own", problemsData({{2, {21}}}, false), copy, {}, problemsData({{1, {11, 12}}, {2, {21}}}, true)},
                // What a merge before a quit left, less a problem deleted after it.
                {"the copy's problem deleted after a merge", problemsData({{1, {11}}}, true), copy,
                 QJsonObject{{u"deleted"_s, QJsonArray{idOf(12).toString(QUuid::WithoutBraces).toUpper()}}},
                 problemsData({{1, {11}}}, true)},
                {"the copy's section deleted after a merge", problemsData({}, true), copy,
                 QJsonObject{{u"deleted"_s, QJsonArray{idOf(1).toString(QUuid::WithoutBraces).toUpper()}}}, problemsData({}, true)},
            },
            [](UserData mine, UserData copy, const QJsonObject &note) {
                problems::ProblemStore::mergeCopy(mine, std::move(copy), note);
                return mine;
            });
    }

    void accountsTable() {
        using Table = accounts::AccountsTable::Table;
        // Accounts are keyed by address, and on a clash the copy's wins: ann made again as 3 comes
        // out as 1, while bob, unknown to the copy, stays.
        const Table copy = accountsOf({{"ann@example.com", 1}});
        mergesOnce<Table>(
            {
                {"nothing meanwhile", {}, copy, {}, copy},
                {"an account made meanwhile", accountsOf({{"bob@example.com", 2}}), copy, {},
                 accountsOf({{"ann@example.com", 1}, {"bob@example.com", 2}})},
                // The same address made again while the copy was unknown: the copy's account,
                // whose data it is.
                {"the copy's address made again", accountsOf({{"ann@example.com", 3}}), copy, {}, copy},
            },
            [](Table mine, const Table &copy, const QJsonObject &) {
                // The account merge takes no note, so the lambda ignores its third argument.
                accounts::AccountsTable::mergeCopy(mine, copy);
                return mine;
            });
    }
};

QTEST_GUILESS_MAIN(TstStoreMerge)
#include "tst_storemerge.moc"
