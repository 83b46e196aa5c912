#pragma once
// The problems document of one user: sections with their problems, today's pick, the proof
// log, the onboarding flag, the savings goal and the personal goals. Plain values; the pick
// and each proof keep copies of the section name, colour and problem text so they stay
// readable after the section or problem changes or goes.
//
// Reading is strict per record: every top-level key may be missing or null, but one
// malformed nested record rejects the whole document.
#include "goals/SavingsGoal.h"
#include "platform/data/JsonWriter.h"
#include "platform/data/UuidText.h"
#include "platform/time/Timestamp.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

namespace platform {
class JsonValue;  // platform/data/JsonDocument.h
}

namespace problems {

using goals::GoalPeriod;
using goals::PersonalGoal;
using goals::SavingsGoal;
using platform::Timestamp;

struct Problem {
    QUuid id;
    QString text;
    Timestamp createdAt;
    std::optional<Timestamp> solvedAt;  // absent while open
    qint64 timesWorked = 0;
    std::optional<QString> notes;       // never the empty text when set by the store

    bool isSolved() const { return solvedAt.has_value(); }

    static std::optional<Problem> fromJson(platform::JsonValue &value);
    void write(platform::JsonWriter &w) const;
    friend bool operator==(const Problem &, const Problem &) = default;
    friend size_t qHash(const Problem &p, size_t seed = 0) {
        return qHashMulti(seed, p.id, p.text, p.createdAt, p.solvedAt ? p.solvedAt->seconds : -0.5, p.solvedAt.has_value(),
                          p.timesWorked, p.notes.value_or(QString()), p.notes.has_value());
    }
};

struct ProblemSection {
    QUuid id;
    QString name;
    qint64 colorIndex = 0;  // any integer; mapped onto the chip colours cyclically
    Timestamp createdAt;
    QList<Problem> problems;

    QList<Problem> openProblems() const;
    QList<Problem> solvedProblems() const;  // stored order, not by solve date

    static std::optional<ProblemSection> fromJson(platform::JsonValue &value);
    void write(platform::JsonWriter &w) const;
    friend bool operator==(const ProblemSection &, const ProblemSection &) = default;
    friend size_t qHash(const ProblemSection &s, size_t seed = 0) {
        return qHashMulti(seed, s.id, s.name, s.colorIndex, s.createdAt, qHashRange(s.problems.begin(), s.problems.end()));
    }
};

struct DailyPick {
    QUuid sectionID;
    QUuid problemID;
    QString problemText;
    QString sectionName;
    qint64 sectionColor = 0;
    Timestamp pickedAt;

    QUuid id() const { return problemID; }

    static std::optional<DailyPick> fromJson(platform::JsonValue &value);
    void write(platform::JsonWriter &w) const;
    friend bool operator==(const DailyPick &, const DailyPick &) = default;
};

struct ProofMedia {
    enum class Kind { Photo, Video };
    Kind kind = Kind::Photo;
    QString fileName;  // inside the user's "proofs" folder

    static QString kindText(Kind kind);  // "photo", "video"
    static std::optional<Kind> kindFromText(const QString &text);

    static std::optional<ProofMedia> fromJson(platform::JsonValue &value);
    void write(platform::JsonWriter &w) const;
    friend bool operator==(const ProofMedia &, const ProofMedia &) = default;
    friend size_t qHash(const ProofMedia &m, size_t seed = 0) { return qHashMulti(seed, kindText(m.kind), m.fileName); }
};

struct ProofEntry {
    QUuid id;
    Timestamp date;
    QString sectionName;
    qint64 sectionColor = 0;
    QString problemText;
    QString note;  // trimmed; may be empty
    QList<ProofMedia> media;
    bool solved = false;
    std::optional<bool> aiChecked;  // absent in entries that do not record it

    static std::optional<ProofEntry> fromJson(platform::JsonValue &value);
    void write(platform::JsonWriter &w) const;
    // Records have no equality of their own; this compares every field (tests, round trips).
    friend bool operator==(const ProofEntry &, const ProofEntry &) = default;
};

struct UserData {
    QList<ProblemSection> sections;
    std::optional<DailyPick> currentPick;
    QList<ProofEntry> proofs;  // oldest first
    bool onboarded = false;
    std::optional<SavingsGoal> savings;
    QList<PersonalGoal> goals;

    void write(platform::JsonWriter &w) const;

    // The document's bytes; absent when the bytes are not a valid document (see
    // platform/data/JsonDocument.h and platform/data/RecordFields.h for the rules).
    static std::optional<UserData> decode(const QByteArray &bytes);
    // Compact JSON; absent with a description in *error when a number has no JSON form.
    std::optional<QByteArray> encode(QString *error = nullptr) const;

    friend bool operator==(const UserData &, const UserData &) = default;
};

}  // namespace problems
