// The app's built-in problem content: the starter catalogue, the tip matcher and the
// worked-message bag.
#include "platform/settings/Settings.h"
#include "problems/ProblemTips.h"
#include "problems/StarterCatalogue.h"
#include "problems/WorkedMessages.h"

#include <QSet>
#include <QStandardPaths>
#include <QTest>

using namespace problems;
using platform::SettingsStore;

namespace {

// Finds an entry by its exact text, case and punctuation included, and gives its tips. An unknown
// text gives an empty list, which then fails the comparison against real tips.
QStringList tipsOf(const QString &text)
{
    for (StarterCategory c : StarterCatalogue::allCategories()) {
        for (const StarterEntry &e : StarterCatalogue::entries(c)) {
            if (e.text == text)
                return e.tips;
        }
    }
    return {};
}

// Reads the bag as it lies in settings, so the tests see what next() saved and not only what it
// returned. -999 cannot be a message index, so it never clashes with a real bag.
QList<qint64> storedBag()
{
    QList<qint64> bag;
    const auto list = SettingsStore::standard().arrayValue(QLatin1String(WorkedMessages::bagKey));
    if (!list)
        return {-999};  // absent: distinct from an empty array
    for (const QVariant &v : *list)
        bag.append(v.toLongLong());
    return bag;
}

}  // namespace

