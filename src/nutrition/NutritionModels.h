#pragma once
// View models of the nutrition screens. Each reads the food log through a TrackerStore and
// the targets through NutritionPlan::current(), and redraws when the log or any "calc."
// setting changes; the screens only lay out what these give.
#include "kit/RecordList.h"
#include "nutrition/NutritionPlan.h"
#include "nutrition/NutritionRules.h"
#include "nutrition/TrackerStore.h"

#include <QAbstractListModel>
#include <QConcatenateTablesProxyModel>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace nutrition {

// Today's totals against the plan: what the hub card and the tracker's summary share.
class TodayModel : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    // The signed-in user's TrackerStore.
    Q_PROPERTY(nutrition::TrackerStore *tracker READ tracker WRITE setTracker NOTIFY trackerChanged)
    Q_PROPERTY(bool hasPlan READ hasPlan NOTIFY refreshed)
    Q_PROPERTY(QString goalText READ goalText NOTIFY refreshed)
    Q_PROPERTY(double proteinProgress READ proteinProgress NOTIFY refreshed)
    Q_PROPERTY(double kcalProgress READ kcalProgress NOTIFY refreshed)
    Q_PROPERTY(double carbs READ carbs NOTIFY refreshed)
    Q_PROPERTY(double carbsTarget READ carbsTarget NOTIFY refreshed)
    Q_PROPERTY(double fat READ fat NOTIFY refreshed)
    Q_PROPERTY(double fatTarget READ fatTarget NOTIFY refreshed)
    // Water in units of 100 ml, as the water bar counts.
    Q_PROPERTY(double water READ water NOTIFY refreshed)
    Q_PROPERTY(double waterTarget READ waterTarget NOTIFY refreshed)

public:
    explicit TodayModel(QObject *parent = nullptr);

    TrackerStore *tracker() const { return m_store; }
    void setTracker(TrackerStore *tracker);
    TrackerStore *store() const { return m_store; }

    bool hasPlan() const { return m_plan.has_value(); }
    const std::optional<NutritionPlan> &plan() const { return m_plan; }
    const NutritionTotals &totals() const { return m_totals; }
    QString goalText() const { return m_plan ? goalLabel(m_plan->goal) : QString(); }
    double proteinProgress() const;
    double kcalProgress() const;
    double carbs() const { return m_totals.carbs; }
    double carbsTarget() const { return m_plan ? m_plan->carbs : 0; }
    double fat() const { return m_totals.fat; }
    double fatTarget() const { return m_plan ? m_plan->fat : 0; }
    double water() const { return double(m_waterMl) / 1000 * 10; }
    double waterTarget() const { return m_plan ? m_plan->waterLiters * 10 : 0; }
    qint64 waterMl() const { return m_waterMl; }

    // Reads the plan and today's log anew and tells the screen.
    Q_INVOKABLE void refresh();

signals:
    void trackerChanged();
    void refreshed();

protected:
    // Derived models compute their own parts here, before refreshed() is sent.
    virtual void update() {}

private:
    QPointer<TrackerStore> m_store;
    std::optional<NutritionPlan> m_plan;
    NutritionTotals m_totals;
    qint64 m_waterMl = 0;
};

// The nutrition hub card.
class NutritionHubModel : public nutrition::TodayModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString proteinValue READ proteinValue NOTIFY refreshed)  // "52/140g"
    Q_PROPERTY(QString kcalValue READ kcalValue NOTIFY refreshed)        // "1850"
    Q_PROPERTY(QString kcalLabel READ kcalLabel NOTIFY refreshed)        // "of 2400 kcal"

public:
    using TodayModel::TodayModel;
    QString proteinValue() const;
    QString kcalValue() const;
    QString kcalLabel() const;
};

// The roles of the tracker page's rows, shared by every list the page is made of: what kind
// of row it is ("summary", "food", "entry", ...) and the texts of a food or an entry.
enum PageRole { KindRole = Qt::UserRole + 1, IdRole, NameRole, DetailRole };
QHash<int, QByteArray> pageRoleNames();

// Today's log, newest first, identified by entry id.
class FoodLogListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override { return pageRoleNames(); }
    // Moves to the new rows with one insert or one removal where that is the change, so the
    // rows already drawn stay. Never a reset: a view moves back to its top on one.
    void setEntries(const QList<FoodEntry> &entries);

private:
    struct Row {
        FoodEntry entry;
        QString detail;
        bool operator==(const Row &) const = default;
    };
    QList<Row> m_rows;
};

// The quick-add rows that match the search, in table order.
class QuickFoodListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override { return pageRoleNames(); }
    // Removes the rows that no longer match and inserts the new ones one by one, so the rows
    // that stay (and the view's place) stay.
    void setFoods(const QList<QuickFood> &foods);

private:
    QList<QuickFood> m_rows;
};

// Rows of a fixed kind each, such as a page's headings.
class FixedRowsModel : public QAbstractListModel {
    Q_OBJECT
public:
    FixedRowsModel(QStringList kinds, QObject *parent) : QAbstractListModel(parent), m_kinds(std::move(kinds)) {}
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_kinds.size()); }
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override { return pageRoleNames(); }

