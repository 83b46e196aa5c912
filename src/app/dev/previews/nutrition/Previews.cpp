/*
 * Puts sample nutrition data where the real screens look for it: calculator inputs into the
 * settings and a food log into the sample user's file. The calculator state is set first, then the
 * log is written, and only then is the returned store created over that file. The preview with a
 * sheet builds on the tracker, and the tracker on the calculator. Settings and file are shared, so
 * a later call replaces what an earlier one left.
 */
#include "app/dev/previews/nutrition/Previews.h"

#include "nutrition/NutritionPlan.h"
#include "nutrition/TrackerStore.h"
#include "platform/settings/Settings.h"
#include "platform/time/Clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQmlEngine>

namespace nutrition::Previews {

namespace {

const QString sampleUser = QStringLiteral("local-screenshot");

void clearCalc() {
    auto &s = platform::SettingsStore::standard();
    // All nine keys go, because a state writes only some of them. Metric after ImperialTeen would
    // otherwise keep the imperial units and the age of 17.
    for (const QString &key : {calcKeys::units, calcKeys::sex, calcKeys::goal, calcKeys::activity, calcKeys::age,
                               calcKeys::weight, calcKeys::heightCm, calcKeys::heightFt, calcKeys::heightIn})
        s.remove(key);
}

FoodEntry entry(const QString &name, double kcal, double protein, double carbs, double fat, const QDateTime &at) {
    FoodEntry e;
    e.id = QUuid::createUuid();
    e.name = name;
    e.kcal = kcal;
    e.protein = protein;
    e.carbs = carbs;
    e.fat = fat;
    e.time = platform::Timestamp::fromDateTime(at);
    return e;
}

DayMap sampleDays(Log log) {
    DayMap days;
    // The empty map is still encoded and written by tracker(), so it replaces an earlier log.
    if (log == Log::Empty)
        return days;
    // The time is read once, so the key of today and the dates of the entries agree even if
    // midnight passes meanwhile.
    const QDateTime now = platform::Clock::now();
    const QDate today = now.date();
    auto at = [&](int daysBack, int hour, int minute) {
        return QDateTime(today.addDays(-daysBack), QTime(hour, minute));
    };
    DayLog &t = days[TrackerStore::key(now)];
    // Today adds up to 1248.7 kcal and 113.4 protein.
    t.entries = {entry(QStringLiteral("Oats"), 228, 8, 39, 4, at(0, 7, 45)),
                 entry(QStringLiteral("Low-fat quark (kwark)"), 160, 28, 10, 1, at(0, 7, 50)),
                 entry(QStringLiteral("Chicken breast"), 248, 46, 0, 5, at(0, 12, 30)),
                 entry(QStringLiteral("Grandma's extra large lasagna with cheese and spinach"), 612.7, 31.4, 58.9, 27.2, at(0, 18, 15))};
    t.waterMl = 1250;
    if (log == Log::DayAndWeek) {
        const double protein[] = {96, 131, 74, 142, 168, 110};
        // Counts from six days ago to yesterday, so today's entries stay untouched. The index 6 -
        // back runs from 0 to 5 and must fit the six values above.
        for (int back = 6; back >= 1; --back) {
            const double p = protein[6 - back];
            // The other values follow from the protein: six days back it is 96, which gives 1728
            // kcal, 192 carbs and 48 fat.
            days[TrackerStore::key(at(back, 12, 0))].entries = {
                entry(QStringLiteral("Sample day"), p * 18, p, p * 2, p / 2, at(back, 12, 0))};
        }
    }
    return days;
}

}  // namespace

QVariantMap calculator(Calculator state) {
    // Clearing comes first; for Empty it is the whole job.
    clearCalc();
    auto &s = platform::SettingsStore::standard();
    if (state == Calculator::Metric) {
        s.setValue(calcKeys::weight, QStringLiteral("70"));
        s.setValue(calcKeys::heightCm, QStringLiteral("175"));
    } else if (state == Calculator::ImperialTeen) {
        s.setValue(calcKeys::units, rawValue(NutritionUnits::imperial));
        s.setValue(calcKeys::sex, rawValue(NutritionSex::female));
        s.setValue(calcKeys::goal, rawValue(NutritionGoal::lose));
        s.setValue(calcKeys::activity, rawValue(NutritionActivity::sitting));
        s.setValue(calcKeys::age, qint64(17));
        s.setValue(calcKeys::weight, QStringLiteral("150"));
        s.setValue(calcKeys::heightFt, qint64(5));
        s.setValue(calcKeys::heightIn, qint64(4));
    }
    return {};
}

QVariantMap tracker(QObject *owner, Log log, bool withPlan) {
    calculator(withPlan ? Calculator::Metric : Calculator::Empty);
    QString path;
    {
        // This store only tells the path. The scope ends it before the file is written, so two
        // stores of the user never exist together here.
        TrackerStore probe(sampleUser);
        path = probe.filePath();
    }
    const std::optional<QByteArray> bytes = encodeDays(sampleDays(log));
    if (!path.isEmpty() && bytes) {
        // Opening a file for writing does not create its folders.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        // Truncate drops the tail of a longer older log. The file closes at the end of this block,
        // so its bytes are flushed before the store below is made.
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(*bytes);
    }
    auto *store = new TrackerStore(sampleUser, owner);
    QQmlEngine::setObjectOwnership(store, QQmlEngine::CppOwnership);
    return {{QStringLiteral("tracker"), QVariant::fromValue<QObject *>(store)}};
}

QVariantMap preview(QObject *owner, const QString &show, Log log, bool withPlan) {
    QVariantMap props = tracker(owner, log, withPlan);
    props.insert(QStringLiteral("show"), show);
    return props;
}

}  // namespace nutrition::Previews
