/*
 * Holds the catalogue as one constant table of C strings and converts it to Qt types on request.
 * Lookups that start from a category index the table by the enum's value, while the lookup by raw
 * text scans it. That makes the order of the blocks part of the contract: it must equal the
 * declaration order of the enum. The table itself is never changed, so the functions share no
 * mutable state and can be called in any order.
 */
#include "problems/StarterCatalogue.h"

#include <array>

namespace problems::StarterCatalogue {

namespace {

// One problem as plain pointers to string literals, which live as long as the program, so nothing
// here owns or frees memory.
struct RawEntry {
    const char *text;
    // An entry written with {} gets three null pointers, and entries() adds no tip for a null
    // slot.
    std::array<const char *, 3> tips;
};

// One block of the table. The array sizes are fixed: an eleventh entry would not compile, but a
// missing one would silently leave a null text at the end of the block.
struct RawCategory {
    StarterCategory category;
    // The stable key of the category. rawValue() and fromRawValue() translate through it, so it
    // must be unique in the table and stay plain Latin-1, the encoding both of them assume.
    const char *raw;
    const char *title;
    // Independent of the block's position: Discipline is the second block but has colour 7. When
    // two blocks swap colours, swap both values so that each index stays used once.
    int colorIndex;
    std::array<RawEntry, 10> entries;
};

// Texts are UTF-8 (the number ranges use an en dash).
const std::array<RawCategory, 10> kCatalogue = {{
    {StarterCategory::School, "school", "School & Study", 0, {{
        {"I procrastinate on homework until the last minute", {}},
        {"I only study the night before a test", {}},
        {"I can't focus for more than 10 minutes while studying", {}},
        {"I forget to write down my homework", {}},
        {"I'm behind in math", {}},
        {"I don't ask questions when I don't understand something", {}},
        {"My notes are messy or missing", {}},
        {"I get distracted by my phone while studying", {}},
        {"I don't plan my test week", {}},
        {"I give up fast when something is hard", {}},
    }}},
    {StarterCategory::Discipline, "discipline", "Discipline", 7, {{
        {"I break promises I make to myself", {}},
        {"I start things and never finish them", {}},
        {"I hit snooze every morning", {}},
        {"I waste hours without noticing", {}},
        {"I don't have a daily routine", {}},
        {"My room is always messy", {}},
        {"I eat junk food when I'm bored", {}},
        {"I only work when I feel motivated", {}},
        {"I make excuses instead of doing the work", {}},
        {"I'm always late", {}},
    }}},
    {StarterCategory::Phone, "phone", "Phone & Screen Time", 8, {{
        {"I scroll TikTok for hours", {}},
        {"I check my phone first thing in the morning", {}},
        {"I'm on my phone in bed until late at night", {}},
        {"I play games instead of doing what I should", {}},
        {"I can't sit in silence without my phone", {}},
        {"I compare myself to people on social media", {}},
        {"I care more about Snap streaks than real conversations", {}},
        {"I watch YouTube when I should be studying", {}},
        {"I get anxious when I don't have my phone", {}},
        {"I open apps without even thinking about it", {}},
    }}},
    {StarterCategory::Sleep, "sleep", "Sleep & Energy", 1, {{
        {"I go to bed way too late", {}},
        {"I wake up tired every day", {}},
        {"My sleep schedule is different every day", {}},
        {"I drink too many energy drinks", {}},
        {"I'm too tired after school to do anything", {}},
        {"I nap too long in the afternoon", {}},
        {"I can't fall asleep because my mind keeps going", {}},
        {"I skip breakfast", {}},
        {"I stay inside all day", {}},
        {"I don't drink enough water", {}},
    }}},
    {StarterCategory::Body, "body", "Body & Health", 4, {{
        {"I don't work out", {}},
        {"I skip the gym when I planned to go", {}},
        {"I have bad posture", {}},
        {"I eat too much sugar", {}},
        {"I don't take care of my skin", {}},
        {"I'm not happy with how my body looks", {}},
        {"I don't stretch or move enough", {}},
        {"I can't run for more than a few minutes", {}},
        {"I eat fast food too often", {}},
        {"I'm not consistent with my hygiene routine", {}},
    }}},
    {StarterCategory::Mind, "mind", "Mind", 9, {{
        {"I overthink everything", {}},
        {"I get angry fast", {}},
        {"I stress a lot about school", {}},
        {"I feel lonely sometimes", {}},
        {"I bottle up my feelings", {}},
        {"I'm too hard on myself", {}},
        {"I worry about what others think of me", {}},
        {"I get bored easily", {}},
        {"I keep thinking about past mistakes", {}},
        {"I feel unmotivated most days", {}},
    }}},
    {StarterCategory::Confidence, "confidence", "Confidence", 5, {{
        {"I'm scared to speak up in class", {}},
        {"I avoid eye contact", {}},
        {"I don't believe in myself", {}},
        {"I'm afraid to try new things", {}},
        {"I can't take a compliment", {}},
        {"I'm nervous talking to new people", {}},
        {"I let others decide for me", {}},
        {"I'm afraid of failing", {}},
        {"I'm insecure about my looks", {}},
        {"I don't stand up for myself", {}},
    }}},
    {StarterCategory::Social, "social", "Social", 2, {{
        {"I don't text people back", {}},
        {"I don't make time for my friends", {}},
        {"I argue with my parents a lot", {}},
        {"I talk behind people's backs", {}},
        {"I say yes when I want to say no", {}},
        {"I don't really listen when others talk", {}},
        {"I find it hard to make new friends", {}},
        {"I hang out with people who pull me down", {}},
        {"I interrupt people", {}},
        {"I don't say thank you enough", {}},
    }}},
    {StarterCategory::Money, "money", "Money", 3, {{
        {"I spend money as soon as I get it", {}},
        {"I don't save anything", {}},
        {"I buy stuff I don't need", {}},
        {"I spend too much on in-game purchases", {}},
        {"I don't know where my money goes", {}},
        {"I don't have a job or side income", {}},
        {"I borrow money and forget to pay it back", {}},
        {"I spend too much on snacks and drinks", {}},
        {"I don't have a savings goal", {}},
        {"I impulse-buy stuff online", {}},
    }}},
    {StarterCategory::Future, "future", "Goals & Future", 6, {{
        {"I don't know what I want to do later", {}},
        {"I don't have clear goals", {}},
        {"I don't read books", {}},
        {"I never learn new skills", {}},
        {"I don't help out at home", {}},
        {"I don't plan my day", {}},
        {"I keep putting off a big project", {}},
        {"I don't track my progress", {}},
        {"I want to learn something but never start", {}},
        {"I don't make time for my hobbies", {}},
    }}},
}};

// Maps a category to its block by position, without a search. Sleep has the enum value 3 and so
// reads the fourth block, titled "Sleep & Energy". A category inserted or moved in the enum needs
// the same change in the table, or every lookup from that point on returns a neighbour's data.
const RawCategory &rawCategory(StarterCategory category)
{
    // There is no bounds check: the value must be one of the declared enumerators, 0 to 9. The
    // reference points into static storage and stays valid.
    return kCatalogue[static_cast<size_t>(category)];
}

}  // namespace

const QList<StarterCategory> &allCategories()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // The language makes the initialisation of a local static run once, even with several threads
    // calling.
    static const QList<StarterCategory> all = [] {
        QList<StarterCategory> list;
        // Takes the category stored in each block, so this list shows the table's order, which
        // matches the enum as long as the two are kept aligned.
        for (const RawCategory &c : kCatalogue)
            list.append(c.category);
        return list;
    }();
    return all;
}

