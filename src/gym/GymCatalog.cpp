/*
 * Turns the gym tables into values and text that QML can show. A rank from QML is first clamped to
 * a level; single lookups then build a value straight from GymLibrary, while the per-level lists
 * are built once and kept in arrays indexed by level. Both routes go through the info overloads,
 * so a workout reads the same in a list and on its own page. Workout items hold just an exercise
 * id, which is resolved to a name and icon here.
 */
#include "gym/GymCatalog.h"

#include <QQmlEngine>

namespace gym {

using namespace Qt::StringLiterals;

namespace {
const QString dot = u" · "_s;

// Ranks out of range go to the nearest level, -1 to 0 and 7 to 2, which also keeps the index into
// the three-slot list arrays in bounds.
GymLevel level(int rank) { return GymLevel(qBound(0, rank, 2)); }
}  // namespace

QString itemDetail(const Workout &workout, const WorkoutItem &item) {
    QStringList parts;
    // Fewer than two rounds means plain sets. Reps need their unit added, since shortText gives a
    // bare number: 3 sets of 10 become "3 × 10 reps", while 30 seconds become "3 × 30s".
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

ExerciseInfo GymCatalog::info(const Exercise &e) {
    return {e.id, e.name, int(e.level), title(e.level), e.icon, e.muscles, e.howTo};
}

WorkoutInfo GymCatalog::info(const Workout &w) {
    QList<WorkoutItemInfo> items;
    for (const WorkoutItem &item : w.items) {
        // An unknown exercise id still yields a row, with the id as its name.
        const Exercise e = GymLibrary::resolve(item.exerciseID);
        items.append({item.id.toString(QUuid::WithoutBraces), item.exerciseID, e.name, e.icon, itemDetail(w, item)});
    }
    return {w.id,
            w.name,
            int(w.level),
            code(w.level),
            title(w.level),
            int(w.goal),
            title(w.goal),
            w.minutes,
            QString::number(w.minutes) + QStringLiteral(" min"),
            w.summary,
            w.equipment.value_or(QString()),
            w.rounds,
            QString::number(w.rounds) + QStringLiteral(" rounds"),
            rowLine(w),
            w.rounds < 2 ? QStringLiteral("Exercises") : u"Circuit — do all, then repeat"_s,
            items};
}

namespace {
// Made on first use and kept as long as the catalog lives; QML never takes one over.
template <typename Info, typename Item>
kit::RecordList *kept(kit::RecordList *&list, QObject *owner, const QList<Item> &items) {
    // The parameter refers to the catalog's own array slot, so the list made here is found again
    // next time. Later calls ignore items, though the caller has already collected them.
    if (!list) {
        QList<Info> rows;
        for (const Item &item : items)
            rows.append(GymCatalog::info(item));
        list = kit::RecordList::of<Info>(owner);
        QQmlEngine::setObjectOwnership(list, QQmlEngine::CppOwnership);
        list->assign(rows);
    }
    return list;
}
}  // namespace

kit::RecordList *GymCatalog::workouts(int rank) {
    return kept<WorkoutInfo>(m_workouts[int(level(rank))], this, GymLibrary::workouts(level(rank)));
}

kit::RecordList *GymCatalog::exercises(int rank) {
    return kept<ExerciseInfo>(m_exercises[int(level(rank))], this, GymLibrary::exercises(level(rank)));
}

WorkoutInfo GymCatalog::workout(const QString &id) const {
    const Workout *w = GymLibrary::workout(id);
    return w ? info(*w) : WorkoutInfo();
}

ExerciseInfo GymCatalog::exercise(const QString &id) const { return info(GymLibrary::resolve(id)); }

}  // namespace gym
