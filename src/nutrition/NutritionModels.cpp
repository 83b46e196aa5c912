/*
 * Feeds the nutrition pages: today's sums against the plan, the tracker's rows, the custom food
 * form and the calculator. Data flows one way. A user action writes to the TrackerStore or the
 * settings, their change signal comes back, and refresh() or reload() recomputes the cached values
 * and tells the views. The list models report single-row changes where they can, so that views
 * keep their other rows.
 */
#include "nutrition/NutritionModels.h"

#include "kit/Fmt.h"
#include "nutrition/Logging.h"
#include "platform/desktop/Haptics.h"
#include "platform/settings/Settings.h"
#include "platform/text/UserText.h"
#include "platform/time/Clock.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace nutrition {

using kit::Fmt::whole;

namespace {

// The receiver is the connection's context object, so the connection ends with it and onChange may
// capture it. The callback is copied into the lambda and outlives this call.
void watchCalcSettings(QObject *receiver, const std::function<void()> &onChange) {
    QObject::connect(&platform::SettingsStore::standard(), &platform::SettingsStore::changed, receiver,
                     [onChange](const QString &key) {
                         // The store announces every changed key; only the calculator's keys can
                         // alter the plan.
                         if (calcKeys::isCalcKey(key))
                             onChange();
                     });
}

// A stepper's number as a stored integer, kept to the stepper's range.
qint64 wholeIn(double value, qint64 from, qint64 to) {
    // NaN would pass through std::clamp, and converting it to an integer is undefined; any
    // non-finite value becomes the lower bound instead.
    if (!std::isfinite(value))
        return from;
    // Rounds first, then clamps: with the range 10 to 90, 17.6 gives 18 and 95 gives 90.
    return qint64(std::clamp(std::round(value), double(from), double(to)));
}

}  // namespace

// ---- TodayModel

TodayModel::TodayModel(QObject *parent) : QObject(parent) {
    // Only connects; no figures are computed here. The first refresh() comes from setTracker() or
    // from a changed setting.
    watchCalcSettings(this, [this] { refresh(); });
}

void TodayModel::setTracker(TrackerStore *store) {
    if (store == m_store)
        return;
    // Without this, the former store would go on triggering refreshes of figures that no longer
    // come from it.
    if (m_store)
        disconnect(m_store, nullptr, this, nullptr);
    m_store = store;
    if (m_store)
        connect(m_store, &TrackerStore::daysChanged, this, &TodayModel::refresh);
    // Listeners of this signal still find the former tracker's totals; the new ones are in place
    // when refreshed() is emitted.
    emit trackerChanged();
    refresh();
}

double TodayModel::proteinProgress() const {
    // The divisor is at least 1, so a plan of 0 g cannot divide by zero. The result is not capped:
    // 150 g eaten of 120 g planned gives 1.25.
    return m_plan ? m_totals.protein / std::max(m_plan->protein, 1.0) : 0;
}

double TodayModel::kcalProgress() const { return m_plan ? m_totals.kcal / std::max(m_plan->kcal, 1.0) : 0; }

// Plan, totals and water are set before update(), because TrackerModel::update() builds its status
// and bars from them. refreshed() comes last, when everything derived is consistent.
void TodayModel::refresh() {
    m_plan = NutritionPlan::current();
    const QDateTime now = platform::Clock::now();
    m_totals = m_store ? m_store->totals(now) : NutritionTotals{};
    m_waterMl = m_store ? m_store->today().waterMl : 0;
    update();
    emit refreshed();
}

// ---- NutritionHubModel

QString NutritionHubModel::proteinValue() const {
    // Reads like "82/150g"; without a plan there is no target to show and the text is empty.
    return plan() ? whole(totals().protein) + QLatin1Char('/') + whole(plan()->protein) + QLatin1Char('g') : QString();
}

QString NutritionHubModel::kcalValue() const { return whole(totals().kcal); }

QString NutritionHubModel::kcalLabel() const {
    return plan() ? QStringLiteral("of ") + whole(plan()->kcal) + QStringLiteral(" kcal") : QString();
}

