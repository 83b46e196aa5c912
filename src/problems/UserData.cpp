#include "problems/UserData.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <future>

namespace problems {

using platform::field;
using platform::JsonFields;
using platform::JsonWriter;
using namespace Qt::StringLiterals;

namespace {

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

constexpr auto mediaFields = std::tuple(
    platform::textField("kind"_L1, &ProofMedia::kind, ProofMedia::kindFromText, ProofMedia::kindText),
    field("fileName"_L1, &ProofMedia::fileName));

constexpr auto proofFields = std::tuple(
    field("id"_L1, &ProofEntry::id), field("date"_L1, &ProofEntry::date), field("sectionName"_L1, &ProofEntry::sectionName),
    field("sectionColor"_L1, &ProofEntry::sectionColor), field("problemText"_L1, &ProofEntry::problemText),
    field("note"_L1, &ProofEntry::note), field("media"_L1, &ProofEntry::media), field("solved"_L1, &ProofEntry::solved),
    field("aiChecked"_L1, &ProofEntry::aiChecked));

template <typename T>
void writeList(JsonWriter &w, QLatin1String key, const QList<T> &items) {
    w.key(key);
    platform::fields::write(w, items);
}

}  // namespace

// --- Problem -----------------------------------------------------------------------------

std::optional<Problem> Problem::fromJson(const QJsonValue &value) {
    return platform::readRecord<Problem>(value, problemFields);
}

void Problem::write(JsonWriter &w) const {
    platform::writeRecord(w, *this, problemFields);
}

// --- ProblemSection ----------------------------------------------------------------------

QList<Problem> ProblemSection::openProblems() const {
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

std::optional<ProblemSection> ProblemSection::fromJson(const QJsonValue &value) {
    return platform::readRecord<ProblemSection>(value, sectionFields);
}

void ProblemSection::write(JsonWriter &w) const {
    platform::writeRecord(w, *this, sectionFields);
}

// --- DailyPick ---------------------------------------------------------------------------

std::optional<DailyPick> DailyPick::fromJson(const QJsonValue &value) {
    return platform::readRecord<DailyPick>(value, pickFields);
}

void DailyPick::write(JsonWriter &w) const {
    platform::writeRecord(w, *this, pickFields);
}

// --- ProofMedia --------------------------------------------------------------------------

QString ProofMedia::kindText(Kind kind) {
    return kind == Kind::Video ? QStringLiteral("video") : QStringLiteral("photo");
}

std::optional<ProofMedia::Kind> ProofMedia::kindFromText(const QString &text) {
    if (text == "photo"_L1)
        return Kind::Photo;
    if (text == "video"_L1)
        return Kind::Video;
    return std::nullopt;
}

std::optional<ProofMedia> ProofMedia::fromJson(const QJsonValue &value) {
    return platform::readRecord<ProofMedia>(value, mediaFields);
}

void ProofMedia::write(JsonWriter &w) const {
    platform::writeRecord(w, *this, mediaFields);
}

// --- ProofEntry --------------------------------------------------------------------------

std::optional<ProofEntry> ProofEntry::fromJson(const QJsonValue &value) {
    return platform::readRecord<ProofEntry>(value, proofFields);
}

void ProofEntry::write(JsonWriter &w) const {
    platform::writeRecord(w, *this, proofFields);
}

// --- UserData ----------------------------------------------------------------------------

std::optional<UserData> UserData::fromJson(const QJsonValue &value) {
    JsonFields f(value);
    if (!f.ok())
        return std::nullopt;
    UserData d;
    // A long proof list decodes on a second thread while the rest decodes here: a long-time
    // user's first screen waits for the whole document. Each thread reads its own array.
    const bool hasProofs = f.has("proofs"_L1);
    const QJsonArray proofArray = hasProofs ? f.array("proofs"_L1) : QJsonArray();
    if (!f.ok())
        return std::nullopt;
    const auto decodeProofs = [proofArray] {
        return platform::decodeList<ProofEntry>(proofArray, [](const QJsonValue &v) { return ProofEntry::fromJson(v); });
    };
    constexpr qsizetype splitFrom = 512;
    std::future<std::optional<QList<ProofEntry>>> proofsLater;
    if (proofArray.size() >= splitFrom)
        proofsLater = std::async(std::launch::async, decodeProofs);
    platform::readIfPresent(f, "sections"_L1, d.sections);
    platform::readIfPresent(f, "currentPick"_L1, d.currentPick);
    if (hasProofs) {
        std::optional<QList<ProofEntry>> proofs = proofsLater.valid() ? proofsLater.get() : decodeProofs();
        if (!proofs)
            return std::nullopt;
        d.proofs = std::move(*proofs);
    }
    platform::readIfPresent(f, "onboarded"_L1, d.onboarded);
    platform::readIfPresent(f, "savings"_L1, d.savings);
    platform::readIfPresent(f, "goals"_L1, d.goals);
    if (!f.ok())
        return std::nullopt;
    return d;
}

void UserData::write(JsonWriter &w) const {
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

std::optional<UserData> UserData::decode(const QByteArray &bytes) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    // The parse tree is thrown away and the decoded data kept. Made on one thread, the two
    // interleave in that thread's heap, and once the tree is freed its memory stays behind in
    // holes between the kept data, megabytes for a long-time user. Decoded on a thread of its
    // own, the kept data lies apart and the tree's memory is handed back whole when it goes.
    constexpr qsizetype apartFrom = 256 * 1024;
    if (bytes.size() < apartFrom)
        return fromJson(doc.object());
    return std::async(std::launch::async, [&doc] { return fromJson(doc.object()); }).get();
}

std::optional<QByteArray> UserData::encode(QString *error) const {
    JsonWriter w;
    write(w);
    if (!w.ok()) {
        if (error)
            *error = w.error();
        return std::nullopt;
    }
    return w.bytes();
}

}  // namespace problems
