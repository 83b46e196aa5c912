/*
 * Drives the savings goal's card and the editor that creates or changes the goal. The card sends
 * answers to the store and recomputes its texts when savingsChanged arrives, while the editor
 * copies the goal once, works on its own fields and hands them over on save. The editor needs its
 * store set before appear, since the goal is read only on the first call.
 */
#include "goals/SavingsCardModel.h"

#include "platform/desktop/Haptics.h"
#include "platform/text/NumberReader.h"
#include "platform/text/UserText.h"
#include "platform/time/Clock.h"

namespace goals {

// --- SavingsCardModel --------------------------------------------------------------------

SavingsCardModel::SavingsCardModel(QObject *parent) : QObject(parent) {}

void SavingsCardModel::setStore(GoalBook *store) {
    if (m_store == store)
        return;
    if (m_store)
        disconnect(m_store, nullptr, this, nullptr);
    m_store = store;
    if (store)
        connect(store, &GoalBook::savingsChanged, this, &SavingsCardModel::reevaluate);
    emit storeChanged();
    reevaluate();
}

QList<int> SavingsCardModel::history() const {
    QList<int> cells;
    for (const goals::SavingsCardTexts::Cell c : m_texts.history)
        cells.append(int(c));
    return cells;
}

void SavingsCardModel::reevaluate() {
    // The store's reference and the empty optional have no common lvalue, so the conditional
    // yields a temporary copy; binding it to a const reference keeps that copy alive to the end of
    // the function.
    const std::optional<goals::SavingsGoal> &goal =
        m_store ? m_store->savingsGoal() : std::optional<goals::SavingsGoal>();
    m_hasGoal = goal.has_value();
    // Without a goal the texts go back to their defaults, so nothing of a deleted goal remains on
    // the card.
    m_texts = goal ? goals::savingsCardTexts(*goal, platform::Clock::now()) : goals::SavingsCardTexts();
    emit textsChanged();
}

void SavingsCardModel::saved() {
    if (!m_store)
        return;
    // The texts are not touched here; they follow when the store emits savingsChanged.
    m_store->checkInSavings(true);
    platform::Haptics::instance()->success();
}

void SavingsCardModel::notSaved() {
    if (!m_store)
        return;
    m_store->checkInSavings(false);
    platform::Haptics::instance()->warning();
}

void SavingsCardModel::undo() {
    if (m_store)
        m_store->undoSavingsCheckIn();
}

void SavingsCardModel::remove() {
    if (m_store)
        m_store->deleteSavingsGoal();
}

// --- SavingsEditorModel ------------------------------------------------------------------

SavingsEditorModel::SavingsEditorModel(QObject *parent) : QObject(parent) {}

void SavingsEditorModel::setStore(GoalBook *store) {
    if (m_store == store)
        return;
    // Unlike the card, the editor does not listen to the store, so a goal changed elsewhere leaves
    // the typed fields alone.
    m_store = store;
    emit storeChanged();
}

QString SavingsEditorModel::title() const {
    return m_goal ? QStringLiteral("Edit saving goal") : QStringLiteral("New saving goal");
}

QString SavingsEditorModel::saveLabel() const {
    return m_goal ? QStringLiteral("Save changes") : QStringLiteral("Start saving");
}

// Shared by the text setters and the currency choice. An equal value emits nothing, which keeps a
// two-way binding from echoing.
void SavingsEditorModel::setField(QString &field, const QString &v) {
    if (field == v)
        return;
    field = v;
    emit fieldsChanged();
}

void SavingsEditorModel::setName(const QString &v) { setField(m_name, platform::UserText::bounded(v, platform::UserText::maxName)); }
void SavingsEditorModel::setAmountText(const QString &v) { setField(m_amountText, v); }
void SavingsEditorModel::setTargetText(const QString &v) { setField(m_targetText, v); }

void SavingsEditorModel::setPeriod(const QString &raw) {
    const std::optional<GoalPeriod> p = GoalPeriod::fromRawValue(raw);
    if (!p || *p == m_period)
        return;
    m_period = *p;
    emit fieldsChanged();
}

QStringList SavingsEditorModel::currencies() {
    return {QStringLiteral("€"), QStringLiteral("$"), QStringLiteral("£")};
}

QStringList SavingsEditorModel::periods() {
    // Day is left out of the choice, although setPeriod would accept it.
    return {GoalPeriod(GoalPeriod::Week).rawValue(), GoalPeriod(GoalPeriod::Month).rawValue()};
}

std::optional<double> SavingsEditorModel::amount() const {
    const std::optional<double> v = platform::readNumber(m_amountText);
    return v && *v > 0 ? v : std::nullopt;
}

std::optional<double> SavingsEditorModel::target() const {
    const std::optional<double> v = platform::readNumber(m_targetText);
    // An unreadable, zero or negative target becomes no target, and canSave looks at the amount
    // alone, so a typed "0" does not block saving.
    return v && *v > 0 ? v : std::nullopt;
}

bool SavingsEditorModel::canSave() const { return amount().has_value(); }

QString SavingsEditorModel::hint() const {
    return goals::periodsHint(m_amountText, m_targetText, m_period, m_currency).value_or(QString());
}

void SavingsEditorModel::appear() {
    if (m_loaded)
        return;
    m_loaded = true;
    if (m_store)
        m_goal = m_store->savingsGoal();
    // With no goal the fields keep their starting values: 10, € and week.
    if (m_goal) {
        m_name = m_goal->name;
        m_currency = m_goal->currency;
        // A stored period the picker does not offer (day) is kept as it is.
        m_period = m_goal->effectivePeriod();
        m_amountText = goals::numberText(m_goal->weeklyAmount);
        m_targetText = m_goal->target ? goals::numberText(*m_goal->target) : QString();
    }
    // The title and the save label depend on m_goal and are announced by this signal; the fields
    // have their own.
    emit loaded();
    emit fieldsChanged();
}

void SavingsEditorModel::chooseCurrency(const QString &symbol) {
    platform::Haptics::instance()->light();
    setField(m_currency, symbol);
}

void SavingsEditorModel::save() {
    const std::optional<double> a = amount();
    if (!a || !m_store)
        return;
    // Blanks at the ends are cut only here, so a space typed between two words survives while the
    // name is still being entered.
    m_store->setSavingsGoal(m_name.trimmed(), *a, m_period, m_currency, target());
    platform::Haptics::instance()->success();
    emit dismissRequested();
}

}  // namespace goals
