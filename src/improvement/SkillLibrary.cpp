/*
 * Keeps the text of the built-in skills in two constant tables and turns each one, on first
 * request, into a list that stays in memory until the program ends. The conversion copies rows one
 * for one and adds the track, which the tables themselves don't carry. Tracks and levels translate
 * to raw texts, display titles and colours, and the reverse lookups run the same translations over
 * the ordered case lists, so a raw text is spelled in one place. Searching by id walks the cached
 * lists, which is why callers can hold plain pointers to skills.
 */
#include "improvement/SkillLibrary.h"

#include "kit/Theme.h"

namespace improvement {

using namespace Qt::StringLiterals;

namespace {

// One lesson as written in the tables below. Rows are filled by position, and id, title, why and
// action are all QString, so two swapped texts still compile and just show up in the wrong place.
struct Row {
    // Done marks are stored under this text, so renaming an existing id leaves its old mark
    // matching nothing. It must differ from the ids in both tables, because find() stops at the
    // first hit.
    QString id;
    SkillLevel level;
    QString title;
    QString why;
    // A fourth text would not compile, but a missing one becomes an empty QString that build()
    // still copies as a blank step.
    QString steps[3];
    QString action;
};

using L = SkillLevel;

// Within a level, rows are shown in the order they stand here, since nothing sorts them later. The
// level field, not the position, decides which level a row is listed under. The hub takes its
// total from the list size, so a nineteenth row turns "3/18" into "3/19" by itself.
const Row socialRows[] = {
    {u"s-eye"_s, L::Basic, u"Eye contact"_s,
     u"Eye contact shows you're confident and actually listening."_s,
     {u"Look at one eye or between the eyes."_s,
      u"Hold it 3–5 seconds, look away naturally, then come back."_s,
      u"Keep more eye contact while listening than while talking."_s},
     u"Hold eye contact with 3 people today while they talk to you."_s},
    {u"s-hi"_s, L::Basic, u"Smile and say hi"_s,
     u"A smile and a quick hi make people feel welcome and open the door to a talk."_s,
     {u"Look at the person first, then smile."_s,
      u"Say hi, with their name if you know it."_s,
      u"Keep it short. You don't have to say more."_s},
     u"Smile and say hi to 3 people you don't usually greet today."_s},
    {u"s-smalltalk"_s, L::Basic, u"Start small talk"_s,
     u"Small talk is how every bigger conversation starts."_s,
     {u"Comment on something you both see or share."_s,
      u"Ask an open question that can't be answered with yes or no."_s,
      u"Share a little about yourself too."_s},
     u"Start a short chat with someone you don't know well this week."_s},
    {u"s-listen"_s, L::Basic, u"Listen to understand"_s,
     u"People like you more when they feel really heard."_s,
     {u"Put your phone away and face the person."_s,
      u"Let them finish before you answer."_s,
      u"Say back in your own words what you heard."_s},
     u"Ask 2 follow-up questions in a conversation today."_s},
    {u"s-voice"_s, L::Basic, u"Posture and voice"_s,
     u"How you stand and speak shows confidence before you say much."_s,
     {u"Stand tall with your shoulders back and relaxed."_s,
      u"Speak a little slower and louder than feels normal."_s,
      u"Finish your sentences instead of trailing off."_s},
     u"Check your posture 3 times today and speak up once in class."_s},
    {u"s-names"_s, L::Basic, u"Remember names"_s,
     u"Using someone's name shows you care, and people remember you for it."_s,
     {u"Repeat the name as soon as you hear it."_s,
      u"Link the name to something about the person."_s,
      u"Use it once more before you say goodbye."_s},
     u"Learn and use the names of 2 new people this week."_s},
    {u"s-flow"_s, L::Medium, u"Keep a conversation going"_s,
     u"A good conversation is a back-and-forth, not an interview."_s,
     {u"Ask open questions: how, what, why."_s,
      u"Pick up a detail they mention and ask more about it."_s,
      u"Share a short story or opinion of your own, then hand it back."_s},
     u"Keep one conversation going for 5 minutes today."_s},
    {u"s-compliment"_s, L::Medium, u"Give real compliments"_s,
     u"A real compliment makes someone's day and shows you notice them."_s,
     {u"Notice something specific, not just looks."_s,
      u"Say it simply and mean it."_s,
      u"Don't expect anything back. Just let it land."_s},
     u"Give 2 honest, specific compliments today."_s},
    {u"s-speakup"_s, L::Medium, u"Speak up in a group"_s,
     u"Your ideas only count if people hear them."_s,
     {u"Prepare one thing you want to say."_s,
      u"Jump in early, before the nerves build up."_s,
      u"Speak clearly to the whole group, not just one person."_s},
     u"Say at least one thing in a group conversation or in class today."_s},
    {u"s-call"_s, L::Medium, u"Make a phone call"_s,
     u"A call gets things done faster than texting, and it gets easier every time."_s,
     {u"Write down the 2 or 3 points you need to say."_s,
      u"Start with who you are and why you're calling."_s,
      u"End by repeating what you agreed."_s},
     u"Make one phone call this week that you'd normally text or avoid."_s},
    {u"s-join"_s, L::Medium, u"Join a group conversation"_s,
     u"Joining in is how you stop standing on the outside."_s,
     {u"Stand near the group and listen for a moment."_s,
      u"Nod and react so they see you're part of it."_s,
      u"Add something that fits the topic, then keep listening."_s},
     u"Join 1 group conversation this week that's already going."_s},
    {u"s-no"_s, L::Medium, u"Say no politely"_s,
     u"Saying no protects your time and earns you respect."_s,
     {u"Keep it short and friendly: thanks, but no."_s,
      u"Skip the long excuse. You don't owe one."_s,
      u"Offer something else only if you really mean it."_s},
     u"Say no to one thing this week that you don't want to do."_s},
    {u"s-disagree"_s, L::Hard, u"Disagree without fighting"_s,
     u"You can keep your own opinion and still keep the friendship."_s,
     {u"Start with what you agree with."_s,
      u"Talk about the idea, not the person."_s,
      u"Stay calm and ask questions to understand their side."_s},
     u"Share a different opinion calmly in one conversation this week."_s},
    {u"s-speech"_s, L::Hard, u"Speak in front of people"_s,
     u"Speaking in front of people opens doors at school, at work and everywhere else."_s,
     {u"Know your first sentence by heart."_s,
      u"Practice out loud at least 3 times."_s,
      u"Breathe slowly, look at a few friendly faces and take your time."_s},
     u"Practice a 1-minute talk out loud 3 times this week, then give it to a friend."_s},
    {u"s-difficult"_s, L::Hard, u"Have a difficult conversation"_s,
     u"Problems you talk about get smaller; problems you avoid get bigger."_s,
     {u"Pick a calm moment and a private place."_s,
      u"Say how you feel with \"I\" sentences, without blaming."_s,
      u"Listen to their side and look for a solution together."_s},
     u"Start one conversation this week that you've been putting off."_s},
    {u"s-friends"_s, L::Hard, u"Make friends in a new group"_s,
     u"Friendships grow from showing up again and again and being open."_s,
     {u"Go to the same club, team or class every week."_s,
      u"Ask people about themselves and remember what they say."_s,
      u"Suggest doing something together, even something small."_s},
     u"Invite 1 person from a group to do something with you this week."_s},
    {u"s-story"_s, L::Hard, u"Tell a good story"_s,
     u"A good story makes people listen and remember you."_s,
     {u"Start at the moment it got interesting."_s,
      u"Keep it short and leave out the side details."_s,
      u"End with the twist, the punchline or what you learned."_s},
     u"Tell one short story to friends or family today."_s},
    {u"s-lead"_s, L::Hard, u"Take the lead"_s,
     u"Someone has to decide, and people are often glad when you do."_s,
     {u"Make a clear suggestion instead of asking what everyone wants."_s,
      u"Give people a simple choice between two options."_s,
      u"Own the plan and follow through on it."_s},
     u"Make the plan for one group activity this week."_s},
};

// The "d-" prefix keeps these ids apart from the social ones, so find() can search both tables
// without being told the track. The emergency number 112 is plain text in the rows d-help and
// d-choke; changing it for another region means editing both.
const Row defenseRows[] = {
    {u"d-aware"_s, L::Basic, u"Awareness"_s,
     u"Most danger is avoided by noticing it early. This is the most important skill."_s,
     {u"In unknown places, keep your phone down and your eyes up."_s,
      u"Notice the exits and the people around you."_s,
      u"Trust your gut. If something feels off, leave."_s},
     u"Next time you're out, find 2 exits wherever you are."_s},
    {u"d-avoid"_s, L::Basic, u"Avoid and leave"_s,
     u"The fight you never have is the one you always win."_s,
     {u"Keep your distance from people who are looking for trouble."_s,
      u"Don't react to insults. Walking away is strong, not weak."_s,
      u"Go to a busy, well-lit place with other people around."_s},
     u"Plan your way home and find the busy, well-lit places along it."_s},
    {u"d-talk"_s, L::Basic, u"Talk it down"_s,
     u"Calm words can stop a situation before it turns physical."_s,
     {u"Keep your voice low and slow and your hands open in front of you."_s,
      u"Don't insult or challenge. Say something like: I don't want any trouble."_s,
      u"Keep your distance and look for your way out while you talk."_s},
     u"Say one calm, firm sentence out loud until it comes easily."_s},
    {u"d-stance"_s, L::Basic, u"Safe stance"_s,
     u"A good stance keeps you balanced and ready without looking like a threat."_s,
     {u"Stand with one foot a step behind the other, knees slightly bent."_s,
      u"Raise your open hands in front of your chest, palms out."_s,
      u"Keep your chin down and keep your distance."_s},
     u"Step into the stance slowly 10 times in front of a mirror."_s},
    {u"d-help"_s, L::Basic, u"Get help"_s,
     u"Other people are your strongest protection, so make them notice."_s,
     {u"Shout loud and clear: Stop! Help!"_s,
      u"Point at one person and ask them to call 112."_s,
      u"Run to a shop, a crowd or anywhere with people."_s},
     u"Make sure you know how to call 112 fast (also Emergency SOS on your iPhone)."_s},
    {u"d-wrist"_s, L::Medium, u"Wrist grab escape"_s,
     u"A grip on your wrist is weakest at the thumb, so you can pull free there."_s,
     {u"Stay calm and turn your wrist towards their thumb."_s,
      u"Pull your arm out sharply through the gap, using your whole body."_s,
      u"Step back at once and leave."_s},
     u"Practice slowly with a friend, 10 times on each side."_s},
    {u"d-palm"_s, L::Medium, u"Palm strike"_s,
     u"When you can't get away, a palm strike buys you a moment to escape."_s,
     {u"Use it only when you're attacked and can't leave."_s,
      u"Strike with the heel of your open hand, fingers bent back."_s,
      u"Push from your legs and hips, then step away and run."_s},
     u"Practice the movement slowly on a pad held by a partner, or learn it in a class."_s},
    {u"d-space"_s, L::Medium, u"Create space"_s,
     u"Distance is safety: the further away someone is, the less they can grab or hit."_s,
     {u"Step back at an angle, not straight back."_s,
      u"Keep your open hands up between you and them."_s,
      u"Use the space to reach an exit or other people."_s},
     u"Practice stepping back and to the side with a friend, 10 times."_s},
    {u"d-collar"_s, L::Medium, u"Shirt or collar grab"_s,
     u"A grab at your shirt is often how it starts, and getting free early lets you leave."_s,
     {u"Trap their hand against your chest with both hands."_s,
      u"Step back and turn your body to break the grip."_s,
      u"Get free and move away fast, towards other people."_s},
     u"Practice slowly with a partner, 5 times on each side."_s},
    {u"d-fall"_s, L::Medium, u"Fall safely (breakfall)"_s,
     u"Knowing how to fall protects your head and lets you get up quickly."_s,
     {u"Tuck your chin to your chest so your head stays off the ground."_s,
      u"Round your back and roll instead of landing flat."_s,
      u"Slap the ground with your arms to spread the impact."_s},
     u"Practice falling backwards from sitting on a soft mat. A judo class teaches it best."_s},
    {u"d-hugfront"_s, L::Hard, u"Bear hug from the front"_s,
     u"In a bear hug you need to make space before you can get out."_s,
     {u"Drop your weight and widen your stance so you're hard to lift."_s,
      u"Push their hips away with your hands to make space."_s,
      u"Turn out of the hold, get free and run to other people."_s},
     u"Practice slowly and gently with a friend, 5 times."_s},
    {u"d-hugback"_s, L::Hard, u"Grab from behind"_s,
     u"A grab from behind is scary, but dropping low and turning gives you a way out."_s,
     {u"Drop your weight at once so you can't be lifted, and shout for help."_s,
      u"Grab their arms and pull down to loosen the hold."_s,
      u"Turn into the gap, get free and run to other people."_s},
     u"Practice slowly and gently with a friend, 5 times."_s},
    {u"d-choke"_s, L::Hard, u"Front choke"_s,
     u"A choke is dangerous, so you must break it in the first seconds."_s,
     {u"Tuck your chin and raise your shoulders to protect your throat."_s,
      u"Bring both arms up between theirs and turn sharply to break the grip."_s,
      u"Get away at once and call 112."_s},
     u"Learn this one with a coach or in a class. Never put real pressure on a friend's neck."_s},
    {u"d-getup"_s, L::Hard, u"Get up safely"_s,
     u"If you end up on the ground, getting up safely is the first step to getting away."_s,
     {u"Sit up on one hand and keep the other hand up to protect your face."_s,
      u"Lift your hips and swing one leg back under you."_s,
      u"Stand up facing them, step back and leave."_s},
     u"Practice it slowly on a soft mat with a partner watching, 10 times. A self-defense class teaches it well."_s},
    {u"d-ground"_s, L::Hard, u"Escape from the ground"_s,
     u"If someone is on top of you, the bridge-and-roll gets them off."_s,
     {u"Trap their arm and the foot on the same side."_s,
      u"Push your hips up hard (bridge) towards that side."_s,
      u"Roll them over, get up and leave."_s},
     u"Learn this one with a coach. A self-defense, judo or BJJ class is the best place."_s},
};

// N is deduced from the array itself, 18 for the social table and 15 for defense, so the count
// can't drift from the rows. Copying a QString doesn't duplicate its characters, so the conversion
// stays cheap although the texts are long.
template <std::size_t N>
QList<Skill> build(const Row (&rows)[N], SkillTrack track) {
    QList<Skill> list;
    // One allocation up front instead of growing during the appends. The cast is needed because N
    // is unsigned while QList sizes are signed.
    list.reserve(qsizetype(N));
    // Table order becomes list order. The steps array is spelled out element by element to form
    // the QStringList, which gives each skill three entries.
    for (const Row &r : rows)
        list.append(Skill{r.id, track, r.level, r.title, r.why, {r.steps[0], r.steps[1], r.steps[2]}, r.action});
    return list;
}

}  // namespace

// The local static is built on the first call, once even if several threads arrive together. The
// order matters to find(), which searches the tracks as listed here.
const QList<SkillTrack> &allTracks() {
    static const QList<SkillTrack> tracks{SkillTrack::Social, SkillTrack::Defense};
    return tracks;
}

// The position in this list must equal the enum's integer value: 0 basic, 1 medium, 2 hard.
// SkillTrackModel::setLevel() compares the incoming number with int(m_level) and then uses it as
// an index here, and the picker buttons are built in this order too. Reordering only one of the
// two would make a button select the wrong level.
const QList<SkillLevel> &allLevels() {
    static const QList<SkillLevel> levels{SkillLevel::Basic, SkillLevel::Medium, SkillLevel::Hard};
    return levels;
}

// Whatever isn't Social reads as defense. A third track would need its own branch here, or
// trackFromRaw() could not tell it from defense; title(), color() and skills() make the same
// two-way choice.
QString rawValue(SkillTrack track) {
    return track == SkillTrack::Social ? QStringLiteral("social") : QStringLiteral("defense");
}

QString title(SkillTrack track) {
    return track == SkillTrack::Social ? QStringLiteral("Social skills") : QStringLiteral("Self-defense");
}

QColor color(SkillTrack track) { return kit::Theme::chipColor(track == SkillTrack::Social ? 2 : 7); }

// Compares with rawValue() instead of a second set of texts, so the two directions can't disagree.
// The match is exact and case-sensitive: "defense" misses on Social and matches on the second
// pass, while "Defense" and "defence" match neither.
std::optional<SkillTrack> trackFromRaw(const QString &raw) {
    for (SkillTrack t : allTracks())
        if (raw == rawValue(t))
            return t;
    // The fallback is left to the caller; SkillTrackModel::setTrack() turns this into social.
    return std::nullopt;
}

// There is no default label, so a compiler that warns about unhandled enumerators points here when
// a level is added. Until it gets a case, a new level would read as "hard", and levelFromRaw()
// could not tell the two apart.
QString rawValue(SkillLevel level) {
    switch (level) {
    case SkillLevel::Basic: return QStringLiteral("basic");
    case SkillLevel::Medium: return QStringLiteral("medium");
    // Hard leaves the switch for the return below it, which also gives a result for a value
    // outside the enum.
    case SkillLevel::Hard: break;
    }
    return QStringLiteral("hard");
}

QString title(SkillLevel level) {
    switch (level) {
    case SkillLevel::Basic: return QStringLiteral("Basic");
    case SkillLevel::Medium: return QStringLiteral("Medium");
    case SkillLevel::Hard: break;
    }
    return QStringLiteral("Hard");
}

// The enum value goes straight to the theme, 0 for basic up to 2 for hard. Inserting a level
// before Hard would change the number Hard passes.
QColor color(SkillLevel level) { return kit::Theme::levelColor(int(level)); }

// The first match wins, in allLevels() order: "hard" misses on "basic" and "medium" and matches on
// the third pass.
std::optional<SkillLevel> levelFromRaw(const QString &raw) {
    for (SkillLevel l : allLevels())
        if (raw == rawValue(l))
            return l;
    return std::nullopt;
}

namespace SkillLibrary {

// Built once and then handed out by reference. The models keep pointers to single skills in this
// list, so its elements must never move. The table it reads holds QStrings at namespace scope, so
// the first call has to come after static initialization, not from the constructor of a global in
// another source file.
const QList<Skill> &social() {
    static const QList<Skill> list = build(socialRows, SkillTrack::Social);
    return list;
}

// Has its own static, so asking for social skills alone doesn't build this list.
const QList<Skill> &defense() {
    static const QList<Skill> list = build(defenseRows, SkillTrack::Defense);
    return list;
}

// Must return a reference: the track model stores the addresses of the elements, and with a
// returned copy they would dangle as soon as its loop ended.
const QList<Skill> &skills(SkillTrack track) { return track == SkillTrack::Social ? social() : defense(); }

// A linear scan of at most 33 comparisons, 18 social and 15 defense. For "d-aware" the 18 social
// rows miss and the first defense row matches, on the nineteenth comparison. The result points
// into the cached list, so the caller must not delete it and can keep it until the program ends.
const Skill *find(const QString &id) {
    for (SkillTrack t : allTracks())
        for (const Skill &s : skills(t))
            if (s.id == id)
                return &s;
    // Reached after both tracks were searched in full. SkillDetailModel keeps this null and
    // answers with empty texts.
    return nullptr;
}

}  // namespace SkillLibrary

}  // namespace improvement
