/*
 * Chooses one message for each calendar day from a fixed list and remembers the day on which one
 * was last shown. today() works out its entry from the number of days since anchor() and stores
 * nothing. isDueToday() and markShown() share a single settings value, the key of the last day
 * shown, and both form it with todayKey(). Showing a message does not mark it: the caller has to
 * call markShown(), or the message stays due all day.
 */
#include "goals/DailyMessages.h"

#include "platform/settings/Settings.h"
#include "platform/time/Calendar.h"
#include "platform/time/Clock.h"

#include <QDate>
#include <array>

namespace goals::DailyMessages {

namespace {

// The position of an entry decides its day, so inserting, removing or moving one changes which
// message later days show. The size is also the length of the cycle and has to match the number of
// entries: too many do not compile, and too few leave null pointers that turn into empty messages.
// Adjacent literals are joined by the compiler, so only a comma ends a message; without it two
// messages run into one.
const std::array<const char *, 60> kMessages = {
    "Hey bro," "\n"
    "I know it was hard," "\n"
    "but you showed up today." "\n"
    "That's something most people can't do." "\n"
    "That means something. Keep going, man." "\n"
    "I believe in you. God believes in you.",
    "Zezid or arizi." "\n"
    "Nobody builds a house in one day." "\n"
    "Today you just lay one brick." "\n"
    "Lay it well.",
    "You don't have to feel ready." "\n"
    "You just have to start." "\n"
    "Ready shows up after you move.",
    "Hey," "\n"
    "yesterday doesn't decide today." "\n"
    "You do." "\n"
    "Make this one count.",
    "Discipline is choosing what you want most" "\n"
    "over what you want right now.",
    "The phone will still be there in an hour." "\n"
    "Do the work first.",
    "Small wins every day" "\n"
    "turn into big wins every year." "\n"
    "Stack them, man.",
    "You're not behind." "\n"
    "You're on your own road." "\n"
    "Just keep walking it.",
    "Bro," "\n"
    "the version of you one year from now" "\n"
    "is built by what you do today." "\n"
    "Make him proud.",
    "Hard days build strong people." "\n"
    "Today is building you.",
    "Nobody is coming to do it for you." "\n"
    "That's good news." "\n"
    "It means it's in your hands.",
    "God didn't give you this day by accident." "\n"
    "Use it well.",
    "It's okay to be tired." "\n"
    "It's not okay to give up on yourself." "\n"
    "Rest, then get back up.",
    "Progress, not perfect." "\n"
    "A little better than yesterday is enough.",
    "Hey man," "\n"
    "you've survived every bad day so far." "\n"
    "You'll get through this one too.",
    "Only race the guy you were yesterday." "\n"
    "Beat him today.",
    "You don't need more motivation." "\n"
    "You need a plan and a start time." "\n"
    "Write them down and go.",
    "Every time you choose the hard thing," "\n"
    "you get a little harder to break.",
    "Your future is built in the boring moments" "\n"
    "that nobody claps for." "\n"
    "Do them anyway.",
    "Hey bro," "\n"
    "I'm proud of you for even trying." "\n"
    "Most people never start.",
    "Be patient with yourself." "\n"
    "Real change is slow." "\n"
    "Slow is still moving.",
    "Fall down seven times." "\n"
    "Get up eight.",
    "You are more than your mistakes." "\n"
    "Learn from them, then let them go.",
    "Do it tired." "\n"
    "Do it scared." "\n"
    "Just don't skip it.",
    "Today:" "\n"
    "one problem, one step." "\n"
    "That's all it takes.",
    "Discipline hurts a little now." "\n"
    "Regret hurts a lot later." "\n"
    "Pick the small pain.",
    "You're building something real." "\n"
    "It doesn't look like much yet." "\n"
    "Keep building.",
    "Hey," "\n"
    "your worth isn't your grades," "\n"
    "your followers or your looks." "\n"
    "You matter just as you are.",
    "Show up for yourself" "\n"
    "the way you'd show up for a friend." "\n"
    "You deserve it too.",
    "Start where you are." "\n"
    "Use what you have." "\n"
    "Do what you can.",
    "One day, or day one." "\n"
    "You decide.",
    "Hey bro," "\n"
    "you don't have to fix your whole life today." "\n"
    "Just fix one thing." "\n"
    "Tomorrow, fix the next.",
    "Strong mind." "\n"
    "Strong body." "\n"
    "Strong heart.",
    "Keep the promise you made to yourself." "\n"
    "It's the one that matters most.",
    "God's got your back." "\n"
    "Now go do your part.",
    "Every expert was once a beginner" "\n"
    "who didn't quit.",
    "When you want to quit," "\n"
    "remember why you started.",
    "The best time to start was yesterday." "\n"
    "The next best time is now." "\n"
    "Go.",
    "You're allowed to be a work in progress" "\n"
    "and proud of it at the same time.",
    "Hey," "\n"
    "it's not about being the best." "\n"
    "It's about not giving up.",
    "Your habits are voting" "\n"
    "for the person you'll become." "\n"
    "Make today a good vote.",
    "Bro," "\n"
    "rest if you must." "\n"
    "But don't you quit.",
    "Big dreams." "\n"
    "Small steps." "\n"
    "Every single day.",
    "The ones who make it" "\n"
    "aren't always the most talented." "\n"
    "They're the ones who kept going.",
    "You have a purpose." "\n"
    "Even on the days you can't see it.",
    "Doubt kills more dreams" "\n"
    "than failure ever will.",
    "Hey man," "\n"
    "be proud of how far you've come" "\n"
    "and hungry for how far you can go.",
    "What you do today" "\n"
    "is who you'll be tomorrow." "\n"
    "Choose well.",
    "Nobody sees the work." "\n"
    "Everybody sees the results." "\n"
    "Keep working in silence.",
    "Feelings change." "\n"
    "Your commitment doesn't have to.",
    "You're one decision away" "\n"
    "from a different life.",
    "Hey bro," "\n"
    "even a slow step forward" "\n"
    "is still a step forward.",
    "Stay humble." "\n"
    "Work hard." "\n"
    "Be kind.",
    "Your phone can wait." "\n"
    "Your goals can't.",
    "Believe you can," "\n"
    "and you're halfway there.",
    "The struggle you're in today" "\n"
    "is building the strength" "\n"
    "you'll need tomorrow.",
    "Don't count the days." "\n"
    "Make the days count.",
    "Hey," "\n"
    "you're doing better than you think." "\n"
    "Give yourself some credit today.",
    "Pray like it depends on God." "\n"
    "Work like it depends on you.",
    "Tomorrow's you says thank you" "\n"
    "for what you do today.",
};

// The rotation starts on this calendar day with entry 0.
QDate anchor()
{
    // Moving this date shifts the whole rotation. With an anchor one day later, each day shows the
    // message that the day before it had.
    return QDate(2026, 1, 1);
}

// The result may be an invalid date, so todayKey() and today() each check for that before they use
// it.
QDate todayDate()
{
    return platform::Calendar::dayOf(platform::Clock::now());
}

QString todayKey()
{
    // An invalid date gives "0-0-0". The dashes keep unpadded keys apart: 11 January is
    // "2026-1-11" and 1 November is "2026-11-1". The key is stored, so after a change of its
    // format the old value no longer matches and the message is due once more.
    const QDate d = todayDate();
    // Deliberately unpadded ("2026-3-7"); never compared with the padded goal-period keys.
    return QString::number(d.isValid() ? d.year() : 0) + QLatin1Char('-')
        + QString::number(d.isValid() ? d.month() : 0) + QLatin1Char('-')
        + QString::number(d.isValid() ? d.day() : 0);
}

}  // namespace

const QStringList &all()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference. C++ makes sure that only one thread runs the initialiser. Order and length must
    // stay those of kMessages, because today() takes its index from the size of that array and
    // reads this list.
    static const QStringList messages = [] {
        QStringList list;
        list.reserve(int(kMessages.size()));
        for (const char *m : kMessages)
            list.append(QString::fromUtf8(m));
        return list;
    }();
    return messages;
}

