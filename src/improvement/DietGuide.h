#pragma once
// The diet guide: fixed eating rules, three sample days (one per nutrition goal), a grocery
// list and things to eat less of, and the texts that fit them to the user's nutrition plan.
#include "kit/RecordList.h"
#include "nutrition/NutritionPlan.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace improvement {

namespace DietGuide {

struct Meal {
    QString time;  // slot: "Breakfast", "Lunch", "Snack", "Dinner", "Evening"
    QString name;
    int kcal = 0;
    int protein = 0;  // g
    friend bool operator==(const Meal &, const Meal &) = default;
};

struct Rule {
    Q_GADGET
    QML_VALUE_TYPE(dietrule)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString text MEMBER text)

public:
    QString icon;  // symbol name
    QString title;
    QString text;
    friend bool operator==(const Rule &, const Rule &) = default;
};

struct Groceries {
    Q_GADGET
    QML_VALUE_TYPE(groceries)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString items MEMBER items)

public:
    QString title;
    QString items;
    friend bool operator==(const Groceries &, const Groceries &) = default;
};

const QList<Rule> &rules();
// Five meals for the goal; never scaled to a plan.
const QList<Meal> &sampleDay(nutrition::NutritionGoal goal);
const QList<Groceries> &groceries();
const QStringList &limit();

// "Lose fat", "Maintain", "Build muscle".
QString goalLabel(nutrition::NutritionGoal goal);

}  // namespace DietGuide

// Everything on the guide that depends on the plan (or on there being none).
struct DietGuideTexts {
    bool hasPlan = false;
    QString targets;   // "2931 kcal · 126 g protein a day"; empty without a plan
    QString goalLine;  // "Goal: Build muscle. Carbs 423 g · fat 81 g · water 2.5 L"; empty without
    nutrition::NutritionGoal goal = nutrition::NutritionGoal::maintain;  // of the sample day
    QString sampleHeading;  // "Sample day · Maintain"
    QList<DietGuide::Meal> day;
    int dayKcal = 0;
    int dayProtein = 0;
    QString ratio;  // how far the day is from the target; empty without a plan

    friend bool operator==(const DietGuideTexts &, const DietGuideTexts &) = default;
};

// Without a plan: the maintain day and no targets or ratio.
DietGuideTexts dietGuideTexts(const std::optional<nutrition::NutritionPlan> &plan);

// A sample meal as the guide lists it, the figures as texts ("560 kcal", "22 g P").
struct MealRow {
    Q_GADGET
    QML_VALUE_TYPE(mealrow)
    Q_PROPERTY(QString time MEMBER time)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString kcal MEMBER kcal)
    Q_PROPERTY(QString protein MEMBER protein)

public:
    QString time;
    QString name;
    QString kcal;
    QString protein;
    friend bool operator==(const MealRow &, const MealRow &) = default;
};

// QML face of the guide. Reads the plan from the standard settings when created, again on
// every change of a "calc." setting (so a goal changed in the calculator shows too, not only
// the weight), and whenever the screen calls refresh() on being shown again.
class DietGuideModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasPlan READ hasPlan NOTIFY changed)
    Q_PROPERTY(QString targets READ targets NOTIFY changed)
    Q_PROPERTY(QString goalLine READ goalLine NOTIFY changed)
    Q_PROPERTY(QString sampleHeading READ sampleHeading NOTIFY changed)
    Q_PROPERTY(kit::RecordList *meals READ meals CONSTANT)  // MealRow
    Q_PROPERTY(QString ratio READ ratio NOTIFY changed)
    Q_PROPERTY(kit::RecordList *rules READ rules CONSTANT)      // DietGuide::Rule
    Q_PROPERTY(kit::RecordList *groceries READ groceries CONSTANT)  // DietGuide::Groceries
    Q_PROPERTY(QStringList limit READ limit CONSTANT)
public:
    explicit DietGuideModel(QObject *parent = nullptr);

    bool hasPlan() const { return m_texts.hasPlan; }
    QString targets() const { return m_texts.targets; }
    QString goalLine() const { return m_texts.goalLine; }
    QString sampleHeading() const { return m_texts.sampleHeading; }
    kit::RecordList *meals() const { return m_meals; }
    QString ratio() const { return m_texts.ratio; }
    kit::RecordList *rules() const { return m_rules; }
    kit::RecordList *groceries() const { return m_groceries; }
    QStringList limit() const { return DietGuide::limit(); }

    Q_INVOKABLE void refresh();

signals:
    void changed();

private:
    void showMeals();

    DietGuideTexts m_texts;
    kit::RecordList *m_meals = kit::RecordList::of<MealRow>(this);
    kit::RecordList *m_rules = kit::RecordList::of<DietGuide::Rule>(this);
    kit::RecordList *m_groceries = kit::RecordList::of<DietGuide::Groceries>(this);
};

}  // namespace improvement