private:
    QStringList m_kinds;
};

// Lists one after another under the page's role names.
class PageRowsModel : public QConcatenateTablesProxyModel {
    Q_OBJECT
public:
    using QConcatenateTablesProxyModel::QConcatenateTablesProxyModel;
    QHash<int, QByteArray> roleNames() const override { return pageRoleNames(); }
};

// The tracker screen.
class TrackerModel : public nutrition::TodayModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString summaryText READ summaryText NOTIFY refreshed)
    Q_PROPERTY(QString proteinValue READ proteinValue NOTIFY refreshed)  // "52g"
    Q_PROPERTY(QString proteinLabel READ proteinLabel NOTIFY refreshed)  // "of 140g protein"
    Q_PROPERTY(QString kcalValue READ kcalValue NOTIFY refreshed)
    Q_PROPERTY(QString kcalLabel READ kcalLabel NOTIFY refreshed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY refreshed)
    Q_PROPERTY(bool statusGood READ statusGood NOTIFY refreshed)
    Q_PROPERTY(QString waterTitle READ waterTitle NOTIFY refreshed)
    Q_PROPERTY(QString logTitle READ logTitle NOTIFY refreshed)
    Q_PROPERTY(int entryCount READ entryCount NOTIFY refreshed)
    Q_PROPERTY(kit::RecordList *week READ week CONSTANT)  // WeekBar, oldest day first
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged)
    Q_PROPERTY(int foodCount READ foodCount NOTIFY searchChanged)
    Q_PROPERTY(QString noMatchText READ noMatchText NOTIFY searchChanged)  // empty while foods match
    // The page top to bottom, a row a piece: "summary", "water", "quickAdd", a "food" per
    // quick-add row that matches the search, "logTitle", an "entry" per entry of today's log
    // (newest first), "week".
    Q_PROPERTY(QAbstractItemModel *rows READ rows CONSTANT)
    Q_PROPERTY(QString lastAdded READ lastAdded NOTIFY lastAddedChanged)

public:
    explicit TrackerModel(QObject *parent = nullptr);

    QString summaryText() const { return summaryWithoutPlan(totals()); }
    QString proteinValue() const;
    QString proteinLabel() const;
    QString kcalValue() const;
    QString kcalLabel() const;
    QString statusText() const { return m_status; }
    bool statusGood() const { return m_statusGood; }
    QString waterTitle() const { return nutrition::waterTitle(waterMl()); }
    QString logTitle() const { return nutrition::logTitle(m_log->rowCount()); }
    int entryCount() const { return m_log->rowCount(); }
    QAbstractItemModel *rows() const { return m_rows; }
    kit::RecordList *week() const { return m_week; }
    QString search() const { return m_search; }
    void setSearch(const QString &search);
    int foodCount() const { return m_foods->rowCount(); }
    QString noMatchText() const { return noFoodMatch(m_search, foodCount()); }
    QString lastAdded() const { return m_lastAdded; }

    // Adds one portion of the quick-add food with this name.
    Q_INVOKABLE void quickAdd(const QString &name);
    Q_INVOKABLE void addWater(int ml);
    // Deletes the entry with this id (from the log's id role) from today's log.
    Q_INVOKABLE void remove(const QString &id);

signals:
    void searchChanged();
    void lastAddedChanged();

protected:
    void update() override;

private:
    QuickFoodListModel *m_foods;
    FoodLogListModel *m_log;
    PageRowsModel *m_rows;
    kit::RecordList *m_week = kit::RecordList::of<WeekBar>(this);
    QString m_status;
    bool m_statusGood = false;
    QString m_search;
    QString m_lastAdded;
};

// The custom food sheet's texts and its one add per opening.
class CustomFoodModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(nutrition::TrackerStore *tracker READ tracker WRITE setTracker NOTIFY changed)
    Q_PROPERTY(QString name MEMBER m_name NOTIFY changed)
    Q_PROPERTY(QString kcal MEMBER m_kcal NOTIFY changed)
    Q_PROPERTY(QString protein MEMBER m_protein NOTIFY changed)
    Q_PROPERTY(QString carbs MEMBER m_carbs NOTIFY changed)
    Q_PROPERTY(QString fat MEMBER m_fat NOTIFY changed)
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY changed)
    // Set when the log refused the food; the sheet stays open and says so.
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    using QObject::QObject;
    TrackerStore *tracker() const { return m_store; }
    void setTracker(TrackerStore *tracker);
    bool canAdd() const { return !m_added && canAddCustom(m_kcal, m_protein); }
    QString error() const { return m_error; }

    // Adds the food to today's log once; true when it was added (the sheet then closes).
    Q_INVOKABLE bool add();

signals:
    void changed();

private:
    QPointer<TrackerStore> m_store;
    QString m_name, m_kcal, m_protein, m_carbs, m_fat, m_error;
    bool m_added = false;
};

