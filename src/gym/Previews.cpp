/*
 * Builds the property maps that put the gym's pages into a fixed state for screenshots. tab()
 * fills a real GymStore, which saves to disk, while player() and card() only pick ids and values
 * from their argument.
 */
#include "gym/Previews.h"

#include "gym/GymStore.h"
#include "nutrition/Previews.h"

#include <QQmlEngine>

namespace gym::Previews {

QVariantMap tab(QObject *owner, const QString &exercise, const QString &workout) {
    auto *store = new GymStore(QStringLiteral("local-screenshot-gym"), owner);
    QQmlEngine::setObjectOwnership(store, QQmlEngine::CppOwnership);
    // The store's file outlives the run, so samples are added only to an empty log; otherwise each
    // run would add three more.
    if (store->data().logs.isEmpty()) {
        store->setLevel(GymLevel::starter);
        store->log(*GymLibrary::workout(QStringLiteral("st-full-a")), 1534);
        store->log(*GymLibrary::workout(QStringLiteral("mi-hiit")), 1260);
        // Under a minute on purpose of the display rule: its history row reads "1 min".
        store->log(*GymLibrary::workout(QStringLiteral("st-full-b")), 59);
    }
    // The nutrition card reads a food log, as on the live tab.
    QVariantMap props = nutrition::Previews::tracker(owner, nutrition::Previews::Log::Day, true);
    props.insert(QStringLiteral("store"), QVariant::fromValue(store));
    props.insert(QStringLiteral("shownExercise"), exercise);
    props.insert(QStringLiteral("initialWorkout"), workout);
    return props;
}

QVariantMap player(const QString &state) {
    // The two timed states need a workout with timed steps and rests; other states use the
    // set-based one.
    const QString workout = state == QLatin1String("work-timed") || state == QLatin1String("rest")
                                ? QStringLiteral("mi-hiit")
                                : QStringLiteral("st-full-a");
    return {{QStringLiteral("workoutId"), workout}, {QStringLiteral("previewState"), state}};
}

QVariantMap card(const QString &exerciseID) {
    const Exercise e = GymLibrary::resolve(exerciseID);
    return {{QStringLiteral("exerciseId"), e.id},
            {QStringLiteral("exerciseName"), e.name},
            {QStringLiteral("icon"), e.icon},
            {QStringLiteral("cardHeight"), 320}};
}

}  // namespace gym::Previews