// ---- The tracker page's rows

QHash<int, QByteArray> pageRoleNames() {
    // One set of roles serves the fixed rows, the foods and the log entries, so that they can be
    // joined in one page model. A row model answers a role it does not fill with an invalid
    // QVariant.
    return {{KindRole, "kind"}, {IdRole, "entryId"}, {NameRole, "name"}, {DetailRole, "detail"}};
}

QVariant FixedRowsModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_kinds.size() || role != KindRole)
        return {};
    return m_kinds.at(index.row());
}

QVariant QuickFoodListModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const QuickFood &f = m_rows.at(index.row());
    switch (role) {
    case KindRole: return QStringLiteral("food");
    case NameRole: return f.name;
    case DetailRole: return quickFoodDetail(f);
    }
    return {};
}

// Turns the shown list into the wanted one by single inserts and removals. Both lists must be
// subsets of quickFoods() in its order: a food the walk does not meet would hold its cursor back,
// and what follows it would be lost. Foods are matched by name alone.
void QuickFoodListModel::setFoods(const QList<QuickFood> &foods) {
    // Both lists keep the table's order: walk the table once.
    const auto in = [](const QList<QuickFood> &list, qsizetype at, const QuickFood &f) {
        return at < list.size() && list.at(at).name == f.name;
    };
    // row counts in m_rows as it is being edited, next in foods. Table A B C, shown A C, wanted B
    // C: A is removed at 0, B is inserted at 0, then C matches at 1 in both.
    qsizetype row = 0, next = 0;
    for (const QuickFood &f : quickFoods()) {
        const bool was = in(m_rows, row, f);
        const bool is = in(foods, next, f);
        if (was && !is) {
            beginRemoveRows({}, int(row), int(row));
            m_rows.removeAt(row);
            endRemoveRows();
            // The following row has moved up into this place, so row must not advance.
            continue;
        }
        if (!was && is) {
            beginInsertRows({}, int(row), int(row));
            m_rows.insert(row, f);
            endInsertRows();
        }
        if (is) {
            ++row;
            ++next;
        }
    }
}

// ---- FoodLogListModel

QVariant FoodLogListModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &r = m_rows.at(index.row());
    switch (role) {
    case KindRole: return QStringLiteral("entry");
    case IdRole: return r.entry.id.toString(QUuid::WithoutBraces);
    case NameRole: return r.entry.name;
    case DetailRole: return r.detail;
    }
    return {};
}

// Equal lists emit nothing, a single added or removed entry is reported as one row, and anything
// else replaces all rows. The detail text is part of the comparison, so a row whose text alone
// changed is noticed too.
void FoodLogListModel::setEntries(const QList<FoodEntry> &entries) {
    QList<Row> rows;
    rows.reserve(entries.size());
    for (const FoodEntry &e : entries)
        rows.append({e, entryDetail(e)});
    if (rows == m_rows)
        return;
    // One row more or one fewer, the rest unchanged: say just that.
    const qsizetype n = m_rows.size();
    if (rows.size() == n + 1 || rows.size() == n - 1) {
        const bool inserted = rows.size() == n + 1;
        // Insertion and removal are one case seen from two sides: the longer list is the shorter
        // one plus a single row.
        const QList<Row> &longer = inserted ? rows : m_rows;
        const QList<Row> &shorter = inserted ? m_rows : rows;
        // The first difference is where the extra row must be. If there is none, at ends at
        // shorter.size() and the extra row is the last one.
        qsizetype at = 0;
        while (at < shorter.size() && shorter.at(at) == longer.at(at))
            ++at;
        // The rest must match once the extra row is skipped. From C B A to D C B A, at is 0 and
        // the tails agree, so row 0 is inserted; from C B A to C A, at is 1 and row 1 is removed.
        if (std::equal(shorter.begin() + at, shorter.end(), longer.begin() + at + 1)) {
            if (inserted) {
                beginInsertRows({}, int(at), int(at));
                m_rows = rows;
                endInsertRows();
            } else {
                beginRemoveRows({}, int(at), int(at));
                m_rows = rows;
                endRemoveRows();
            }
            return;
        }
    }
    // Done in two steps, each with its own notice. An empty list is skipped in both, since the row
    // range 0 to -1 is not valid for the begin calls.
    if (!m_rows.isEmpty()) {
        beginRemoveRows({}, 0, int(m_rows.size() - 1));
        m_rows.clear();
        endRemoveRows();
    }
    if (!rows.isEmpty()) {
        beginInsertRows({}, 0, int(rows.size() - 1));
        m_rows = rows;
        endInsertRows();
    }
}

