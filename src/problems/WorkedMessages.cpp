/*
 * Picks encouragement texts by index from a fixed table. next() loads the stored bag of indexes,
 * fills and shuffles a new one if nothing usable is left, takes one index off the end and stores
 * the remainder before it returns the text. The bag is read from the settings on each call and not
 * kept in memory, so the stored list is the only state that links one call to the next. all()
 * turns the table into strings in the same order, which is what lets an index from the bag select
 * its text.
 */
#include "problems/WorkedMessages.h"

#include "platform/settings/Settings.h"

#include <QRandomGenerator>
#include <QVariantList>
#include <algorithm>
#include <array>
#include <numeric>

namespace problems::WorkedMessages {

namespace {

// Adjacent literals join into one text and a comma ends it, so a comma lost between two entries
// would merge them. The array size is fixed: one entry too many does not compile, while one too
// few leaves a null pointer at the end that would be handed out as an empty text. A stored bag
// refers to texts by position, so moving an entry changes what the indexes already stored stand
// for. When the number of texts changes, the size here has to change too; the refill and the range
// check follow from it.
const std::array<const char *, 100> kTexts = {
    "You've worked the problem." "\n"
    "Good job, man." "\n"
    "Tomorrow again, man.",
    "Problem worked." "\n"
    "Good job, soldier." "\n"
    "Same time tomorrow.",
    "That's how a warrior does it." "\n"
    "Problem worked." "\n"
    "Tomorrow we go again.",
    "Another brick in the wall, man." "\n"
    "Good job." "\n"
    "Tomorrow again.",
    "You did what you said you'd do." "\n"
    "That's respect, soldier." "\n"
    "Tomorrow again.",
    "Problem worked." "\n"
    "Most people talk. You did it." "\n"
    "Proud of you, man.",
    "Good job, warrior." "\n"
    "Rest up." "\n"
    "Tomorrow we build again.",
    "Today you won, man." "\n"
    "Tomorrow you do it again." "\n"
    "That's the whole secret.",
    "You showed up and put in the work." "\n"
    "Good job, soldier.",
    "Zezid or arizi, man." "\n"
    "Today's brick is laid." "\n"
    "Tomorrow again.",
    "That's discipline, warrior." "\n"
    "Not motivation. Discipline." "\n"
    "Tomorrow again.",
    "Mission done for today, soldier." "\n"
    "Report back tomorrow.",
    "You chose the hard thing." "\n"
    "That's why you'll win, man.",
    "Good job, man." "\n"
    "Your future self just said thank you.",
    "Problem worked." "\n"
    "The old you would have skipped it." "\n"
    "The new you didn't.",
    "Respect, warrior." "\n"
    "One day closer to who you want to be.",
    "That's a W, man." "\n"
    "Stack another one tomorrow.",
    "You kept your promise to yourself." "\n"
    "That's huge, soldier.",
    "Good work today, man." "\n"
    "Enjoy your free time. You earned it.",
    "Warrior mode: done for today." "\n"
    "Tomorrow again.",
    "Small win? No." "\n"
    "Every win counts, man." "\n"
    "Good job.",
    "Proof accepted." "\n"
    "You're the real deal, soldier.",
    "Today you beat the excuses." "\n"
    "Tomorrow you beat them again, man.",
    "You did it even when you didn't feel like it." "\n"
    "That's a warrior.",
    "Good job, king." "\n"
    "Tomorrow again.",
    "Another day, another brick." "\n"
    "Keep stacking, man.",
    "You worked the problem." "\n"
    "The problem didn't work you." "\n"
    "Good job, soldier.",
    "Strong today, man." "\n"
    "Stronger tomorrow.",
    "Proud of you, bro." "\n"
    "Seriously." "\n"
    "Tomorrow again.",
    "This is how champions are built." "\n"
    "One day at a time, warrior.",
    "Work done." "\n"
    "Apps earned." "\n"
    "Tomorrow again, man.",
    "You're building something real, soldier." "\n"
    "Keep going.",
    "Good job, man." "\n"
    "God sees the work you put in." "\n"
    "Tomorrow again.",
    "No shortcuts today." "\n"
    "Just real work." "\n"
    "Respect, warrior.",
    "One more problem worked." "\n"
    "One less thing holding you back, man.",
    "You moved forward today." "\n"
    "That's all that matters, soldier.",
    "Look at you, man." "\n"
    "Doing the work while others scroll.",
    "Good job, warrior." "\n"
    "Legends are made on days like this.",
    "Problem worked." "\n"
    "You're not who you were last month, man.",
    "That's the spirit, soldier." "\n"
    "Tomorrow, same energy.",
    "You earned this break, man." "\n"
    "Tomorrow we go again.",
    "Hard work pays." "\n"
    "Today it paid, warrior.",
    "You did the thing." "\n"
    "Good job, man." "\n"
    "Tomorrow again, man.",
    "Discipline today, freedom tomorrow." "\n"
    "Good job, soldier.",
    "You're getting stronger every day, man." "\n"
    "Keep showing up.",
    "Warrior, you did it again." "\n"
    "Nobody can take that from you.",
    "Proof is proof." "\n"
    "You did the work, man." "\n"
    "Respect.",
    "Day by day." "\n"
    "Zezid or arizi." "\n"
    "Good job, soldier.",
    "That's how you steadfell, man." "\n"
    "Tomorrow again.",
    "You didn't wait for tomorrow." "\n"
    "You did it today, warrior.",
    "Good job, man." "\n"
    "Keep this streak alive.",
    "Soldier, mission complete." "\n"
    "Get some rest.",
    "You're proving it to yourself, man." "\n"
    "That's the best proof there is.",
    "Every day you do this," "\n"
    "you get harder to stop, warrior.",
    "Nice work, brother." "\n"
    "Tomorrow again.",
    "You beat the lazy voice today, man." "\n"
    "Beat it again tomorrow.",
    "Problem worked." "\n"
    "Head up, chest out, soldier.",
    "One more step up the mountain, man." "\n"
    "Keep climbing.",
    "Good job, warrior." "\n"
    "You make it look easy. It's not.",
    "You chose growth over comfort today, man." "\n"
    "Respect.",
    "Done and proven." "\n"
    "Good job, soldier." "\n"
    "Tomorrow again.",
    "Your hard work is adding up, man." "\n"
    "You'll see it soon.",
    "Champion move, warrior." "\n"
    "Same time tomorrow.",
    "You did your part today, man." "\n"
    "Now rest. Tomorrow again.",
    "Good job, soldier." "\n"
    "The grind never lies.",
    "Today counts, man." "\n"
    "And you made it count.",
    "Warrior, that's another victory." "\n"
    "Stack them up.",
    "You're the type who finishes, man." "\n"
    "Good job.",
    "Problem worked." "\n"
    "Your future is looking brighter, soldier.",
    "One problem at a time." "\n"
    "That's how you win, man.",
    "Good job, legend." "\n"
    "Tomorrow again.",
    "Most people quit." "\n"
    "You didn't, warrior.",
    "You put in the reps, man." "\n"
    "Results are coming.",
    "That's what real ones do, soldier." "\n"
    "Good job.",
    "You worked it, man." "\n"
    "Now go enjoy your day.",
    "Every brick matters." "\n"
    "Today's brick is yours, warrior.",
    "Good job, man." "\n"
    "Don't stop now. Tomorrow again.",
    "You're becoming the man you wanted to be, soldier.",
    "Respect, man." "\n"
    "You did what you had to do.",
    "Win the day." "\n"
    "You just did, warrior." "\n"
    "Tomorrow again.",
    "Good job, man." "\n"
    "Keep the fire burning.",
    "That took guts, soldier." "\n"
    "Proud of you.",
    "You're on a mission, man." "\n"
    "And today you delivered.",
    "Warrior, you showed up." "\n"
    "That's half the battle won.",
    "Good job, bro." "\n"
    "Today's work is tomorrow's win.",
    "Problem worked, soldier." "\n"
    "On to the next one tomorrow.",
    "You don't just talk about change, man." "\n"
    "You do it.",
    "Another day of work in the bank, warrior." "\n"
    "Keep investing in you.",
    "Good job, man." "\n"
    "That's a habit in the making.",
    "You stayed locked in today, soldier." "\n"
    "Respect.",
    "Tough day? You still did it, man." "\n"
    "That's real strength.",
    "Good job, warrior." "\n"
    "Your future thanks you.",
    "Proof accepted, man." "\n"
    "You're the one building this.",
    "You're stronger than your excuses, soldier." "\n"
    "You proved it today.",
    "Good job, man." "\n"
    "God gave you today and you used it.",
    "One more brick laid, warrior." "\n"
    "The wall is getting tall.",
    "That's how it's done, man." "\n"
    "Tomorrow again, man.",
    "Keep going, soldier." "\n"
    "You're closer than you think.",
    "Good job today, man." "\n"
    "Rest well. Rise ready.",
    "You worked the problem." "\n"
    "You're a warrior." "\n"
    "Tomorrow again.",
};

// Any element that is not an integer spoils the whole bag (read as empty); a double or a
// text is foreign content, not an index.
bool isInteger(const QVariant &v)
{
    // The type is examined because toLongLong alone would also convert a bool, a double or a
    // numeric text. The signed and unsigned types of both widths are accepted; next() itself
    // stores LongLong elements.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// Reads the bag back and returns only indexes that fit the table, in their stored order. An empty
// result covers a finished cycle as well as unusable content, and next() answers both with a
// refill.
QList<qint64> storedBag()
{
    QList<qint64> bag;
    const QVariant raw = platform::SettingsStore::standard().value(QLatin1String(bagKey));
    // Anything but a list, an invalid variant included, counts as an empty bag.
    if (raw.typeId() != QMetaType::QVariantList)
        return bag;
    const QVariantList list = raw.toList();
    for (const QVariant &v : list) {
        // The indexes gathered so far are dropped as well: 3, "x", 42 yields an empty bag, not 3
        // and 42.
        if (!isInteger(v))
            return {};
        const qint64 index = v.toLongLong();
        // An out-of-range integer costs only itself: 3, 100, -1, 42 becomes 3, 42, and 42 is the
        // next index taken. This check is what keeps the lookup at the end of next() inside the
        // list, for instance after the table has become shorter.
        if (index >= 0 && index < qint64(kTexts.size()))
            bag.append(index);
    }
    return bag;
}

}  // namespace

const QStringList &all()
{
    // The list is built on the first call and kept until the program ends, so the returned
    // reference stays valid and later calls convert nothing. Initialisation of a local static runs
    // once even if several threads arrive together.
    static const QStringList texts = [] {
        QStringList list;
        list.reserve(int(kTexts.size()));
        for (const char *t : kTexts)
            list.append(QString::fromUtf8(t));
        return list;
    }();
    return texts;
}

QString next()
{
    // An emptied bag is stored as an empty list, so the refill happens on the call after the last
    // text was handed out, not on the call that hands it out.
    QList<qint64> bag = storedBag();
    if (bag.isEmpty()) {
        // Filling with 0 to 99 before shuffling puts each index into the new bag exactly once; the
        // shuffle changes only their order.
        bag.resize(qsizetype(kTexts.size()));
        std::iota(bag.begin(), bag.end(), qint64(0));
        std::shuffle(bag.begin(), bag.end(), *QRandomGenerator::system());
    }
    // The bag cannot be empty here, which takeLast() requires. Taking from the end shifts no other
    // element: a fresh bag ending in 7, 42 gives 42, leaves 99 indexes, and the following call
    // gives 7.
    const qint64 index = bag.takeLast();

    // The remainder is stored as a QVariantList of integers because storedBag() accepts no other
    // shape; a differently typed list would read as empty and start a new cycle on every call.
    QVariantList rest;
    rest.reserve(bag.size());
    for (qint64 i : bag)
        rest.append(i);
    // A failed write only means the next call may repeat a text; nothing to tell the user.
    platform::SettingsStore::standard().setValue(QLatin1String(bagKey), rest);

    // The index comes either from the range check in storedBag() or from the refill, so it lies
    // within the list.
    return all().at(index);
}

}  // namespace problems::WorkedMessages