// The calculator: the nine inputs, each stored at once through a typed setter, and the
// texts of the plan they make.
class NutritionCalculatorModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Case indexes, in case order.
    Q_PROPERTY(int units READ units WRITE setUnits NOTIFY changed)
    Q_PROPERTY(int sex READ sex WRITE setSex NOTIFY changed)
    Q_PROPERTY(int goal READ goal WRITE setGoal NOTIFY changed)
    Q_PROPERTY(int activity READ activity WRITE setActivity NOTIFY changed)
    // Whole numbers; doubles so that any stored size reaches the screen unharmed.
    Q_PROPERTY(double age READ age NOTIFY changed)
    Q_PROPERTY(double heightFt READ heightFt NOTIFY changed)
    Q_PROPERTY(double heightIn READ heightIn NOTIFY changed)
    Q_PROPERTY(QString weightText READ weightText WRITE setWeightText NOTIFY changed)
    Q_PROPERTY(QString heightCmText READ heightCmText WRITE setHeightCmText NOTIFY changed)
    Q_PROPERTY(QStringList unitsLabels READ unitsLabelsList CONSTANT)
    Q_PROPERTY(QStringList sexLabels READ sexLabelsList CONSTANT)
    Q_PROPERTY(QStringList goalLabels READ goalLabelsList CONSTANT)
    Q_PROPERTY(QStringList activityLabels READ activityLabelsList CONSTANT)

    Q_PROPERTY(bool hasPlan READ hasPlan NOTIFY changed)
    Q_PROPERTY(QString proteinText READ proteinText NOTIFY changed)  // "126 g"
    Q_PROPERTY(QString perMealText READ perMealText NOTIFY changed)
    Q_PROPERTY(QString rangeText READ rangeText NOTIFY changed)
    Q_PROPERTY(QString kcalText READ kcalText NOTIFY changed)
    Q_PROPERTY(QString carbsText READ carbsText NOTIFY changed)
    Q_PROPERTY(QString fatText READ fatText NOTIFY changed)
    Q_PROPERTY(QString waterText READ waterText NOTIFY changed)
    Q_PROPERTY(QString fiberText READ fiberText NOTIFY changed)
    Q_PROPERTY(QString burnText READ burnText NOTIFY changed)
    Q_PROPERTY(bool showTeenNote READ showTeenNote NOTIFY changed)
    // The energy split: shares of the bar (0...1) and the legend texts.
    Q_PROPERTY(double proteinShare READ proteinShare NOTIFY changed)
    Q_PROPERTY(double carbsShare READ carbsShare NOTIFY changed)
    Q_PROPERTY(QString proteinPercent READ proteinPercent NOTIFY changed)
    Q_PROPERTY(QString carbsPercent READ carbsPercent NOTIFY changed)
    Q_PROPERTY(QString fatPercent READ fatPercent NOTIFY changed)

public:
    explicit NutritionCalculatorModel(QObject *parent = nullptr);

    int units() const { return int(m_in.units); }
    int sex() const { return int(m_in.sex); }
    int goal() const { return int(m_in.goal); }
    int activity() const { return int(m_in.activity); }
    double age() const { return double(m_in.age); }
    double heightFt() const { return double(m_in.heightFt); }
    double heightIn() const { return double(m_in.heightIn); }
    QString weightText() const { return m_in.weightText; }
    QString heightCmText() const { return m_in.heightCmText; }
    const NutritionInputs &inputs() const { return m_in; }
    const std::optional<NutritionPlan> &plan() const { return m_plan; }

    void setUnits(int index);
    void setSex(int index);
    void setGoal(int index);
    void setActivity(int index);
    void setWeightText(const QString &text);
    void setHeightCmText(const QString &text);
    // Stored as integers (the steppers' values arrive as numbers of any kind).
    Q_INVOKABLE void setAge(double years);
    Q_INVOKABLE void setHeightFt(double feet);
    Q_INVOKABLE void setHeightIn(double inches);
    // Stores the activity after the light haptic of its row.
    Q_INVOKABLE void chooseActivity(int index);

    QStringList unitsLabelsList() const { return unitsLabels(); }
    QStringList sexLabelsList() const { return sexLabels(); }
    QStringList goalLabelsList() const { return goalLabels(); }
    QStringList activityLabelsList() const { return activityLabels(); }

    bool hasPlan() const { return m_plan.has_value(); }
    QString proteinText() const;
    QString perMealText() const;
    QString rangeText() const;
    QString kcalText() const;
    QString carbsText() const;
    QString fatText() const;
    QString waterText() const;
    QString fiberText() const;
    QString burnText() const;
    bool showTeenNote() const { return m_in.age <= 17 && m_in.goal == NutritionGoal::lose; }
    double proteinShare() const;
    double carbsShare() const;
    QString proteinPercent() const;
    QString carbsPercent() const;
    QString fatPercent() const;

    // Reads the stored inputs anew.
    Q_INVOKABLE void reload();

signals:
    void changed();

private:
    void store(const QString &key, const QVariant &value);
    double energyTotal() const;
    NutritionInputs m_in;
    std::optional<NutritionPlan> m_plan;
};

}  // namespace nutrition