// ---- TrackerModel

TrackerModel::TrackerModel(QObject *parent)
    : TodayModel(parent),
      m_foods(new QuickFoodListModel(this)),
      m_log(new FoodLogListModel(this)),
      m_rows(new PageRowsModel(this)) {
    m_foods->setFoods(filterFoods(m_search));
    // The fixed rows are split over three models because the foods and the log entries, whose
    // counts change, are added between them.
    m_rows->addSourceModel(new FixedRowsModel({QStringLiteral("summary"), QStringLiteral("water"), QStringLiteral("quickAdd")}, this));
    m_rows->addSourceModel(m_foods);
    m_rows->addSourceModel(new FixedRowsModel({QStringLiteral("logTitle")}, this));
    m_rows->addSourceModel(m_log);
    m_rows->addSourceModel(new FixedRowsModel({QStringLiteral("week")}, this));
}

QString TrackerModel::proteinValue() const { return whole(totals().protein) + QLatin1Char('g'); }

QString TrackerModel::proteinLabel() const {
    return plan() ? QStringLiteral("of ") + whole(plan()->protein) + QStringLiteral("g protein") : QString();
}

QString TrackerModel::kcalValue() const { return whole(totals().kcal); }

QString TrackerModel::kcalLabel() const {
    return plan() ? QStringLiteral("of ") + whole(plan()->kcal) + QStringLiteral(" kcal") : QString();
}

// Runs inside refresh() and relies on the plan and totals it has just set. Without a store the log
// is emptied and the week gets no bars.
void TrackerModel::update() {
    m_log->setEntries(store() ? newestFirst(store()->today().entries) : QList<FoodEntry>{});
    // Without a plan m_statusGood keeps its earlier value, so it means something only beside a
    // non-empty status.
    m_status = plan() ? proteinStatus(plan()->protein, totals().protein, &m_statusGood) : QString();

    QList<double> protein;
    QList<QDateTime> dates;
    // Both lists grow together, so that index i is the same day in each.
    if (store()) {
        for (const DayTotals &d : store()->lastDays(7)) {
            protein.append(d.totals.protein);
            dates.append(d.date.toLocalTime());
        }
    }
    // The planned protein is passed as the target only if there is a plan; a missing target is not
    // the same as a target of 0.
    m_week->assign(weekBars(protein, dates, plan() ? std::optional(plan()->protein) : std::nullopt));
}

void TrackerModel::setSearch(const QString &search) {
    if (search == m_search)
        return;
    m_search = platform::UserText::bounded(search, platform::UserText::maxSearch);
    // The rows are brought up to date before searchChanged(), so a listener finds the list that
    // belongs to the new text.
    m_foods->setFoods(filterFoods(m_search));
    emit searchChanged();
}

// Looks the name up in the whole table, not in the filtered list, so the current search does not
// matter. An unknown name does nothing.
void TrackerModel::quickAdd(const QString &name) {
    if (!store())
        return;
    const auto &all = quickFoods();
    const auto food = std::find_if(all.begin(), all.end(), [&](const QuickFood &f) { return f.name == name; });
    if (food == all.end())
        return;
    FoodEntry e;
    // A new id each time, so the same food added twice makes two entries that can be removed
    // separately.
    e.id = QUuid::createUuid();
    e.name = food->name;
    e.kcal = food->kcal;
    e.protein = food->protein;
    e.carbs = food->carbs;
    e.fat = food->fat;
    e.time = platform::Timestamp::now();
    // The haptic and lastAdded follow only once the store has accepted the entry. The page's rows
    // are not touched here: they follow from daysChanged by way of refresh().
    if (!store()->add(e))
        return;
    platform::Haptics::instance()->success();
    m_lastAdded = food->name;
    // Emitted even when the same food is added again, so a view can confirm each addition.
    emit lastAddedChanged();
}