// Checks fixed content as well as rules, so an edit to a pinned catalogue text, a worked message
// or the keyword rules can need a matching edit here. The bag tests share one settings key, which
// init clears before each function and each data row.
class TstContent : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
    }

    void init()
    {
        // Without this, a bag left by an earlier test or run would decide which message next()
        // hands out first.
        SettingsStore::standard().remove(QLatin1String(WorkedMessages::bagKey));
    }

    // --- starter catalogue ---

    void catalogueShape()
    {
        const auto &cats = StarterCatalogue::allCategories();
        QCOMPARE(cats.size(), 10);
        QCOMPARE(cats.first(), StarterCategory::School);
        QCOMPARE(cats.last(), StarterCategory::Future);

        // The sets gather values over all categories, so a duplicate shows at the end as a total
        // that is too small: ten categories of ten entries must leave 100 texts, and three tips
        // each must leave 300.
        QSet<QString> texts;
        QSet<QString> tips;
        QSet<int> colours;
        for (StarterCategory c : cats) {
            colours.insert(StarterCatalogue::colorIndex(c));
            const QList<StarterEntry> entries = StarterCatalogue::entries(c);
            QCOMPARE(entries.size(), 10);
            for (const StarterEntry &e : entries) {
                QVERIFY2(!e.text.endsWith(QLatin1Char('.')), qPrintable(e.text));
                // Lower case, because ProblemTips::advice matches a typed problem without regard
                // to case, and two entries differing only in case could not both be reached by an
                // exact match.
                texts.insert(e.text.toLower());
                QCOMPARE(e.tips.size(), 3);
                for (const QString &tip : e.tips) {
                    QVERIFY2(tip.size() >= 20 && tip.size() <= 92, qPrintable(tip));
                    QVERIFY2(tip.endsWith(QLatin1Char('.')) || tip.endsWith(QLatin1Char('?')),
                             qPrintable(tip));
                    QVERIFY2(!tip.contains(QChar(0x2019)), qPrintable(tip));  // ASCII apostrophes
                    tips.insert(tip);
                }
            }
        }
        QCOMPARE(texts.size(), 100);  // distinct also without regard to case
        QCOMPARE(tips.size(), 300);   // no tip repeated anywhere
        QCOMPARE(colours, (QSet<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    }

    void categoryFacts_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("colour");
        QTest::addColumn<QString>("firstText");
        // Colour numbers do not follow the order of these rows: discipline has 7 and sleep has 1.
        // Each is written out so that a shift shows.
        QTest::newRow("school") << "school" << "School & Study" << 0
                                << "I procrastinate on homework until the last minute";
        QTest::newRow("discipline") << "discipline" << "Discipline" << 7
                                    << "I break promises I make to myself";
        QTest::newRow("phone") << "phone" << "Phone & Screen Time" << 8 << "I scroll TikTok for hours";
        QTest::newRow("sleep") << "sleep" << "Sleep & Energy" << 1 << "I go to bed way too late";
        QTest::newRow("body") << "body" << "Body & Health" << 4 << "I don't work out";
        QTest::newRow("mind") << "mind" << "Mind" << 9 << "I overthink everything";
        QTest::newRow("confidence") << "confidence" << "Confidence" << 5
                                    << "I'm scared to speak up in class";
        QTest::newRow("social") << "social" << "Social" << 2 << "I don't text people back";
        QTest::newRow("money") << "money" << "Money" << 3 << "I spend money as soon as I get it";
        QTest::newRow("future") << "future" << "Goals & Future" << 6
                                << "I don't know what I want to do later";
    }

    void categoryFacts()
    {
        QFETCH(QString, raw);
        QFETCH(QString, title);
        QFETCH(int, colour);
        QFETCH(QString, firstText);
        const auto c = StarterCatalogue::fromRawValue(raw);
        QVERIFY(c);
        QCOMPARE(StarterCatalogue::rawValue(*c), raw);
        QCOMPARE(StarterCatalogue::id(*c), raw);
        QCOMPARE(StarterCatalogue::title(*c), title);
        QCOMPARE(StarterCatalogue::colorIndex(*c), colour);
        QCOMPARE(StarterCatalogue::entries(*c).first().text, firstText);
    }

    void rawValuesAreCaseSensitive()
    {
        // Lookup takes the text as it is: no case folding, no trimming, and a null string names no
        // category.
        QVERIFY(!StarterCatalogue::fromRawValue(QStringLiteral("Sleep")));
        QVERIFY(!StarterCatalogue::fromRawValue(QString()));
        QVERIFY(!StarterCatalogue::fromRawValue(QStringLiteral("sleep ")));
        QCOMPARE(StarterCatalogue::fromRawValue(QStringLiteral("sleep")), StarterCategory::Sleep);
        const auto &cats = StarterCatalogue::allCategories();
        // Ten list items could still repeat a category; the set shows that all ten differ.
        QCOMPARE(QSet<StarterCategory>(cats.cbegin(), cats.cend()).size(), 10);
    }

    void givenTipsVerbatim_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("tips");
        QTest::newRow("homework") << "I procrastinate on homework until the last minute" << QStringList{
            "Set a 5-minute timer and only do the very first step. Starting is the hardest part.",
            "Do homework at the same time every day, right after school, before your phone comes out.",
            "Put your phone in another room while you work."};
        QTest::newRow("test") << "I only study the night before a test" << QStringList{
            "Write every test date in your planner and plan 3 short study sessions before each one.",
            QString::fromUtf8("Study 20\u201330 minutes a day instead of 3 hours the night before."),
            "Test yourself with flashcards or practice questions instead of just re-reading."};
        QTest::newRow("math") << "I'm behind in math" << QStringList{
            "Find the first topic you don't get and start there. Math builds on itself.",
            "Ask your teacher for extra help or a practice sheet this week.",
            QString::fromUtf8("Do 3\u20135 practice problems every day and look up a YouTube "
                              "explanation for what you don't get.")};
        QTest::newRow("late") << "I'm always late" << QStringList{
            "Plan to arrive 10 minutes early.",
            "Pack your bag and lay out your clothes the night before.",
            "Set an alarm for when you need to leave, not when you need to be there."};
        QTest::newRow("bed") << "I'm on my phone in bed until late at night" << QStringList{
            "Phone out of the bedroom at a fixed time, for example 22:30.",
            "Turn on the Sleep Focus so notifications stop at night.",
            "Read a book or listen to a podcast instead."};
        QTest::newRow("work out") << "I don't work out" << QStringList{
            "Start with a Starter workout in the Home Gym tab, 3 times a week.",
            "Pick fixed days, for example Monday, Wednesday and Friday.",
            "Find something you actually like: football, gym, dancing, cycling."};
        QTest::newRow("stretch") << "I don't stretch or move enough" << QStringList{
            "Stretch for 5 minutes right after waking up.",
            "Stand up and move every hour.",
            "Walk 10,000 steps a day. Home Gym counts them for you."};
        QTest::newRow("progress") << "I don't track my progress" << QStringList{
            "Keep a simple journal or checklist.",
            "Use this app: your proof log is your progress.",
            "Every week, look back at what went well."};
    }

    void givenTipsVerbatim()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, tips);
        QCOMPARE(tipsOf(text), tips);
    }

    // --- tip matcher ---

    void keywordSets_data()
    {
        // The text splits at anything that is not a letter, words of one or two letters and stop
        // words go, and the rest is lower-cased and cut to four characters. In the first row
        // procrastinate becomes proc and homework becomes home, while I, on and the vanish.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("keywords");
        QTest::newRow("homework") << "I procrastinate on homework until the last minute"
                                  << QStringList{"home", "last", "minu", "proc", "unti"};
        QTest::newRow("test") << "I only study the night before a test"
                              << QStringList{"nigh", "only", "stud", "test"};
        // don't falls into don and t, and neither survives; ask does, so three letters are enough.
        QTest::newRow("apostrophes split") << "I don't ask questions when I don't understand something"
                                           << QStringList{"ask", "ques", "some", "unde"};
        QTest::newRow("phone in bed") << "I'm on my phone in bed until late at night"
                                      << QStringList{"bed", "late", "nigh", "phon", "unti"};
        // The whole word sometimes is a stop word. Cut first, it would become some, which is a
        // real keyword in the row on asking questions, where it comes from something.
        QTest::newRow("stop word before cut") << "I feel lonely sometimes" << QStringList{"lone"};
        QTest::newRow("keeps is cut after") << "My phone keeps me awake at night"
                                            << QStringList{"awak", "keep", "nigh", "phon"};
        QTest::newRow("digits split") << "10 minutes" << QStringList{"minu"};
        QTest::newRow("accented letter") << QString::fromUtf8("caf\u00e9!") << QStringList{QString::fromUtf8("caf\u00e9")};
        // Here the string has five code points and the accent is the last. A cut after four code
        // points would leave plain cafe, so the limit counts the letter and its mark as one.
        QTest::newRow("combining mark counts once")
            << QString::fromUtf8("cafe\u0301") << QStringList{QString::fromUtf8("cafe\u0301")};
        QTest::newRow("capitals") << "MATH" << QStringList{"math"};
        QTest::newRow("only short and stop words") << "I do it but now too 42" << QStringList{};
    }

    void keywordSets()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, keywords);
        // List equality, so the alphabetical order of the result counts too.
        QCOMPARE(ProblemTips::keywords(text), keywords);
    }

    void catalogueKeywordCounts()
    {
        // Every entry can be found by keywords: none has an empty set.
        int single = 0;
        int five = 0;
        for (StarterCategory c : StarterCatalogue::allCategories()) {
            for (const StarterEntry &e : StarterCatalogue::entries(c)) {
                const auto k = ProblemTips::keywords(e.text);
                QVERIFY2(!k.isEmpty(), qPrintable(e.text));
                // Adds 1 when the comparison holds. The two totals below are properties of the
                // present texts and can shift when an entry or the stop words change, even if
                // matching still works.
                single += k.size() == 1;
                five += k.size() == 5;
            }
        }
        QCOMPARE(single, 10);
        QCOMPARE(five, 5);
    }

    void advice_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("tipsOf");   // empty: the generic tips
        QTest::addColumn<QString>("similar");  // empty: absent
        // An exact match ignores case and outer white space, and then names no similar text
        // because the user's problem is the entry itself.
        QTest::newRow("exact, case and ends ignored") << "  I'M BEHIND IN MATH\n" << "I'm behind in math" << "";
        // The exclamation mark defeats the exact match, but the keywords still find the same
        // entry, so this time it is named as similar.
        QTest::newRow("punctuation breaks exact") << "I'm always late!" << "I'm always late" << "I'm always late";
        QTest::newRow("inner spacing breaks exact") << "I'm behind  in math" << "I'm behind in math"
                                                    << "I'm behind in math";
        // The input shares test with the entry on studying and math with the one on being behind
        // in math, one keyword each. The entry that stands earlier in the catalogue wins.
        QTest::newRow("tie goes to earliest") << "I keep failing my math tests"
                                              << "I only study the night before a test"
                                              << "I only study the night before a test";
        // nigh and phon are both in the bed entry, while the entry on studying the night before
        // shares only nigh: two beat one.
        QTest::newRow("most shared wins") << "My phone keeps me awake at night"
                                          << "I'm on my phone in bed until late at night"
                                          << "I'm on my phone in bed until late at night";
        QTest::newRow("something") << "something"
                                   << "I don't ask questions when I don't understand something"
                                   << "I don't ask questions when I don't understand something";
        QTest::newRow("digits dropped") << "10 minutes" << "I procrastinate on homework until the last minute"
                                        << "I procrastinate on homework until the last minute";
        QTest::newRow("empty") << "" << "" << "";
        QTest::newRow("too short") << "ok" << "" << "";
        // No keyword is left once digits and stop words are gone, so there is nothing to compare
        // with the entries.
        QTest::newRow("only stop words") << "I really want more time, 100 times" << "" << "";
        QTest::newRow("no shared keyword") << "I hate mondays" << "" << "";
    }

    void advice()
    {
        QFETCH(QString, input);
        QFETCH(QString, tipsOf);
        QFETCH(QString, similar);
        const ProblemTips::Advice a = ProblemTips::advice(input);
        // An empty column stands for the generic case, where no entry may be named. The return
        // keeps these rows away from the catalogue lookup.
        if (tipsOf.isEmpty()) {
            QCOMPARE(a.tips, ProblemTips::generic());
            QVERIFY(a.isGeneric);
            QVERIFY(!a.similarText);
            return;
        }
        // The :: is needed, since the fetched column hides the function of the same name.
        QCOMPARE(a.tips, ::tipsOf(tipsOf));
        QVERIFY(!a.isGeneric);
        if (similar.isEmpty())
            QVERIFY(!a.similarText);
        else
            QCOMPARE(a.similarText, std::optional<QString>(similar));
    }

    void genericTips()
    {
        QCOMPARE(ProblemTips::generic(), (QStringList{
            "Make it tiny: what's the 5-minute version you can do today?",
            "Pick a fixed time and place to work on it.",
            "Remove what triggers it (your phone, snacks, certain people or places).",
            "Tell someone you trust, so they can check on you.",
            "Track it for 7 days so you can see if it's getting better."}));
    }

    // --- worked messages ---

    void workedTexts()
    {
        const QStringList &all = WorkedMessages::all();
        QCOMPARE(all.size(), 100);
        QCOMPARE(QSet<QString>(all.cbegin(), all.cend()).size(), 100);
        // Indexed by line count from 1 to 3; slot 0 stays unused.
        int lines[4] = {};
        for (const QString &t : all) {
            QVERIFY(!t.startsWith(QLatin1Char('\n')) && !t.endsWith(QLatin1Char('\n')));
            QVERIFY(!t.contains(QLatin1String("\n\n")));
            for (QChar ch : t)
                QVERIFY2(ch.unicode() < 128, qPrintable(t));
            const int n = int(t.count(QLatin1Char('\n'))) + 1;
            // Also guards the array: a text of four lines fails and returns before it could write
            // past lines[3].
            QVERIFY(n >= 1 && n <= 3);
            ++lines[n];
        }
        QCOMPARE(lines[1], 1);
        QCOMPARE(lines[2], 76);
        QCOMPARE(lines[3], 23);
        QCOMPARE(all.first(), QStringLiteral("You've worked the problem.\nGood job, man.\nTomorrow again, man."));
        // Positions matter because the bag stores indexes: moving a text would change what an
        // already saved bag hands out. Index 77 holds the single one-line text.
        QCOMPARE(all.at(7), QStringLiteral("Today you won, man.\nTomorrow you do it again.\nThat's the whole secret."));
        QCOMPARE(all.at(77), QStringLiteral("You're becoming the man you wanted to be, soldier."));
        QCOMPARE(all.last(), QStringLiteral("You worked the problem.\nYou're a warrior.\nTomorrow again."));
    }

    void bagHandsOutEveryTextOncePerCycle()
    {
        QCOMPARE(storedBag(), QList<qint64>{-999});  // absent before the first call
        QSet<QString> seen;
        for (int i = 0; i < 100; ++i) {
            seen.insert(WorkedMessages::next());
            // One index leaves at each call and the rest is saved at once: 99 after the first
            // call, 50 when i is 49, 0 after the last.
            QCOMPARE(storedBag().size(), 99 - i);
            if (i == 49) {
                // The bag survives a restart: the file, opened anew mid-cycle, holds it.
                const QString key = QLatin1String(WorkedMessages::bagKey);
                // A second store object on the same path reads the file itself, so equality shows
                // the bag was written and not just kept in memory.
                QCOMPARE(SettingsStore(SettingsStore::standard().filePath()).value(key),
                         SettingsStore::standard().value(key));
            }
        }
        QCOMPARE(seen.size(), 100);
        QCOMPARE(storedBag(), QList<qint64>{});  // stored as an empty array, not removed

        // The 101st call starts a new shuffled cycle.
        QVERIFY(WorkedMessages::all().contains(WorkedMessages::next()));
        const QList<qint64> bag = storedBag();
        QCOMPARE(bag.size(), 99);
        QCOMPARE(QSet<qint64>(bag.cbegin(), bag.cend()).size(), 99);
    }

    void nextTakesTheLastElement()
    {
        SettingsStore::standard().setValue(QLatin1String(WorkedMessages::bagKey),
                                           QVariantList{3, 12, 41});
        // 41 is last in the stored list, so it goes out and 3 and 12 remain in order. A valid bag
        // is used as it is, without a new shuffle.
        QCOMPARE(WorkedMessages::next(), WorkedMessages::all().at(41));
        QCOMPARE(storedBag(), (QList<qint64>{3, 12}));
    }

    void outOfRangeElementsAreDroppedForGood()
    {
        SettingsStore::standard().setValue(QLatin1String(WorkedMessages::bagKey),
                                           QVariantList{5, 200, -1, 7});
        // 200 and -1 name no text. 7 is taken from the end, and the saved bag is already just 5,
        // so the bad numbers go on the first call and not when their turn comes.
        QCOMPARE(WorkedMessages::next(), WorkedMessages::all().at(7));
        QCOMPARE(storedBag(), QList<qint64>{5});
        QCOMPARE(WorkedMessages::next(), WorkedMessages::all().at(5));
        QCOMPARE(storedBag(), QList<qint64>{});
    }

    void damagedBagStartsANewCycle_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("text") << QVariant(QStringLiteral("5,7"));
        QTest::newRow("integer") << QVariant(qint64(7));
        // One element of the wrong kind spoils the whole list. Merely dropping it would leave 5
        // and 7, and so one index after the call instead of 99.
        QTest::newRow("array holding a text") << QVariant(QVariantList{5, QStringLiteral("x"), 7});
        QTest::newRow("array holding a fraction") << QVariant(QVariantList{5, 7.5});
        // Whole numbers, but none from 0 to 99, so filtering leaves nothing and the bag counts as
        // used up.
        QTest::newRow("only out of range") << QVariant(QVariantList{100, -3});
        QTest::newRow("map") << QVariant(QVariantMap{{QStringLiteral("a"), 1}});
    }

    void damagedBagStartsANewCycle()
    {
        QFETCH(QVariant, stored);
        // Confirms that the odd value was really accepted; otherwise the test would only show what
        // an absent bag does.
        QVERIFY(SettingsStore::standard().setValue(QLatin1String(WorkedMessages::bagKey), stored));
        QVERIFY(WorkedMessages::all().contains(WorkedMessages::next()));
        QCOMPARE(storedBag().size(), 99);
    }
};

// Content and settings need no window, so a plain core application is enough.
QTEST_GUILESS_MAIN(TstContent)
#include "tst_content.moc"
