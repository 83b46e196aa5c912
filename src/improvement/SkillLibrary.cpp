#include "improvement/SkillLibrary.h"

#include "kit/Theme.h"

namespace improvement {

namespace {

struct Row {
    const char *id;
    SkillLevel level;
    const char *title;
    const char *why;
    const char *steps[3];
    const char *action;
};

using L = SkillLevel;

constexpr Row socialRows[] = {
    {"s-eye", L::Basic, "Eye contact",
     "Eye contact shows you're confident and actually listening.",
     {"Look at one eye or between the eyes.",
      "Hold it 3–5 seconds, look away naturally, then come back.",
      "Keep more eye contact while listening than while talking."},
     "Hold eye contact with 3 people today while they talk to you."},
    {"s-hi", L::Basic, "Smile and say hi",
     "A smile and a quick hi make people feel welcome and open the door to a talk.",
     {"Look at the person first, then smile.",
      "Say hi, with their name if you know it.",
      "Keep it short. You don't have to say more."},
     "Smile and say hi to 3 people you don't usually greet today."},
    {"s-smalltalk", L::Basic, "Start small talk",
     "Small talk is how every bigger conversation starts.",
     {"Comment on something you both see or share.",
      "Ask an open question that can't be answered with yes or no.",
      "Share a little about yourself too."},
     "Start a short chat with someone you don't know well this week."},
    {"s-listen", L::Basic, "Listen to understand",
     "People like you more when they feel really heard.",
     {"Put your phone away and face the person.",
      "Let them finish before you answer.",
      "Say back in your own words what you heard."},
     "Ask 2 follow-up questions in a conversation today."},
    {"s-voice", L::Basic, "Posture and voice",
     "How you stand and speak shows confidence before you say much.",
     {"Stand tall with your shoulders back and relaxed.",
      "Speak a little slower and louder than feels normal.",
      "Finish your sentences instead of trailing off."},
     "Check your posture 3 times today and speak up once in class."},
    {"s-names", L::Basic, "Remember names",
     "Using someone's name shows you care, and people remember you for it.",
     {"Repeat the name as soon as you hear it.",
      "Link the name to something about the person.",
      "Use it once more before you say goodbye."},
     "Learn and use the names of 2 new people this week."},
    {"s-flow", L::Medium, "Keep a conversation going",
     "A good conversation is a back-and-forth, not an interview.",
     {"Ask open questions: how, what, why.",
      "Pick up a detail they mention and ask more about it.",
      "Share a short story or opinion of your own, then hand it back."},
     "Keep one conversation going for 5 minutes today."},
    {"s-compliment", L::Medium, "Give real compliments",
     "A real compliment makes someone's day and shows you notice them.",
     {"Notice something specific, not just looks.",
      "Say it simply and mean it.",
      "Don't expect anything back. Just let it land."},
     "Give 2 honest, specific compliments today."},
    {"s-speakup", L::Medium, "Speak up in a group",
     "Your ideas only count if people hear them.",
     {"Prepare one thing you want to say.",
      "Jump in early, before the nerves build up.",
      "Speak clearly to the whole group, not just one person."},
     "Say at least one thing in a group conversation or in class today."},
    {"s-call", L::Medium, "Make a phone call",
     "A call gets things done faster than texting, and it gets easier every time.",
     {"Write down the 2 or 3 points you need to say.",
      "Start with who you are and why you're calling.",
      "End by repeating what you agreed."},
     "Make one phone call this week that you'd normally text or avoid."},
    {"s-join", L::Medium, "Join a group conversation",
     "Joining in is how you stop standing on the outside.",
     {"Stand near the group and listen for a moment.",
      "Nod and react so they see you're part of it.",
      "Add something that fits the topic, then keep listening."},
     "Join 1 group conversation this week that's already going."},
    {"s-no", L::Medium, "Say no politely",
     "Saying no protects your time and earns you respect.",
     {"Keep it short and friendly: thanks, but no.",
      "Skip the long excuse. You don't owe one.",
      "Offer something else only if you really mean it."},
     "Say no to one thing this week that you don't want to do."},
    {"s-disagree", L::Hard, "Disagree without fighting",
     "You can keep your own opinion and still keep the friendship.",
     {"Start with what you agree with.",
      "Talk about the idea, not the person.",
      "Stay calm and ask questions to understand their side."},
     "Share a different opinion calmly in one conversation this week."},
    {"s-speech", L::Hard, "Speak in front of people",
     "Speaking in front of people opens doors at school, at work and everywhere else.",
     {"Know your first sentence by heart.",
      "Practice out loud at least 3 times.",
      "Breathe slowly, look at a few friendly faces and take your time."},
     "Practice a 1-minute talk out loud 3 times this week, then give it to a friend."},
    {"s-difficult", L::Hard, "Have a difficult conversation",
     "Problems you talk about get smaller; problems you avoid get bigger.",
     {"Pick a calm moment and a private place.",
      "Say how you feel with \"I\" sentences, without blaming.",
      "Listen to their side and look for a solution together."},
     "Start one conversation this week that you've been putting off."},
    {"s-friends", L::Hard, "Make friends in a new group",
     "Friendships grow from showing up again and again and being open.",
     {"Go to the same club, team or class every week.",
      "Ask people about themselves and remember what they say.",
      "Suggest doing something together, even something small."},
     "Invite 1 person from a group to do something with you this week."},
    {"s-story", L::Hard, "Tell a good story",
     "A good story makes people listen and remember you.",
     {"Start at the moment it got interesting.",
      "Keep it short and leave out the side details.",
      "End with the twist, the punchline or what you learned."},
     "Tell one short story to friends or family today."},
    {"s-lead", L::Hard, "Take the lead",
     "Someone has to decide, and people are often glad when you do.",
     {"Make a clear suggestion instead of asking what everyone wants.",
      "Give people a simple choice between two options.",
      "Own the plan and follow through on it."},
     "Make the plan for one group activity this week."},
};

constexpr Row defenseRows[] = {
    {"d-aware", L::Basic, "Awareness",
     "Most danger is avoided by noticing it early. This is the most important skill.",
     {"In unknown places, keep your phone down and your eyes up.",
      "Notice the exits and the people around you.",
      "Trust your gut. If something feels off, leave."},
     "Next time you're out, find 2 exits wherever you are."},
    {"d-avoid", L::Basic, "Avoid and leave",
     "The fight you never have is the one you always win.",
     {"Keep your distance from people who are looking for trouble.",
      "Don't react to insults. Walking away is strong, not weak.",
      "Go to a busy, well-lit place with other people around."},
     "Plan your way home and find the busy, well-lit places along it."},
    {"d-talk", L::Basic, "Talk it down",
     "Calm words can stop a situation before it turns physical.",
     {"Keep your voice low and slow and your hands open in front of you.",
      "Don't insult or challenge. Say something like: I don't want any trouble.",
      "Keep your distance and look for your way out while you talk."},
     "Say one calm, firm sentence out loud until it comes easily."},
    {"d-stance", L::Basic, "Safe stance",
     "A good stance keeps you balanced and ready without looking like a threat.",
     {"Stand with one foot a step behind the other, knees slightly bent.",
      "Raise your open hands in front of your chest, palms out.",
      "Keep your chin down and keep your distance."},
     "Step into the stance slowly 10 times in front of a mirror."},
    {"d-help", L::Basic, "Get help",
     "Other people are your strongest protection, so make them notice.",
     {"Shout loud and clear: Stop! Help!",
      "Point at one person and ask them to call 112.",
      "Run to a shop, a crowd or anywhere with people."},
     "Make sure you know how to call 112 fast (also Emergency SOS on your iPhone)."},
    {"d-wrist", L::Medium, "Wrist grab escape",
     "A grip on your wrist is weakest at the thumb, so you can pull free there.",
     {"Stay calm and turn your wrist towards their thumb.",
      "Pull your arm out sharply through the gap, using your whole body.",
      "Step back at once and leave."},
     "Practice slowly with a friend, 10 times on each side."},
    {"d-palm", L::Medium, "Palm strike",
     "When you can't get away, a palm strike buys you a moment to escape.",
     {"Use it only when you're attacked and can't leave.",
      "Strike with the heel of your open hand, fingers bent back.",
      "Push from your legs and hips, then step away and run."},
     "Practice the movement slowly on a pad held by a partner, or learn it in a class."},
    {"d-space", L::Medium, "Create space",
     "Distance is safety: the further away someone is, the less they can grab or hit.",
     {"Step back at an angle, not straight back.",
      "Keep your open hands up between you and them.",
      "Use the space to reach an exit or other people."},
     "Practice stepping back and to the side with a friend, 10 times."},
    {"d-collar", L::Medium, "Shirt or collar grab",
     "A grab at your shirt is often how it starts, and getting free early lets you leave.",
     {"Trap their hand against your chest with both hands.",
      "Step back and turn your body to break the grip.",
      "Get free and move away fast, towards other people."},
     "Practice slowly with a partner, 5 times on each side."},
    {"d-fall", L::Medium, "Fall safely (breakfall)",
     "Knowing how to fall protects your head and lets you get up quickly.",
     {"Tuck your chin to your chest so your head stays off the ground.",
      "Round your back and roll instead of landing flat.",
      "Slap the ground with your arms to spread the impact."},
     "Practice falling backwards from sitting on a soft mat. A judo class teaches it best."},
    {"d-hugfront", L::Hard, "Bear hug from the front",
     "In a bear hug you need to make space before you can get out.",
     {"Drop your weight and widen your stance so you're hard to lift.",
      "Push their hips away with your hands to make space.",
      "Turn out of the hold, get free and run to other people."},
     "Practice slowly and gently with a friend, 5 times."},
    {"d-hugback", L::Hard, "Grab from behind",
     "A grab from behind is scary, but dropping low and turning gives you a way out.",
     {"Drop your weight at once so you can't be lifted, and shout for help.",
      "Grab their arms and pull down to loosen the hold.",
      "Turn into the gap, get free and run to other people."},
     "Practice slowly and gently with a friend, 5 times."},
    {"d-choke", L::Hard, "Front choke",
     "A choke is dangerous, so you must break it in the first seconds.",
     {"Tuck your chin and raise your shoulders to protect your throat.",
      "Bring both arms up between theirs and turn sharply to break the grip.",
      "Get away at once and call 112."},
     "Learn this one with a coach or in a class. Never put real pressure on a friend's neck."},
    {"d-getup", L::Hard, "Get up safely",
     "If you end up on the ground, getting up safely is the first step to getting away.",
     {"Sit up on one hand and keep the other hand up to protect your face.",
      "Lift your hips and swing one leg back under you.",
      "Stand up facing them, step back and leave."},
     "Practice it slowly on a soft mat with a partner watching, 10 times. A self-defense class teaches it well."},
    {"d-ground", L::Hard, "Escape from the ground",
     "If someone is on top of you, the bridge-and-roll gets them off.",
     {"Trap their arm and the foot on the same side.",
      "Push your hips up hard (bridge) towards that side.",
      "Roll them over, get up and leave."},
     "Learn this one with a coach. A self-defense, judo or BJJ class is the best place."},
};

QString u8(const char *s) { return QString::fromUtf8(s); }

template <std::size_t N>
QList<Skill> build(const Row (&rows)[N], SkillTrack track) {
    QList<Skill> list;
    list.reserve(qsizetype(N));
    for (const Row &r : rows)
        list.append(Skill{u8(r.id), track, r.level, u8(r.title), u8(r.why),
                          {u8(r.steps[0]), u8(r.steps[1]), u8(r.steps[2])}, u8(r.action)});
    return list;
}

}  // namespace

const QList<SkillTrack> &allTracks() {
    static const QList<SkillTrack> tracks{SkillTrack::Social, SkillTrack::Defense};
    return tracks;
}

const QList<SkillLevel> &allLevels() {
    static const QList<SkillLevel> levels{SkillLevel::Basic, SkillLevel::Medium, SkillLevel::Hard};
    return levels;
}

QString rawValue(SkillTrack track) {
    return track == SkillTrack::Social ? QStringLiteral("social") : QStringLiteral("defense");
}

QString title(SkillTrack track) {
    return track == SkillTrack::Social ? QStringLiteral("Social skills") : QStringLiteral("Self-defense");
}

QColor color(SkillTrack track) { return kit::Theme::chipColor(track == SkillTrack::Social ? 2 : 7); }

std::optional<SkillTrack> trackFromRaw(const QString &raw) {
    for (SkillTrack t : allTracks())
        if (raw == rawValue(t))
            return t;
    return std::nullopt;
}

QString rawValue(SkillLevel level) {
    switch (level) {
    case SkillLevel::Basic: return QStringLiteral("basic");
    case SkillLevel::Medium: return QStringLiteral("medium");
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

QColor color(SkillLevel level) { return kit::Theme::levelColor(int(level)); }

std::optional<SkillLevel> levelFromRaw(const QString &raw) {
    for (SkillLevel l : allLevels())
        if (raw == rawValue(l))
            return l;
    return std::nullopt;
}

namespace SkillLibrary {

const QList<Skill> &social() {
    static const QList<Skill> list = build(socialRows, SkillTrack::Social);
    return list;
}

const QList<Skill> &defense() {
    static const QList<Skill> list = build(defenseRows, SkillTrack::Defense);
    return list;
}

const QList<Skill> &skills(SkillTrack track) { return track == SkillTrack::Social ? social() : defense(); }

const Skill *find(const QString &id) {
    for (SkillTrack t : allTracks())
        for (const Skill &s : skills(t))
            if (s.id == id)
                return &s;
    return nullptr;
}

}  // namespace SkillLibrary

}  // namespace improvement
