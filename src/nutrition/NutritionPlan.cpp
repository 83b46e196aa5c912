/*
 * Turns the calculator's stored settings into daily targets. Control runs one way: current() reads
 * the inputs, then make() checks them and calculates. The two halves treat bad data differently:
 * reading replaces a missing or unknown value with a default, while make() gives no plan once a
 * number is out of range. The raw texts tie the enums to the settings. Nothing is cached here, so
 * a changed setting takes effect at the next call.
 */
#include "nutrition/NutritionPlan.h"

#include "platform/settings/Settings.h"
#include "platform/text/NumberReader.h"

#include <QVariant>
#include <algorithm>
#include <cmath>

namespace nutrition {

namespace {

// Compares the text with rawValue() of each listed case, so both directions share one set of names
// and cannot drift apart. The match is exact: "Lose" gives no value. A new case is found only once
// it is in the header's array too.
template <typename E, std::size_t N>
std::optional<E> fromRaw(const std::array<E, N> &cases, const QString &raw) {
    for (const E c : cases) {
        if (rawValue(c) == raw)
            return c;
    }
    return std::nullopt;
}

std::optional<QString> storedString(const platform::SettingsStore &settings, const QString &key) {
    return settings.stringValue(key);
}

// Only a value stored as an integer counts; a double or a text is as good as missing.
std::optional<qint64> storedInteger(const platform::SettingsStore &settings, const QString &key) {
    const QVariant v = settings.value(key);
    // A QVariant holding a plain int fails this test as well; the value has to arrive as a 64-bit
    // integer.
    if (v.typeId() != QMetaType::LongLong)
        return std::nullopt;
    return v.toLongLong();
}

}  // namespace

// read() looks for these same texts in the settings, so renaming one makes values already stored
// fall back to the default.
QString rawValue(NutritionUnits units) {
    return units == NutritionUnits::imperial ? QStringLiteral("imperial") : QStringLiteral("metric");
}

QString rawValue(NutritionSex sex) {
    return sex == NutritionSex::female ? QStringLiteral("female") : QStringLiteral("male");
}

QString rawValue(NutritionGoal goal) {
    switch (goal) {
    case NutritionGoal::lose: return QStringLiteral("lose");
    case NutritionGoal::maintain: return QStringLiteral("maintain");
    case NutritionGoal::gain: return QStringLiteral("gain");
    }
    // Reached only by a value outside the enum. With no default label, the compiler can warn when
    // a new case lacks its text.
    return {};
}

QString rawValue(NutritionActivity activity) {
    switch (activity) {
    case NutritionActivity::sitting: return QStringLiteral("sitting");
    case NutritionActivity::light: return QStringLiteral("light");
    case NutritionActivity::moderate: return QStringLiteral("moderate");
    case NutritionActivity::active: return QStringLiteral("active");
    case NutritionActivity::athlete: return QStringLiteral("athlete");
    }
    return {};
}

std::optional<NutritionUnits> unitsFromRaw(const QString &raw) { return fromRaw(allUnits, raw); }
std::optional<NutritionSex> sexFromRaw(const QString &raw) { return fromRaw(allSexes, raw); }
std::optional<NutritionGoal> goalFromRaw(const QString &raw) { return fromRaw(allGoals, raw); }
std::optional<NutritionActivity> activityFromRaw(const QString &raw) { return fromRaw(allActivities, raw); }

double activityFactor(NutritionActivity activity) {
    switch (activity) {
    case NutritionActivity::sitting: return 1.2;
    case NutritionActivity::light: return 1.375;
    case NutritionActivity::moderate: return 1.55;
    case NutritionActivity::active: return 1.725;
    case NutritionActivity::athlete: return 1.9;
    }
    return 1.2;
}

// A key added to calcKeys has to be added here too, or readers that ask this function miss its
// changes.
bool calcKeys::isCalcKey(const QString &key) {
    return key == units || key == sex || key == goal || key == activity || key == age || key == weight
           || key == heightCm || key == heightFt || key == heightIn;
}

NutritionInputs NutritionInputs::read(const platform::SettingsStore &settings) {
    NutritionInputs in;
    // A missing key gives an empty optional, which equals no text, so it falls back just as an
    // unknown text does.
    in.units = storedString(settings, calcKeys::units) == QStringLiteral("imperial") ? NutritionUnits::imperial
                                                                                     : NutritionUnits::metric;
    in.sex = storedString(settings, calcKeys::sex) == QStringLiteral("female") ? NutritionSex::female
                                                                               : NutritionSex::male;
    // A missing key and an unknown text share one fallback. The defaults here repeat the member
    // initialisers of NutritionInputs, so change both together.
    in.goal = goalFromRaw(storedString(settings, calcKeys::goal).value_or(QString())).value_or(NutritionGoal::gain);
    in.activity = activityFromRaw(storedString(settings, calcKeys::activity).value_or(QString()))
                      .value_or(NutritionActivity::moderate);
    // Not range-checked here: a stored age of 7 is passed on as 7, and make() then refuses it.
    in.age = storedInteger(settings, calcKeys::age).value_or(16);
    in.weightText = storedString(settings, calcKeys::weight).value_or(QString());
    in.heightCmText = storedString(settings, calcKeys::heightCm).value_or(QString());
    in.heightFt = storedInteger(settings, calcKeys::heightFt).value_or(5);
    in.heightIn = storedInteger(settings, calcKeys::heightIn).value_or(9);
    return in;
}

std::optional<NutritionPlan> NutritionPlan::make(NutritionUnits units, NutritionSex sex, NutritionGoal goal,
                                                 NutritionActivity activity, qint64 age, const QString &weightText,
                                                 const QString &heightCmText, qint64 heightFt, qint64 heightIn) {
    const std::optional<double> weight = platform::readNumber(weightText);
    // The negated comparison refuses NaN as well as 20 itself. The limit applies before
    // conversion, so in imperial units it means 20 lb.
    if (!weight || !(*weight > 20))
        return std::nullopt;
    const double kg = units == NutritionUnits::imperial ? *weight * 0.453592 : *weight;

    double cm = 0;
    if (units == NutritionUnits::imperial) {
        // In doubles: stored feet and inches may be of any size, and an integer sum could overflow.
        const double inches = double(heightFt) * 12 + double(heightIn);
        // 37 itself passes, while the metric limit of 90 is refused. 5 ft 9 in gives 69 inches,
        // then 175.26 cm.
        if (inches < 37)
            return std::nullopt;
        cm = inches * 2.54;
    } else {
        const std::optional<double> height = platform::readNumber(heightCmText);
        if (!height || !(*height > 90))
            return std::nullopt;
        cm = *height;
    }

    if (age < 10)
        return std::nullopt;

    NutritionPlan p;
    // A male of 70 kg, 175 cm and 16 years gets 700 + 1093.75 - 80 + 5 = 1718.75 kcal; moderate
    // activity makes that about 2664, and the gain goal about 2930.
    p.bmr = 10 * kg + 6.25 * cm - 5 * double(age) + (sex == NutritionSex::female ? -161 : 5);
    p.tdee = p.bmr * activityFactor(activity);
    double target = p.tdee;
    // Gain keeps this value and maintain keeps the target above; each case sets only what differs.
    double proteinPerKg = 1.8;
    switch (goal) {
    case NutritionGoal::lose:
        // The cut is 10% up to age 17 and 20% from 18. For a sitting adult, 1.2 × 0.8 is 0.96 of
        // resting energy, so the floor below takes over.
        target = p.tdee * (age < 18 ? 0.9 : 0.8);
        proteinPerKg = 2.0;
        break;
    case NutritionGoal::maintain:
        proteinPerKg = 1.6;
        break;
    case NutritionGoal::gain:
        target = p.tdee * 1.1;
        break;
    }
    // The target never falls below resting energy.
    p.kcal = std::max(p.bmr, target);
    p.protein = kg * proteinPerKg;
    // A quarter of the energy at 9 kcal per gram, but at least 0.6 g per kg. In the example above,
    // 81.4 g beats the floor of 42 g.
    p.fat = std::max(p.kcal * 0.25 / 9, kg * 0.6);
    // Carbs take the energy left over, so kcal, protein and fat must be final by now. When those
    // two already use up more than the target, carbs stop at 0 and the grams add up to more than
    // kcal.
    p.carbs = std::max(0.0, (p.kcal - 4 * p.protein - 9 * p.fat) / 4);
    p.proteinMin = kg * 1.6;
    p.proteinMax = kg * 2.2;
    p.fiber = p.kcal / 1000 * 14;
    p.waterLiters = kg * 0.035;
    p.goal = goal;
    p.age = age;

    // Absurd inputs can overflow a value to infinity (or infinity minus infinity to NaN):
    // such a plan could be neither shown nor compared, so it is no plan.
    for (const double v : {p.bmr, p.tdee, p.kcal, p.protein, p.proteinMin, p.proteinMax, p.fat, p.carbs, p.fiber,
                           p.waterLiters}) {
        if (!std::isfinite(v))
            return std::nullopt;
    }
    return p;
}

std::optional<NutritionPlan> NutritionPlan::make(const NutritionInputs &in) {
    return make(in.units, in.sex, in.goal, in.activity, in.age, in.weightText, in.heightCmText, in.heightFt,
                in.heightIn);
}

std::optional<NutritionPlan> NutritionPlan::current(const platform::SettingsStore &settings) {
    return make(NutritionInputs::read(settings));
}

std::optional<NutritionPlan> NutritionPlan::current() {
    return current(platform::SettingsStore::standard());
}

}  // namespace nutrition
