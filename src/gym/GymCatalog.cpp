#include "gym/GymCatalog.h"

#include <QQmlEngine>

namespace gym {

using namespace Qt::StringLiterals;

namespace {
const QString dot = u" · "_s;

GymLevel level(int rank) { return GymLevel(qBound(0, rank, 2)); }
}  // namespace

QString itemDetail(const Workout &workout, const WorkoutItem &item) {
    QStringList parts;
    if (workout.rounds < 2)
        parts << QString::number(item.sets) + u" × "_s + item.target.shortText() +
                     (item.target.kind == Target::Kind::reps ? QStringLiteral(" reps") : QString());
    else
        parts << item.target.text();
    if (item.note)
        parts << *item.note;
    parts << QStringLiteral("rest ") + QString::number(item.rest) + QLatin1Char('s');
    return parts.join(dot);
}

QString rowLine(const Workout &workout) {
    QString line = QString::number(workout.minutes) + QStringLiteral(" min") + dot +
                   QString::number(workout.items.size()) + QStringLiteral(" exercises");
    if (workout.rounds >= 2)
        line += dot + QString::number(workout.rounds) + QStringLiteral(" rounds");
    return line;
}

GymCatalog *GymCatalog::create(QQmlEngine *, QJSEngine *) { return new GymCatalog; }

QString GymCatalog::levelTitle(int rank) const { return title(level(rank)); }
QString GymCatalog::levelCode(int rank) const { return code(level(rank)); }
QString GymCatalog::levelDescription(int rank) const { return description(level(rank)); }
QColor GymCatalog::levelColor(int rank) const { return color(level(rank)); }

QVariantMap GymCatalog::toMap(const Exercise &e) {
    return {{QStringLiteral("id"), e.id},
            {QStringLiteral("name"), e.name},
            {QStringLiteral("level"), int(e.level)},
            {QStringLiteral("levelTitle"), title(e.level)},
            {QStringLiteral("icon"), e.icon},
            {QStringLiteral("muscles"), e.muscles},
            {QStringLiteral("howTo"), e.howTo}};
}

QVariantMap GymCatalog::toMap(const Workout &w) {
    QVariantList items;
    for (const WorkoutItem &item : w.items) {
        const Exercise e = GymLibrary::resolve(item.exerciseID);
        items.append(QVariantMap{{QStringLiteral("id"), item.id.toString(QUuid::WithoutBraces)},
                                 {QStringLiteral("exerciseId"), item.exerciseID},
                                 {QStringLiteral("name"), e.name},
                                 {QStringLiteral("icon"), e.icon},
                                 {QStringLiteral("detail"), itemDetail(w, item)}});
    }
    return {{QStringLiteral("id"), w.id},
            {QStringLiteral("name"), w.name},
            {QStringLiteral("level"), int(w.level)},
            {QStringLiteral("code"), code(w.level)},
            {QStringLiteral("levelTitle"), title(w.level)},
            {QStringLiteral("goal"), int(w.goal)},
            {QStringLiteral("goalTitle"), title(w.goal)},
            {QStringLiteral("minutes"), w.minutes},
            {QStringLiteral("minutesText"), QString::number(w.minutes) + QStringLiteral(" min")},
            {QStringLiteral("summary"), w.summary},
            {QStringLiteral("equipment"), w.equipment.value_or(QString())},
            {QStringLiteral("rounds"), w.rounds},
            {QStringLiteral("roundsText"), QString::number(w.rounds) + QStringLiteral(" rounds")},
            {QStringLiteral("rowLine"), rowLine(w)},
            {QStringLiteral("sectionLabel"), w.rounds < 2 ? QStringLiteral("Exercises")
                                                          : u"Circuit — do all, then repeat"_s},
            {QStringLiteral("items"), items}};
}

QVariantList GymCatalog::workouts(int rank) const {
    QVariantList out;
    for (const Workout &w : GymLibrary::workouts(level(rank)))
        out.append(toMap(w));
    return out;
}

QVariantList GymCatalog::exercises(int rank) const {
    QVariantList out;
    for (const Exercise &e : GymLibrary::exercises(level(rank)))
        out.append(toMap(e));
    return out;
}

QVariantMap GymCatalog::workout(const QString &id) const {
    const Workout *w = GymLibrary::workout(id);
    return w ? toMap(*w) : QVariantMap();
}

QVariantMap GymCatalog::exercise(const QString &id) const { return toMap(GymLibrary::resolve(id)); }

}  // namespace gym
