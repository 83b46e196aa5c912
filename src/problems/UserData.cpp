#include "problems/UserData.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <future>

namespace problems {

using platform::JsonFields;
using platform::JsonWriter;

namespace {

inline QLatin1String k(const char *s) { return QLatin1String(s); }

template <typename T>
std::optional<QList<T>> readList(JsonFields &f, const char *key) {
    const QJsonArray array = f.array(k(key));
    if (!f.ok())
        return std::nullopt;
    return platform::decodeList<T>(array, [](const QJsonValue &v) { return T::fromJson(v); });
}

template <typename T>
void writeList(JsonWriter &w, const char *key, const QList<T> &items) {
    w.key(k(key));
    w.beginArray();
    for (const T &item : items)
        item.write(w);
    w.endArray();
}

}  // namespace

// --- Problem -----------------------------------------------------------------------------

std::optional<Problem> Problem::fromJson(const QJsonValue &value) {
    JsonFields f(value);
    Problem p;
    p.id = f.uuid(k("id"));
    p.text = f.string(k("text"));
    p.createdAt = f.date(k("createdAt"));
    p.solvedAt = f.optionalDate(k("solvedAt"));
    p.timesWorked = f.integer(k("timesWorked"));
    p.notes = f.optionalString(k("notes"));
    if (!f.ok())
        return std::nullopt;
    return p;
}

void Problem::write(JsonWriter &w) const {
    w.beginObject();
    w.key(k("id"));
    w.uuid(id);
    w.key(k("text"));
    w.string(text);
    w.key(k("createdAt"));
    w.date(createdAt);
    if (solvedAt) {
        w.key(k("solvedAt"));
        w.date(*solvedAt);
    }
    w.key(k("timesWorked"));
    w.integer(timesWorked);
    if (notes) {
        w.key(k("notes"));
        w.string(*notes);
    }
    w.endObject();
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
    JsonFields f(value);
    ProblemSection s;
    s.id = f.uuid(k("id"));
    s.name = f.string(k("name"));
    s.colorIndex = f.integer(k("colorIndex"));
    s.createdAt = f.date(k("createdAt"));
    std::optional<QList<Problem>> problems = readList<Problem>(f, "problems");
    if (!f.ok() || !problems)
        return std::nullopt;
    s.problems = std::move(*problems);
    return s;
}

void ProblemSection::write(JsonWriter &w) const {
    w.beginObject();
    w.key(k("id"));
    w.uuid(id);
    w.key(k("name"));
    w.string(name);
    w.key(k("colorIndex"));
    w.integer(colorIndex);
    w.key(k("createdAt"));
    w.date(createdAt);
    writeList(w, "problems", problems);
    w.endObject();
}

// --- DailyPick ---------------------------------------------------------------------------

std::optional<DailyPick> DailyPick::fromJson(const QJsonValue &value) {
    JsonFields f(value);
    DailyPick p;
    p.sectionID = f.uuid(k("sectionID"));
    p.problemID = f.uuid(k("problemID"));
    p.problemText = f.string(k("problemText"));
    p.sectionName = f.string(k("sectionName"));
    p.sectionColor = f.integer(k("sectionColor"));
    p.pickedAt = f.date(k("pickedAt"));
    if (!f.ok())
        return std::nullopt;
    return p;
}

void DailyPick::write(JsonWriter &w) const {
    w.beginObject();
    w.key(k("sectionID"));
    w.uuid(sectionID);
    w.key(k("problemID"));
    w.uuid(problemID);
    w.key(k("problemText"));
    w.string(problemText);
    w.key(k("sectionName"));
    w.string(sectionName);
    w.key(k("sectionColor"));
    w.integer(sectionColor);
    w.key(k("pickedAt"));
    w.date(pickedAt);
    w.endObject();
}

// --- ProofMedia --------------------------------------------------------------------------

QString ProofMedia::kindText(Kind kind) {
    return kind == Kind::Video ? QStringLiteral("video") : QStringLiteral("photo");
}

std::optional<ProofMedia::Kind> ProofMedia::kindFromText(const QString &text) {
    if (text == QLatin1String("photo"))
        return Kind::Photo;
    if (text == QLatin1String("video"))
        return Kind::Video;
    return std::nullopt;
}

std::optional<ProofMedia> ProofMedia::fromJson(const QJsonValue &value) {
    JsonFields f(value);
    const std::optional<Kind> kind = kindFromText(f.string(k("kind")));
    ProofMedia m;
    m.fileName = f.string(k("fileName"));
    if (!f.ok() || !kind)
        return std::nullopt;
    m.kind = *kind;
    return m;
}

void ProofMedia::write(JsonWriter &w) const {
    w.beginObject();
    w.key(k("kind"));
    w.string(kindText(kind));
    w.key(k("fileName"));
    w.string(fileName);
    w.endObject();
}

// --- ProofEntry --------------------------------------------------------------------------

std::optional<ProofEntry> ProofEntry::fromJson(const QJsonValue &value) {
    JsonFields f(value);
    ProofEntry e;
    e.id = f.uuid(k("id"));
    e.date = f.date(k("date"));
    e.sectionName = f.string(k("sectionName"));
    e.sectionColor = f.integer(k("sectionColor"));
    e.problemText = f.string(k("problemText"));
    e.note = f.string(k("note"));
    std::optional<QList<ProofMedia>> media = readList<ProofMedia>(f, "media");
    e.solved = f.boolean(k("solved"));
    e.aiChecked = f.optionalBoolean(k("aiChecked"));
    if (!f.ok() || !media)
        return std::nullopt;
    e.media = std::move(*media);
    return e;
}

void ProofEntry::write(JsonWriter &w) const {
    w.beginObject();
    w.key(k("id"));
    w.uuid(id);
    w.key(k("date"));
    w.date(date);
    w.key(k("sectionName"));
    w.string(sectionName);
    w.key(k("sectionColor"));
    w.integer(sectionColor);
    w.key(k("problemText"));
    w.string(problemText);
    w.key(k("note"));
    w.string(note);
    writeList(w, "media", media);
    w.key(k("solved"));
    w.boolean(solved);
    if (aiChecked) {
        w.key(k("aiChecked"));
        w.boolean(*aiChecked);
    }
    w.endObject();
}

// --- UserData ----------------------------------------------------------------------------

std::optional<UserData> UserData::fromJson(const QJsonValue &value) {
    JsonFields f(value);
    if (!f.ok())
        return std::nullopt;
    UserData d;
    // A long proof list decodes on a second thread while the rest decodes here: a long-time
    // user's first screen waits for the whole document. Each thread reads its own array.
    const bool hasProofs = f.has(k("proofs"));
    const QJsonArray proofArray = hasProofs ? f.array(k("proofs")) : QJsonArray();
    if (!f.ok())
        return std::nullopt;
    const auto decodeProofs = [proofArray] {
        return platform::decodeList<ProofEntry>(proofArray, [](const QJsonValue &v) { return ProofEntry::fromJson(v); });
    };
    constexpr qsizetype splitFrom = 512;
    std::future<std::optional<QList<ProofEntry>>> proofsLater;
    if (proofArray.size() >= splitFrom)
        proofsLater = std::async(std::launch::async, decodeProofs);
    if (f.has(k("sections"))) {
        std::optional<QList<ProblemSection>> sections = readList<ProblemSection>(f, "sections");
        if (!sections)
            return std::nullopt;
        d.sections = std::move(*sections);
    }
    if (f.has(k("currentPick"))) {
        d.currentPick = DailyPick::fromJson(f.object().value(k("currentPick")));
        if (!d.currentPick)
            return std::nullopt;
    }
    if (hasProofs) {
        std::optional<QList<ProofEntry>> proofs = proofsLater.valid() ? proofsLater.get() : decodeProofs();
        if (!proofs)
            return std::nullopt;
        d.proofs = std::move(*proofs);
    }
    if (f.has(k("onboarded")))
        d.onboarded = f.boolean(k("onboarded"));
    if (f.has(k("savings"))) {
        d.savings = SavingsGoal::fromJson(f.object().value(k("savings")));
        if (!d.savings)
            return std::nullopt;
    }
    if (f.has(k("goals"))) {
        std::optional<QList<PersonalGoal>> goals = readList<PersonalGoal>(f, "goals");
        if (!goals)
            return std::nullopt;
        d.goals = std::move(*goals);
    }
    if (!f.ok())
        return std::nullopt;
    return d;
}

void UserData::write(JsonWriter &w) const {
    w.beginObject();
    writeList(w, "sections", sections);
    if (currentPick) {
        w.key(k("currentPick"));
        currentPick->write(w);
    }
    writeList(w, "proofs", proofs);
    w.key(k("onboarded"));
    w.boolean(onboarded);
    if (savings) {
        w.key(k("savings"));
        savings->write(w);
    }
    writeList(w, "goals", goals);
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
