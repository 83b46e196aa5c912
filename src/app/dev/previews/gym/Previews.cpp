/*
 * Prepares the gym screens with sample data. The tab gets a store filled with a few workouts,
 * joined to the properties of the nutrition tracker. The player takes two steps: the properties
 * choose a workout before the view exists, then playTo drives the player of the created view. Both
 * steps need the same state, since the state decides the workout.
 */
#include "app/dev/previews/gym/Previews.h"

#include "gym/GymStore.h"
#include "gym/WorkoutPlayer.h"
#include "app/dev/previews/nutrition/Previews.h"

#include <QQmlEngine>

namespace gym::Previews {

QVariantMap tab(QObject *owner, const QString &exercise, const QString &workout) {
    auto *store = new GymStore(QStringLiteral("local-screenshot-gym"), owner);
    // The QML engine must not delete the store; it lives and dies with `owner`.
    QQmlEngine::setObjectOwnership(store, QQmlEngine::CppOwnership);
    // A store that already holds logs is left alone, so a repeated call does not turn three
    // workouts into six.
    if (store->data().logs.isEmpty()) {
        store->setLevel(GymLevel::starter);
        // The ids must be ones GymLibrary knows, because the result is dereferenced at once.
        store->log(*GymLibrary::workout(QStringLiteral("st-full-a")), 1534);
        store->log(*GymLibrary::workout(QStringLiteral("mi-hiit")), 1260);
        store->log(*GymLibrary::workout(QStringLiteral("st-full-b")), 59);
    }
    // The nutrition card reads a food log, as on the live tab.
    QVariantMap props = nutrition::Previews::tracker(owner, nutrition::Previews::Log::Day, true);
    props.insert(QStringLiteral("store"), QVariant::fromValue(store));
    props.insert(QStringLiteral("shownExercise"), exercise);
    props.insert(QStringLiteral("initialWorkout"), workout);
    return props;
}

QVariantMap player(Player state) {
    const QString workout = state == Player::WorkTimed || state == Player::Rest ? QStringLiteral("mi-hiit")
                                                                                 : QStringLiteral("st-full-a");
    return {{QStringLiteral("workoutId"), workout}};
}

void playTo(QObject *view, Player state) {
    auto *player = view ? view->property("player").value<WorkoutPlayer *>() : nullptr;
    if (!player || state == Player::Ready)
        return;
    // The revision is read anew for each call, since the step before may have changed it.
    player->start(player->revision());
    if (state == Player::Work || state == Player::WorkTimed)
        return;
    // One finished set is enough for Rest. For Done the loop then skips rests and finishes sets in
    // turn until the player reports its last phase.
    player->finishSet(player->revision());
    while (state == Player::Done && player->phase() != WorkoutPlayer::Phase::Done) {
        if (player->phase() == WorkoutPlayer::Phase::Rest)
            player->skipRest(player->revision());
        else
            player->finishSet(player->revision());
    }
}

QVariantMap card(const QString &exerciseID) {
    const Exercise e = GymLibrary::resolve(exerciseID);
    return {{QStringLiteral("exerciseId"), e.id},
            {QStringLiteral("exerciseName"), e.name},
            {QStringLiteral("icon"), e.icon},
            {QStringLiteral("cardHeight"), 320}};
}

}  // namespace gym::Previews