QString today()
{
    // Counted in calendar days rather than elapsed 24-hour spans, so one calendar day
    // always shows one message, also before the anchor and across clock changes.
    const QDate day = todayDate();
    // Positive after the anchor, negative before it. An invalid day counts as 0 and shows the
    // first message.
    const qint64 d = day.isValid() ? anchor().daysTo(day) : 0;
    // Cast to a signed type because with the unsigned size() a negative d would be converted to a
    // huge number before the division.
    const qint64 n = qint64(kMessages.size());
    // In C++ the remainder keeps the sign of d, so n is added and the remainder taken again to get
    // an index from 0 to n - 1. With n = 60, 2 March 2026 has d = 60 and starts again at entry 0.
    // 31 December 2025 has d = -1: the remainder is -1, plus 60 is 59, the last entry.
    return all().at(((d % n) + n) % n);
}

bool isDueToday()
{
    // Without a stored key the message is due, as on a first start. The keys are only tested for
    // being equal, not for which is later, so setting the clock back to an earlier day makes the
    // message due again.
    const auto shown = platform::SettingsStore::standard().stringValue(QLatin1String(lastShownKey));
    return !shown || *shown != todayKey();
}

// Replaces the key of the day before, so just one day is remembered, and a second call on the same
// day changes nothing. The key is formed at the moment of the call: call this when the message is
// shown, since after midnight it would mark the new day.
void markShown()
{
    // A failed write only means the message may show once more today.
    platform::SettingsStore::standard().setValue(QLatin1String(lastShownKey), todayKey());
}

}  // namespace goals::DailyMessages
