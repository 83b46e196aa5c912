#pragma once
// The built-in skill lessons of the two tracks (social skills and self-defence), graded from
// basic to hard. The content is compiled in and never changes; the only per-user data about a
// skill is its done mark in the improvement store, keyed by Skill::id.
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace improvement {

enum class SkillTrack { Social, Defense };
enum class SkillLevel { Basic, Medium, Hard };

// Case orders: [social, defense] and [basic, medium, hard].
const QList<SkillTrack> &allTracks();
const QList<SkillLevel> &allLevels();

QString rawValue(SkillTrack track);  // "social", "defense"
QString title(SkillTrack track);     // "Social skills", "Self-defense"
QColor color(SkillTrack track);      // chip colour 2 or 7
// Exactly "social" or "defense"; anything else is no track.
std::optional<SkillTrack> trackFromRaw(const QString &raw);

QString rawValue(SkillLevel level);  // "basic", "medium", "hard"
QString title(SkillLevel level);     // "Basic", "Medium", "Hard"
QColor color(SkillLevel level);      // the kit's level colour rule
// Exactly the three raw texts; "Basic" or " basic" is no level.
std::optional<SkillLevel> levelFromRaw(const QString &raw);

struct Skill {
    QString id;  // unique over both tracks: "s-..." social, "d-..." defense
    SkillTrack track = SkillTrack::Social;
    SkillLevel level = SkillLevel::Basic;
    QString title;
    QString why;        // one sentence
    QStringList steps;  // exactly three
    QString action;     // the challenge (social) or practice task (defense)

    friend bool operator==(const Skill &, const Skill &) = default;
};

namespace SkillLibrary {

// 18 skills, six per level, basic first.
const QList<Skill> &social();
// 15 skills, five per level, basic first.
const QList<Skill> &defense();
const QList<Skill> &skills(SkillTrack track);
// The first skill with this id, searching social first, then defense; null when none has it.
const Skill *find(const QString &id);

}  // namespace SkillLibrary

}  // namespace improvement