QString rawValue(StarterCategory category)
{
    return QString::fromLatin1(rawCategory(category).raw);
}

// The reverse of rawValue(): "sleep" passes over three blocks and returns Sleep from the fourth,
// while "Sleep" matches none and gives nullopt. Callers must handle the empty result.
std::optional<StarterCategory> fromRawValue(const QString &raw)
{
    for (const RawCategory &c : kCatalogue) {
        // QLatin1String only wraps the pointer, so the comparison builds no temporary QString for
        // each block.
        if (raw == QLatin1String(c.raw))
            return c.category;
    }
    return std::nullopt;
}

QString title(StarterCategory category)
{
    // Decoded as UTF-8, like the entry texts, so a title may hold characters outside ASCII; the
    // raw values may not.
    return QString::fromUtf8(rawCategory(category).title);
}

int colorIndex(StarterCategory category)
{
    return rawCategory(category).colorIndex;
}

// Converts the block's C strings to QStrings on each call, so the caller owns the result and may
// change it freely. A caller that needs the entries repeatedly should keep the list.
QList<StarterEntry> entries(StarterCategory category)
{
    QList<StarterEntry> list;
    // Matches the fixed size of the entries array, so the appends below do not reallocate.
    list.reserve(10);
    for (const RawEntry &e : rawCategory(category).entries) {
        StarterEntry entry;
        entry.text = QString::fromUtf8(e.text);
        for (const char *tip : e.tips) {
            // QString::fromUtf8 would turn a null pointer into a null string, and the list would
            // then carry a blank tip.
            if (tip)
                entry.tips.append(QString::fromUtf8(tip));
        }
        list.append(entry);
    }
    return list;
}

}  // namespace problems::StarterCatalogue