void TrackerModel::addWater(int ml) {
    if (!store())
        return;
    platform::Haptics::instance()->light();
    store()->addWater(ml);
}

void TrackerModel::remove(const QString &id) {
    // Takes the brace-less form that IdRole hands out. Text that is no UUID parses to the null id
    // and is ignored.
    const QUuid uuid(id);
    if (!store() || uuid.isNull())
        return;
    store()->remove(uuid);
    platform::Haptics::instance()->light();
}

// ---- CustomFoodModel

void CustomFoodModel::setTracker(TrackerStore *tracker) {
    m_store = tracker;
    emit changed();
}

// Returns false without any signal when there is no store or the form is incomplete; only a
// refusal by the store sets the error text. A later success clears it.
bool CustomFoodModel::add() {
    if (!m_store || !canAdd())
        return false;
    if (!m_store->add(customEntry(m_name, m_kcal, m_protein, m_carbs, m_fat))) {
        m_error = QStringLiteral("This food couldn't be added. Check the numbers and try again.");
        emit changed();
        return false;
    }
    m_added = true;
    m_error.clear();
    platform::Haptics::instance()->success();
    emit changed();
    return true;
}

// ---- NutritionCalculatorModel

NutritionCalculatorModel::NutritionCalculatorModel(QObject *parent) : QObject(parent) {
    // Loads once at the start, since the watcher reports only later changes.
    reload();
    watchCalcSettings(this, [this] { reload(); });
}

// The plan is always made from the inputs just read, and one changed() covers both. When the
// inputs yield no plan, the plan's texts are empty and its shares 0.
void NutritionCalculatorModel::reload() {
    m_in = NutritionInputs::read(platform::SettingsStore::standard());
    m_plan = NutritionPlan::make(m_in);
    emit changed();
}

// The setters go through here and leave m_in alone; it takes on the new value in reload(), after
// the settings have announced the key.
void NutritionCalculatorModel::store(const QString &key, const QVariant &value) {
    // The settings tell every reader, this model included, which then reloads. Saved after a
    // short pause, not on every keystroke.
    if (!platform::SettingsStore::standard().setValueSoon(key, value))
        qCWarning(lcNutrition, "Could not store the calculator setting %s", qPrintable(key));
}

void NutritionCalculatorModel::setUnits(int index) {
    // Index 0 is metric, any other imperial.
    store(calcKeys::units, rawValue(index != 0 ? NutritionUnits::imperial : NutritionUnits::metric));
}

void NutritionCalculatorModel::setSex(int index) {
    store(calcKeys::sex, rawValue(index != 0 ? NutritionSex::female : NutritionSex::male));
}

void NutritionCalculatorModel::setGoal(int index) {
    // An index outside the list, such as the -1 of an empty choice, is ignored and the stored goal
    // stays.
    if (index >= 0 && index < int(allGoals.size()))
        store(calcKeys::goal, rawValue(allGoals[index]));
}

void NutritionCalculatorModel::setActivity(int index) {
    if (index >= 0 && index < int(allActivities.size()))
        store(calcKeys::activity, rawValue(allActivities[index]));
}

void NutritionCalculatorModel::chooseActivity(int index) {
    platform::Haptics::instance()->light();
    setActivity(index);
}

void NutritionCalculatorModel::setWeightText(const QString &text) {
    // Text equal to the loaded one is not stored, so a field refilled after changed() does not
    // cause another save.
    if (text != m_in.weightText)
        store(calcKeys::weight, text);
}

void NutritionCalculatorModel::setHeightCmText(const QString &text) {
    if (text != m_in.heightCmText)
        store(calcKeys::heightCm, text);
}

