/*
 * Creates the properties of the improvement screens over stores of one sample user, and prepares
 * the diet guide through the settings instead. The screens with skills go through one helper that
 * marks the wanted ones done. The stores belong to the caller's object. The diet guide gets an
 * empty map, as its state lies in the shared settings store, which outlives the call.
 */
#include "app/dev/previews/improvement/Previews.h"

#include "improvement/ImprovementStore.h"
#include "nutrition/NutritionPlan.h"
#include "nutrition/TrackerStore.h"
#include "platform/settings/Settings.h"

#include <QQmlEngine>

namespace improvement::Previews {

// A const at namespace scope is local to its file by default. The extern declaration in the header
// is what lets other files link to it.
const QString sampleUser = QStringLiteral("local-improvement-preview");

namespace {

template <typename T>
T *owned(T *object) {
    // Keeps the QML engine from deleting an object that its C++ parent will delete.
    QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
    return object;
}

ImprovementStore *sampleStore(QObject *owner, const QStringList &done) {
    auto *store = owned(new ImprovementStore(sampleUser, owner));
    // toggleDone flips the state, so a skill that is already done would become undone without the
    // check. Skills outside the list stay as the store has them.
    for (const QString &id : done)
        if (!store->isDone(id))
            store->toggleDone(id);
    return store;
}

// The parameter turns a store pointer into a plain QObject pointer, so the variant holds that type
// and not the store's own.
QVariant object(QObject *o) { return QVariant::fromValue(o); }

}  // namespace

QVariantMap tab(QObject *owner) {
    ImprovementStore *store = sampleStore(owner, {QStringLiteral("s-eye"), QStringLiteral("s-hi"), QStringLiteral("d-aware")});
    auto *tracker = owned(new nutrition::TrackerStore(sampleUser, owner));
    return {{QStringLiteral("improvement"), object(store)}, {QStringLiteral("tracker"), object(tracker)}};
}

QVariantMap track(QObject *owner, const QString &track) {
    ImprovementStore *store = sampleStore(owner, {QStringLiteral("s-eye"), QStringLiteral("s-hi"), QStringLiteral("d-aware")});
    return {{QStringLiteral("improvement"), object(store)}, {QStringLiteral("track"), track}};
}

QVariantMap skill(QObject *owner, const QString &skillID, bool done) {
    // An empty list marks nothing, which leaves the store as it was loaded.
    ImprovementStore *store = sampleStore(owner, done ? QStringList{skillID} : QStringList{});
    return {{QStringLiteral("improvement"), object(store)}, {QStringLiteral("skillID"), skillID}};
}

QVariantMap dietGuide(const QString &goal) {
    platform::SettingsStore &settings = platform::SettingsStore::standard();
    // An empty goal removes all nine inputs. Any other goal writes weight, height and goal, and
    // the remaining six keys keep their values.
    if (goal.isEmpty()) {
        for (const QString &key : {nutrition::calcKeys::units, nutrition::calcKeys::sex, nutrition::calcKeys::goal,
                                   nutrition::calcKeys::activity, nutrition::calcKeys::age, nutrition::calcKeys::weight,
                                   nutrition::calcKeys::heightCm, nutrition::calcKeys::heightFt,
                                   nutrition::calcKeys::heightIn})
            settings.remove(key);
    } else {
        settings.setValue(nutrition::calcKeys::weight, QStringLiteral("70"));
        settings.setValue(nutrition::calcKeys::heightCm, QStringLiteral("175"));
        settings.setValue(nutrition::calcKeys::goal, goal);
    }
    return {};
}

}  // namespace improvement::Previews
