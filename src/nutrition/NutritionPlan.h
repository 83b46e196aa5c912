#pragma once
// Daily nutrition targets made from a few personal inputs (resting energy by the
// Mifflin-St Jeor equation, activity, goal), and the inputs as the calculator stores them in
// the standard settings under "calc." keys. The plan itself is never stored: every reader
// makes it anew from the stored inputs.
#include <QString>
#include <array>
#include <optional>

namespace platform {
class SettingsStore;
}

namespace nutrition {

enum class NutritionUnits { metric, imperial };
enum class NutritionSex { male, female };
enum class NutritionGoal { lose, maintain, gain };
enum class NutritionActivity { sitting, light, moderate, active, athlete };

// Every case, in order.
inline constexpr std::array allUnits{NutritionUnits::metric, NutritionUnits::imperial};
inline constexpr std::array allSexes{NutritionSex::male, NutritionSex::female};
inline constexpr std::array allGoals{NutritionGoal::lose, NutritionGoal::maintain, NutritionGoal::gain};
inline constexpr std::array allActivities{NutritionActivity::sitting, NutritionActivity::light,
                                          NutritionActivity::moderate, NutritionActivity::active,
                                          NutritionActivity::athlete};

// Raw values equal the case names; a text that is none of them gives no value.
QString rawValue(NutritionUnits units);
QString rawValue(NutritionSex sex);
QString rawValue(NutritionGoal goal);
QString rawValue(NutritionActivity activity);
std::optional<NutritionUnits> unitsFromRaw(const QString &raw);
std::optional<NutritionSex> sexFromRaw(const QString &raw);
std::optional<NutritionGoal> goalFromRaw(const QString &raw);
std::optional<NutritionActivity> activityFromRaw(const QString &raw);

// 1.2, 1.375, 1.55, 1.725, 1.9.
double activityFactor(NutritionActivity activity);

// The settings keys of the calculator's inputs.
namespace calcKeys {
inline const QString units = QStringLiteral("calc.units");
inline const QString sex = QStringLiteral("calc.sex");
inline const QString goal = QStringLiteral("calc.goal");
inline const QString activity = QStringLiteral("calc.activity");
inline const QString age = QStringLiteral("calc.age");
inline const QString weight = QStringLiteral("calc.weight");
inline const QString heightCm = QStringLiteral("calc.heightCm");
inline const QString heightFt = QStringLiteral("calc.heightFt");
inline const QString heightIn = QStringLiteral("calc.heightIn");
// True for every key above (readers redraw when one of them changes).
bool isCalcKey(const QString &key);
}  // namespace calcKeys

// The calculator's inputs, with the values used when a key is missing or unusable.
struct NutritionInputs {
    NutritionUnits units = NutritionUnits::metric;
    NutritionSex sex = NutritionSex::male;
    NutritionGoal goal = NutritionGoal::gain;
    NutritionActivity activity = NutritionActivity::moderate;
    qint64 age = 16;
    QString weightText;    // kg or lb as typed, by the units
    QString heightCmText;  // as typed; metric only
    qint64 heightFt = 5;   // imperial only
    qint64 heightIn = 9;   // inches beyond the feet; imperial only

    // Reads the "calc." keys. Integers count only when stored as integers (a double or a
    // text is missing); an unknown units or sex text reads as metric or male.
    static NutritionInputs read(const platform::SettingsStore &settings);
    friend bool operator==(const NutritionInputs &, const NutritionInputs &) = default;
};

// Daily targets; all values unrounded (screens round for display).
struct NutritionPlan {
    double bmr = 0;          // kcal per day, resting
    double tdee = 0;         // kcal per day, with activity
    double kcal = 0;         // kcal per day, the target
    double protein = 0;      // g per day
    double proteinMin = 0;   // g per day
    double proteinMax = 0;   // g per day
    double fat = 0;          // g per day
    double carbs = 0;        // g per day
    double fiber = 0;        // g per day
    double waterLiters = 0;  // litres per day
    NutritionGoal goal = NutritionGoal::gain;
    qint64 age = 0;

    // No plan when the weight text is not a number above 20 (as typed, kg or lb), the metric
    // height text not a number above 90, the imperial height below 37 inches, the age below
    // 10, or when a value would not be a finite number (absurdly large inputs).
    static std::optional<NutritionPlan> make(NutritionUnits units, NutritionSex sex, NutritionGoal goal,
                                             NutritionActivity activity, qint64 age, const QString &weightText,
                                             const QString &heightCmText, qint64 heightFt, qint64 heightIn);
    static std::optional<NutritionPlan> make(const NutritionInputs &inputs);
    // The plan of the stored inputs, read anew on every call.
    static std::optional<NutritionPlan> current();
    static std::optional<NutritionPlan> current(const platform::SettingsStore &settings);

    friend bool operator==(const NutritionPlan &, const NutritionPlan &) = default;
};

}  // namespace nutrition
