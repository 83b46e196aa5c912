/*
 * Converts the problems document between its C++ records and JSON. A record such as Problem has
 * one constexpr field table, and its fromJson and write both go through that table, so reading and
 * writing agree on the keys. UserData has no table: write spells out the object by hand, and
 * decode matches keys one by one, notes an outcome for each and judges those outcomes before it
 * returns anything. encode runs write on a fresh JsonWriter and gives out bytes only if the writer
 * reports no error.
 */
#include "problems/UserData.h"

#include "platform/data/RecordFields.h"

#include <algorithm>
#include <iterator>

namespace problems {

using platform::field;
using platform::JsonWriter;
using namespace Qt::StringLiterals;

namespace {

// Reading and writing share this table, so a key changed here changes the stored format in both
// directions at once.
constexpr auto problemFields = std::tuple(
    field("id"_L1, &Problem::id), field("text"_L1, &Problem::text), field("createdAt"_L1, &Problem::createdAt),
    field("solvedAt"_L1, &Problem::solvedAt), field("timesWorked"_L1, &Problem::timesWorked),
    field("notes"_L1, &Problem::notes));

constexpr auto sectionFields = std::tuple(
    field("id"_L1, &ProblemSection::id), field("name"_L1, &ProblemSection::name),
    field("colorIndex"_L1, &ProblemSection::colorIndex), field("createdAt"_L1, &ProblemSection::createdAt),
    field("problems"_L1, &ProblemSection::problems));

constexpr auto pickFields = std::tuple(
    field("sectionID"_L1, &DailyPick::sectionID), field("problemID"_L1, &DailyPick::problemID),
    field("problemText"_L1, &DailyPick::problemText), field("sectionName"_L1, &DailyPick::sectionName),
    field("sectionColor"_L1, &DailyPick::sectionColor), field("pickedAt"_L1, &DailyPick::pickedAt));

// The enum is stored as a word, not a number, so reordering the enumerators of Kind leaves stored
// documents readable. The two functions passed here must stay inverses of each other.
constexpr auto mediaFields = std::tuple(
    platform::textField("kind"_L1, &ProofMedia::kind, ProofMedia::kindFromText, ProofMedia::kindText),
    field("fileName"_L1, &ProofMedia::fileName));

constexpr auto proofFields = std::tuple(
    field("id"_L1, &ProofEntry::id), field("date"_L1, &ProofEntry::date), field("sectionName"_L1, &ProofEntry::sectionName),
    field("sectionColor"_L1, &ProofEntry::sectionColor), field("problemText"_L1, &ProofEntry::problemText),
    field("note"_L1, &ProofEntry::note), field("media"_L1, &ProofEntry::media), field("solved"_L1, &ProofEntry::solved),
    field("aiChecked"_L1, &ProofEntry::aiChecked));

// Writes one named list member. The key has to come first, directly followed by its value; an
// empty list is still written under its key.
template <typename T>
void writeList(JsonWriter &w, QLatin1String key, const QList<T> &items) {
    w.key(key);
    platform::fields::write(w, items);
}

}  // namespace

// --- Problem -----------------------------------------------------------------------------

std::optional<Problem> Problem::fromJson(platform::JsonValue &value) {
    return platform::readRecord<Problem>(value, problemFields);
}

void Problem::write(JsonWriter &w) const {
    platform::writeRecord(w, *this, problemFields);
}

// --- ProblemSection ----------------------------------------------------------------------

QList<Problem> ProblemSection::openProblems() const {
    // Returns copies in stored order, so changing an element of the result leaves the section as
    // it was. With A open, B solved and C open this gives A and C, while solvedProblems gives B;
    // every problem lands in exactly one of the two lists.
    QList<Problem> out;
    for (const Problem &p : problems) {
        if (!p.solvedAt)
            out.append(p);
    }
    return out;
}

QList<Problem> ProblemSection::solvedProblems() const {
    QList<Problem> out;
    for (const Problem &p : problems) {
        if (p.solvedAt)
            out.append(p);
    }
    return out;
}

std::optional<ProblemSection> ProblemSection::fromJson(platform::JsonValue &value) {
    return platform::readRecord<ProblemSection>(value, sectionFields);
}

void ProblemSection::write(JsonWriter &w) const {
    platform::writeRecord(w, *this, sectionFields);
}

// --- DailyPick ---------------------------------------------------------------------------

std::optional<DailyPick> DailyPick::fromJson(platform::JsonValue &value) {
    return platform::readRecord<DailyPick>(value, pickFields);
}

void DailyPick::write(JsonWriter &w) const {
    platform::writeRecord(w, *this, pickFields);
}

// --- ProofMedia --------------------------------------------------------------------------

QString ProofMedia::kindText(Kind kind) {
    // Every kind other than Video comes out as "photo", so a new enumerator needs its own word
    // here and a matching branch in kindFromText. The hash of ProofMedia also runs over this text.
    return kind == Kind::Video ? QStringLiteral("video") : QStringLiteral("photo");
}

// The match is exact and case-sensitive: "Photo" gives nullopt. An unknown word is reported as
// absent and not turned into a default kind.
std::optional<ProofMedia::Kind> ProofMedia::kindFromText(const QString &text) {
    if (text == "photo"_L1)
        return Kind::Photo;
    if (text == "video"_L1)
        return Kind::Video;
    return std::nullopt;
}

std::optional<ProofMedia> ProofMedia::fromJson(platform::JsonValue &value) {
    return platform::readRecord<ProofMedia>(value, mediaFields);
}

void ProofMedia::write(JsonWriter &w) const {
    platform::writeRecord(w, *this, mediaFields);
}

// --- ProofEntry --------------------------------------------------------------------------

std::optional<ProofEntry> ProofEntry::fromJson(platform::JsonValue &value) {
    return platform::readRecord<ProofEntry>(value, proofFields);
}

void ProofEntry::write(JsonWriter &w) const {
    platform::writeRecord(w, *this, proofFields);
}

// --- UserData ----------------------------------------------------------------------------

void UserData::write(JsonWriter &w) const {
    // The two optional members are left out entirely when unset, while the lists and the flag are
    // always written. decode gives a missing key its default, so an unset pick or savings goal
    // comes back unset.
    w.beginObject();
    writeList(w, "sections"_L1, sections);
    if (currentPick) {
        w.key("currentPick"_L1);
        currentPick->write(w);
    }
    writeList(w, "proofs"_L1, proofs);
    w.key("onboarded"_L1);
    w.boolean(onboarded);
    if (savings) {
        w.key("savings"_L1);
        savings->write(w);
    }
    writeList(w, "goals"_L1, goals);
    w.endObject();
}

// Fills a local UserData while walking the top-level object, so a caller gets either a complete
// document or nothing, never a half-read one.
std::optional<UserData> UserData::decode(const QByteArray &bytes) {
    using platform::fields::Got;
    using platform::fields::take;
    namespace json = platform::json;
    UserData d;
    // One slot per key, in the order of the branches below: 0 sections, 1 currentPick, 2 proofs, 3
    // onboarded, 4 savings, 5 goals. The checks after the loop use the same numbers, so a new key
    // needs a larger array, a branch and a reset.
    Got got[6] = {};
    constexpr platform::NoBounds none;
    const bool read = platform::readJsonObject(bytes, [&](json::object &object) {
        platform::fields::forEachMember(object, [&](std::string_view key, json::value &v) {
            if (json::keyIs(key, "sections"_L1))
                got[0] = take(v, d.sections, none);
            else if (json::keyIs(key, "currentPick"_L1))
                got[1] = take(v, d.currentPick, none);
            else if (json::keyIs(key, "proofs"_L1))
                got[2] = take(v, d.proofs, none);
            else if (json::keyIs(key, "onboarded"_L1))
                got[3] = take(v, d.onboarded, none);
            else if (json::keyIs(key, "savings"_L1))
                got[4] = take(v, d.savings, none);
            else if (json::keyIs(key, "goals"_L1))
                got[5] = take(v, d.goals, none);
            else
                return false;
            return true;
        });
        return true;
    });
    // This test comes before the defaults are filled in, because a bad value must reject the
    // document and not be replaced by a default.
    if (!read || std::find(std::begin(got), std::end(got), Got::Bad) != std::end(got))
        return std::nullopt;
    // Every key may be missing or null: its default then (a member named twice counts with its
    // last value, which may be that null).
    const UserData defaults;
    // For example, "onboarded" given first as true and then as null leaves got[3] at Got::Null,
    // and the reset restores false whatever the first value had set.
    if (got[0] == Got::Null)
        d.sections = defaults.sections;
    if (got[1] == Got::Null)
        d.currentPick = defaults.currentPick;
    if (got[2] == Got::Null)
        d.proofs = defaults.proofs;
    if (got[3] == Got::Null)
        d.onboarded = defaults.onboarded;
    if (got[4] == Got::Null)
        d.savings = defaults.savings;
    if (got[5] == Got::Null)
        d.goals = defaults.goals;
    return d;
}

std::optional<QByteArray> UserData::encode(QString *error) const {
    JsonWriter w;
    write(w);
    // The writer's state is tested once, after the whole document has been written. On success
    // *error is left untouched, so callers must judge by the returned optional.
    if (!w.ok()) {
        if (error)
            *error = w.error();
        return std::nullopt;
    }
    return w.bytes();
}

}  // namespace problems
