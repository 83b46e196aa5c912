#include "improvement/DietGuide.h"

#include "kit/Fmt.h"
#include "platform/Settings.h"

#include <QVariantMap>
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

namespace {
QString u8(const char *s) { return QString::fromUtf8(s); }
}  // namespace

const QList<Rule> &rules() {
    static const QList<Rule> list = {
        {u8("fork.knife"), u8("Protein in every meal"),
         u8("Eggs, kwark, chicken, fish, beans or a shake. It keeps you full and builds muscle.")},
        {u8("leaf.fill"), u8("Half your plate veggies or fruit"),
         u8("Fills you up with few calories, plus vitamins and fiber.")},
        {u8("takeoutbag.and.cup.and.straw.fill"), u8("Smart carbs"),
         u8("Oats, whole-grain bread, rice, potatoes, pasta. Fuel for school and training.")},
        {u8("drop.fill"), u8("Water, not soda"),
         u8("Soda and energy drinks are sugar you don't notice. Drink water or tea.")},
        {u8("clock.fill"), u8("Regular meals"),
         u8("3 meals + 1–2 snacks. Don't skip breakfast and end up starving after school.")},
        {u8("hand.thumbsup.fill"), u8("80/20"), u8("Eat well 80% of the time. A pizza with friends is fine.")},
    };
    return list;
}

const QList<Meal> &sampleDay(NutritionGoal goal) {
    static const QList<Meal> lose = {
        {u8("Breakfast"), u8("Oats (40 g) with skyr and berries"), 330, 25},
        {u8("Lunch"), u8("2 whole-grain sandwiches with chicken + veggies"), 420, 32},
        {u8("Snack"), u8("Apple + 250 g low-fat kwark"), 255, 28},
        {u8("Dinner"), u8("Salmon, potatoes, big portion of vegetables"), 560, 38},
        {u8("Evening"), u8("Protein shake or cottage cheese"), 130, 24},
    };
    static const QList<Meal> maintain = {
        {u8("Breakfast"), u8("Oats (60 g) with milk, banana and peanut butter"), 560, 22},
        {u8("Lunch"), u8("3 whole-grain sandwiches: egg, cheese, chicken"), 560, 36},
        {u8("Snack"), u8("Skyr with fruit + handful of nuts"), 330, 24},
        {u8("Dinner"), u8("Pasta with lean minced beef and tomato sauce + salad"), 720, 45},
        {u8("Evening"), u8("Kwark with a bit of muesli"), 260, 28},
    };
    static const QList<Meal> gain = {
        {u8("Breakfast"), u8("Oats (80 g) with milk, banana, peanut butter + 2 eggs"), 850, 40},
        {u8("Lunch"), u8("4 whole-grain sandwiches: chicken, cheese, egg"), 750, 48},
        {u8("Snack"), u8("Protein shake with milk + banana"), 450, 34},
        {u8("Dinner"), u8("Rice (250 g) with chicken and vegetables"), 780, 55},
        {u8("Evening"), u8("Kwark with muesli and honey"), 400, 30},
    };
    switch (goal) {
    case NutritionGoal::lose: return lose;
    case NutritionGoal::maintain: return maintain;
    case NutritionGoal::gain: break;
    }
    return gain;
}

const QList<Groceries> &groceries() {
    static const QList<Groceries> list = {
        {u8("Protein"), u8("Eggs, kwark, skyr, chicken breast, tuna, salmon, lean minced beef, beans, protein powder")},
        {u8("Carbs"), u8("Oats, whole-grain bread, rice, whole-grain pasta, potatoes, wraps")},
        {u8("Fats"), u8("Peanut butter, nuts, olive oil, avocado, cheese")},
        {u8("Veggies & fruit"),
         u8("Bananas, apples, berries (frozen is fine), broccoli, peppers, salad, frozen vegetable mixes")},
    };
    return list;
}

const QStringList &limit() {
    static const QStringList list = {u8("Soda and energy drinks"), u8("Chips and candy every day"),
                                     u8("Fast food more than once a week"),
                                     u8("Eating late at night out of boredom")};
    return list;
}

QString goalLabel(NutritionGoal goal) {
    switch (goal) {
    case NutritionGoal::lose: return QStringLiteral("Lose fat");
    case NutritionGoal::maintain: return QStringLiteral("Maintain");
    case NutritionGoal::gain: break;
    }
    return QStringLiteral("Build muscle");
}

}  // namespace DietGuide

DietGuideTexts dietGuideTexts(const std::optional<NutritionPlan> &plan) {
    DietGuideTexts t;
    t.hasPlan = plan.has_value();
    t.goal = plan ? plan->goal : NutritionGoal::maintain;
    t.day = DietGuide::sampleDay(t.goal);
    t.sampleHeading = QStringLiteral("Sample day \u00B7 ") + DietGuide::goalLabel(t.goal);
    for (const DietGuide::Meal &m : t.day) {
        t.dayKcal += m.kcal;
        t.dayProtein += m.protein;
    }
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
    connect(&platform::SettingsStore::standard(), &platform::SettingsStore::changed, this,
            [this](const QString &key) {
                if (nutrition::calcKeys::isCalcKey(key))
                    refresh();
            });
}

void DietGuideModel::refresh() {
    DietGuideTexts texts = dietGuideTexts(NutritionPlan::current());
    if (texts == m_texts)
        return;
    m_texts = std::move(texts);
    emit changed();
}

QVariantList DietGuideModel::meals() const {
    QVariantList list;
    for (const DietGuide::Meal &m : m_texts.day)
        list.append(QVariantMap{{QStringLiteral("time"), m.time},
                                {QStringLiteral("name"), m.name},
                                {QStringLiteral("kcal"), QStringLiteral("%1 kcal").arg(m.kcal)},
                                {QStringLiteral("protein"), QStringLiteral("%1 g P").arg(m.protein)}});
    return list;
}

QVariantList DietGuideModel::rules() const {
    QVariantList list;
    for (const DietGuide::Rule &r : DietGuide::rules())
        list.append(QVariantMap{{QStringLiteral("icon"), r.icon},
                                {QStringLiteral("title"), r.title},
                                {QStringLiteral("text"), r.text}});
    return list;
}

QVariantList DietGuideModel::groceries() const {
    QVariantList list;
    for (const DietGuide::Groceries &g : DietGuide::groceries())
        list.append(QVariantMap{{QStringLiteral("title"), g.title}, {QStringLiteral("items"), g.items}});
    return list;
}

}  // namespace improvement