// These three go through wholeIn(), so a value outside the range is stored as the nearest bound.
void NutritionCalculatorModel::setAge(double years) { store(calcKeys::age, wholeIn(years, 10, 90)); }
void NutritionCalculatorModel::setHeightFt(double feet) { store(calcKeys::heightFt, wholeIn(feet, 3, 7)); }
void NutritionCalculatorModel::setHeightIn(double inches) { store(calcKeys::heightIn, wholeIn(inches, 0, 11)); }

QString NutritionCalculatorModel::proteinText() const {
    return m_plan ? whole(m_plan->protein) + QStringLiteral(" g") : QString();
}

QString NutritionCalculatorModel::perMealText() const {
    // Splits the day's protein evenly over four meals: 160 g gives 40 g each.
    return m_plan ? QStringLiteral("≈ ") + whole(m_plan->protein / 4) + QStringLiteral(" g per meal × 4") : QString();
}

QString NutritionCalculatorModel::rangeText() const {
    if (!m_plan)
        return {};
    // The gram figures come from the plan, while the factors in brackets are fixed text: a change
    // to the plan's factors must be repeated here. The pound range, about the kilogram range
    // divided by 2.2, is added for imperial units only.
    return QStringLiteral("Range: ") + whole(m_plan->proteinMin) + QStringLiteral("–") + whole(m_plan->proteinMax)
           + QStringLiteral(" g (1.6–2.2 g per kg")
           + (m_in.units == NutritionUnits::imperial ? QStringLiteral(" · 0.7–1 g per lb") : QString())
           + QLatin1Char(')');
}

QString NutritionCalculatorModel::kcalText() const { return m_plan ? whole(m_plan->kcal) : QString(); }
QString NutritionCalculatorModel::carbsText() const {
    return m_plan ? whole(m_plan->carbs) + QStringLiteral(" g") : QString();
}
QString NutritionCalculatorModel::fatText() const {
    return m_plan ? whole(m_plan->fat) + QStringLiteral(" g") : QString();
}
QString NutritionCalculatorModel::waterText() const {
    return m_plan ? kit::Fmt::fixed(m_plan->waterLiters, 1) + QStringLiteral(" L water") : QString();
}
QString NutritionCalculatorModel::fiberText() const {
    return m_plan ? whole(m_plan->fiber) + QStringLiteral(" g fiber") : QString();
}
QString NutritionCalculatorModel::burnText() const {
    if (!m_plan)
        return {};
    return QStringLiteral("You burn ~") + whole(m_plan->bmr) + QStringLiteral(" kcal at rest and ~")
           + whole(m_plan->tdee) + QStringLiteral(" kcal on a normal day.");
}

double NutritionCalculatorModel::energyTotal() const {
    if (!m_plan)
        return 1;
    // Sums the macros at 4, 4 and 9 kcal per gram instead of taking the plan's own kcal, so that
    // the three shares add up to 1. For 150 g protein, 250 g carbs and 70 g fat it is 600 + 1000 +
    // 630 = 2230. The floor of 1 keeps the divisions by it valid when all three are 0.
    return std::max(m_plan->protein * 4 + m_plan->carbs * 4 + m_plan->fat * 9, 1.0);
}

// In that example protein has 600 / 2230, about 0.27, and carbs 1000 / 2230, about 0.45.
double NutritionCalculatorModel::proteinShare() const { return m_plan ? m_plan->protein * 4 / energyTotal() : 0; }
double NutritionCalculatorModel::carbsShare() const { return m_plan ? m_plan->carbs * 4 / energyTotal() : 0; }

QString NutritionCalculatorModel::proteinPercent() const {
    return QStringLiteral("Protein ") + whole(proteinShare() * 100) + QLatin1Char('%');
}
QString NutritionCalculatorModel::carbsPercent() const {
    return QStringLiteral("Carbs ") + whole(carbsShare() * 100) + QLatin1Char('%');
}
QString NutritionCalculatorModel::fatPercent() const {
    // Fat is worked out from its own grams, not as what the other two leave over, so without a
    // plan it is 0 and not 100.
    return QStringLiteral("Fat ") + whole(m_plan ? m_plan->fat * 9 / energyTotal() * 100 : 0) + QLatin1Char('%');
}

}  // namespace nutrition
