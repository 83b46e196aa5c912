/*
 * Turns an optional nutrition plan into the guide's texts and hands them, with the fixed lists, to
 * QML. dietGuideTexts() computes everything that depends on the plan, and the model keeps its
 * result in m_texts, where the getters read it. refresh() computes the texts again and emits
 * changed() only when they differ from the ones held. That signal updates the bound properties and
 * also runs showMeals(), which refills the meal list. The rules and groceries never change, so
 * they are assigned once in the constructor.
 */
#include "improvement/DietGuide.h"

#include "kit/Fmt.h"
#include "platform/settings/Settings.h"

#include <algorithm>
#include <cmath>

namespace improvement {

using nutrition::NutritionGoal;
using nutrition::NutritionPlan;

namespace {
QString wholeNumber(double v) { return kit::Fmt::whole(v); }
QString oneDecimal(double v) { return kit::Fmt::fixed(v, 1); }  // C's "%.1f", a point in every locale
}  // namespace

namespace DietGuide {

using namespace Qt::StringLiterals;

const QList<Rule> &rules() {
    // A function-local static is built on the first call and lives until the program ends, so the
    // returned reference stays valid for callers that keep it. The other lists here work the same
    // way.
    static const QList<Rule> list = {
        {u"fork.knife"_s, u"Protein in every meal"_s,
         u"Eggs, kwark, chicken, fish, beans or a shake. It keeps you full and builds muscle."_s},
        {u"leaf.fill"_s, u"Half your plate veggies or fruit"_s,
         u"Fills you up with few calories, plus vitamins and fiber."_s},
        {u"takeoutbag.and.cup.and.straw.fill"_s, u"Smart carbs"_s,
         u"Oats, whole-grain bread, rice, potatoes, pasta. Fuel for school and training."_s},
        {u"drop.fill"_s, u"Water, not soda"_s,
         u"Soda and energy drinks are sugar you don't notice. Drink water or tea."_s},
        {u"clock.fill"_s, u"Regular meals"_s,
         u"3 meals + 1–2 snacks. Don't skip breakfast and end up starving after school."_s},
        {u"hand.thumbsup.fill"_s, u"80/20"_s, u"Eat well 80% of the time. A pizza with friends is fine."_s},
    };
    return list;
}

// Picks one of three fixed days. Their totals, which the ratio text later divides by, are 1695
// kcal for lose, 2430 for maintain and 3230 for gain.
const QList<Meal> &sampleDay(NutritionGoal goal) {
    static const QList<Meal> lose = {
        {u"Breakfast"_s, u"Oats (40 g) with skyr and berries"_s, 330, 25},
        {u"Lunch"_s, u"2 whole-grain sandwiches with chicken + veggies"_s, 420, 32},
        {u"Snack"_s, u"Apple + 250 g low-fat kwark"_s, 255, 28},
        {u"Dinner"_s, u"Salmon, potatoes, big portion of vegetables"_s, 560, 38},
        {u"Evening"_s, u"Protein shake or cottage cheese"_s, 130, 24},
    };
    static const QList<Meal> maintain = {
        {u"Breakfast"_s, u"Oats (60 g) with milk, banana and peanut butter"_s, 560, 22},
        {u"Lunch"_s, u"3 whole-grain sandwiches: egg, cheese, chicken"_s, 560, 36},
        {u"Snack"_s, u"Skyr with fruit + handful of nuts"_s, 330, 24},
        {u"Dinner"_s, u"Pasta with lean minced beef and tomato sauce + salad"_s, 720, 45},
        {u"Evening"_s, u"Kwark with a bit of muesli"_s, 260, 28},
    };
    static const QList<Meal> gain = {
        {u"Breakfast"_s, u"Oats (80 g) with milk, banana, peanut butter + 2 eggs"_s, 850, 40},
        {u"Lunch"_s, u"4 whole-grain sandwiches: chicken, cheese, egg"_s, 750, 48},
        {u"Snack"_s, u"Protein shake with milk + banana"_s, 450, 34},
        {u"Dinner"_s, u"Rice (250 g) with chicken and vegetables"_s, 780, 55},
        {u"Evening"_s, u"Kwark with muesli and honey"_s, 400, 30},
    };
    // No default label, so a compiler that checks switches over enums can point out a goal added
    // later. Until it gets its own case, such a goal would fall through to the gain day.
    switch (goal) {
    case NutritionGoal::lose: return lose;
    case NutritionGoal::maintain: return maintain;
    case NutritionGoal::gain: break;
    }
    return gain;
}

const QList<Groceries> &groceries() {
    static const QList<Groceries> list = {
        {u"Protein"_s, u"Eggs, kwark, skyr, chicken breast, tuna, salmon, lean minced beef, beans, protein powder"_s},
        {u"Carbs"_s, u"Oats, whole-grain bread, rice, whole-grain pasta, potatoes, wraps"_s},
        {u"Fats"_s, u"Peanut butter, nuts, olive oil, avocado, cheese"_s},
        {u"Veggies & fruit"_s,
         u"Bananas, apples, berries (frozen is fine), broccoli, peppers, salad, frozen vegetable mixes"_s},
    };
    return list;
}

const QStringList &limit() {
    static const QStringList list = {u"Soda and energy drinks"_s, u"Chips and candy every day"_s,
                                     u"Fast food more than once a week"_s,
                                     u"Eating late at night out of boredom"_s};
    return list;
}

QString goalLabel(NutritionGoal goal) {
    // Must pair each goal with the same case as sampleDay(), because the heading puts this label
    // above that day.
    switch (goal) {
    case NutritionGoal::lose: return QStringLiteral("Lose fat");
    case NutritionGoal::maintain: return QStringLiteral("Maintain");
    case NutritionGoal::gain: break;
    }
    return QStringLiteral("Build muscle");
}

}  // namespace DietGuide

// Fills the sample day first, which needs no plan, and then the lines that do.
DietGuideTexts dietGuideTexts(const std::optional<NutritionPlan> &plan) {
    DietGuideTexts t;
    t.hasPlan = plan.has_value();
    t.goal = plan ? plan->goal : NutritionGoal::maintain;
    t.day = DietGuide::sampleDay(t.goal);
    t.sampleHeading = QStringLiteral("Sample day \u00B7 ") + DietGuide::goalLabel(t.goal);
    // The totals are summed from the meals, so editing a meal also corrects the ratio text. The
    // maintain day gives 2430 kcal and 155 g.
    for (const DietGuide::Meal &m : t.day) {
        t.dayKcal += m.kcal;
        t.dayProtein += m.protein;
    }
    // Heading, meals and totals are set by now; targets, goalLine and ratio stay empty.
    if (!plan)
        return t;

    t.targets = wholeNumber(plan->kcal) + QStringLiteral(" kcal \u00B7 ") + wholeNumber(plan->protein) +
                QStringLiteral(" g protein a day");
    t.goalLine = QStringLiteral("Goal: ") + DietGuide::goalLabel(plan->goal) + QStringLiteral(". Carbs ") +
                 wholeNumber(plan->carbs) + QStringLiteral(" g \u00B7 fat ") + wholeNumber(plan->fat) +
                 QStringLiteral(" g \u00B7 water ") + oneDecimal(plan->waterLiters) + QStringLiteral(" L");

    // From the unrounded target, so a target of 1864.9 against 1695 is "bigger (about ×1.1)".
    const double r = plan->kcal / double(std::max(t.dayKcal, 1));
    t.ratio = QStringLiteral("This day is about %1 kcal and %2 g protein. ").arg(t.dayKcal).arg(t.dayProtein);
    // Less than a tenth off counts as close. Against 2430 kcal a target of 2600 gives about 1.07
    // and no factor, while 1800 gives about 0.74 and "smaller (about ×0.7)". Past this test r is
    // at least a tenth away from 1, so the printed factor never reads ×1.0.
    if (std::abs(r - 1) < 0.1) {
        t.ratio += QStringLiteral("That's close to your target. \U0001F44C");
    } else {
        t.ratio += QStringLiteral("Make portions ") + (r > 1 ? QStringLiteral("bigger") : QStringLiteral("smaller")) +
                   QStringLiteral(" (about \u00D7") + oneDecimal(r) + QStringLiteral(") to hit your ") +
                   wholeNumber(plan->kcal) + QStringLiteral(" kcal.");
    }
    return t;
}

// --- DietGuideModel ----------------------------------------------------------------------

DietGuideModel::DietGuideModel(QObject *parent) : QObject(parent) {
    m_texts = dietGuideTexts(NutritionPlan::current());
    // Called directly because changed() is not emitted during construction; without it the meal
    // list would start empty.
    showMeals();
    m_rules->assign(DietGuide::rules());
    m_groceries->assign(DietGuide::groceries());
    // The meals property is CONSTANT, so QML keeps the same list object and sees a new day only
    // when its rows are replaced. Connected before outside code can connect, this slot runs ahead
    // of other direct handlers of changed().
    connect(this, &DietGuideModel::changed, this, &DietGuideModel::showMeals);
    // Passing this as the context object ends the connection when the model is destroyed, so the
    // lambda never runs on a dead model.
    connect(&platform::SettingsStore::standard(), &platform::SettingsStore::changed, this,
            [this](const QString &key) {
                if (nutrition::calcKeys::isCalcKey(key))
                    refresh();
            });
}

void DietGuideModel::refresh() {
    DietGuideTexts texts = dietGuideTexts(NutritionPlan::current());
    // Compares every field, meals included. Several settings written in a row, or a screen shown
    // again, cause no signal unless a visible text or figure really changed.
    if (texts == m_texts)
        return;
    // Stored before the signal, since showMeals() and the property getters read m_texts while it
    // is being delivered.
    m_texts = std::move(texts);
    emit changed();
}

void DietGuideModel::showMeals() {
    QList<MealRow> rows;
    for (const DietGuide::Meal &m : m_texts.day)
        rows.append({m.time, m.name, QStringLiteral("%1 kcal").arg(m.kcal), QStringLiteral("%1 g P").arg(m.protein)});
    m_meals->assign(rows);
}

}  // namespace improvement
