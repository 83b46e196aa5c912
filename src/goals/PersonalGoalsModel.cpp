/*
 * Presents the store's personal goals as a flat list and passes the user's answers back. Data runs
 * in a circle: an action calls the store, the store's goalsChanged leads to reevaluate, and that
 * rebuilds the rows with their texts for the current moment. The actions do not edit the rows
 * themselves. The fields for a new goal live beside the rows and reach the store only through add.
 */
#include "goals/PersonalGoalsModel.h"

#include "platform/desktop/Haptics.h"
#include "platform/text/UserText.h"
#include "platform/time/Clock.h"

namespace goals {

PersonalGoalsModel::PersonalGoalsModel(QObject *parent) : QAbstractListModel(parent) {}

int PersonalGoalsModel::rowCount(const QModelIndex &parent) const {
    // Only the invisible root has children in a flat list, so a valid parent, which is itself a
    // row, reports none.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant PersonalGoalsModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &r = m_rows[index.row()];
    switch (role) {
    case IdRole: return r.goal.id.toString(QUuid::WithoutBraces);
    case TitleRole: return r.goal.title;
    // Handed out as a plain int whose values match the Answer enum registered for QML.
    case AnswerRole: return int(r.texts.answer);
    case SummaryRole: return r.texts.summary;
    case DidItRole: return r.texts.didItLabel;
    case UndoRole: return r.texts.undoLabel;
    }
    return {};
}

QHash<int, QByteArray> PersonalGoalsModel::roleNames() const {
    return {{IdRole, "goalId"},        {TitleRole, "title"},       {AnswerRole, "answer"},
            {SummaryRole, "summary"},  {DidItRole, "didItLabel"}, {UndoRole, "undoLabel"}};
}

void PersonalGoalsModel::setStore(GoalBook *store) {
    if (m_store == store)
        return;
    // The old store is let go first; otherwise its later changes would still trigger reevaluate
    // here.
    if (m_store)
        disconnect(m_store, nullptr, this, nullptr);
    m_store = store;
    if (store)
        connect(store, &GoalBook::goalsChanged, this, &PersonalGoalsModel::reevaluate);
    emit storeChanged();
    reevaluate();
}

QString PersonalGoalsModel::header() const {
    return QStringLiteral("My goals · ") + QString::number(m_rows.size());
}

void PersonalGoalsModel::setNewTitle(const QString &title) {
    if (m_newTitle == title)
        return;
    m_newTitle = platform::UserText::bounded(title, platform::UserText::maxTitle);
    emit newTitleChanged();
}

void PersonalGoalsModel::setNewPeriod(const QString &raw) {
    const std::optional<GoalPeriod> p = GoalPeriod::fromRawValue(raw);
    if (!p || *p == m_newPeriod)
        return;
    m_newPeriod = *p;
    emit newPeriodChanged();
}

bool PersonalGoalsModel::canAdd() const {
    // The store drops a title that trims to nothing, line breaks included, so such a title
    // cannot be offered for adding.
    return !m_newTitle.trimmed().isEmpty();
}

QStringList PersonalGoalsModel::periods() {
    QStringList out;
    for (const GoalPeriod p : GoalPeriod::allCases())
        out.append(p.rawValue());
    return out;
}

void PersonalGoalsModel::reevaluate() {
    const int before = int(m_rows.size());
    // One moment serves all rows, so midnight passing during the loop cannot put two goals in
    // different periods.
    const QDateTime now = platform::Clock::now();
    QList<Row> rows;
    if (m_store) {
        for (const goals::PersonalGoal &g : m_store->personalGoals())
            rows.append({g, goals::goalRowTexts(g, now)});
    }
    // Rows keep their place when only their contents changed, so the list does not rebuild
    // its delegates (and an open menu keeps its row) on every answer.
    bool sameIds = rows.size() == m_rows.size();
    // Ids are compared position by position, so a changed order counts as a different list and
    // resets the model even when the size is equal.
    for (qsizetype i = 0; sameIds && i < rows.size(); ++i)
        sameIds = rows[i].goal.id == m_rows[i].goal.id;
    if (sameIds) {
        m_rows = rows;
        if (!m_rows.isEmpty())
            emit dataChanged(index(0), index(int(m_rows.size()) - 1));
    } else {
        // The rows are swapped between the two reset calls, so that views drop their old indexes
        // before they read the new rows.
        beginResetModel();
        m_rows = rows;
        endResetModel();
    }
    if (before != int(m_rows.size()))
        emit countChanged();
}

// The one path for all three answers: true is done, false is not done, and nullopt takes the
// answer away.
void PersonalGoalsModel::checkIn(const QString &goalID, std::optional<bool> done) {
    if (m_store)
        m_store->checkInGoal(QUuid::fromString(goalID), done);
}

void PersonalGoalsModel::didIt(const QString &goalID) {
    checkIn(goalID, true);
    platform::Haptics::instance()->success();
}

void PersonalGoalsModel::notYet(const QString &goalID) {
    checkIn(goalID, false);
    platform::Haptics::instance()->warning();
}

void PersonalGoalsModel::undo(const QString &goalID) { checkIn(goalID, std::nullopt); }

void PersonalGoalsModel::remove(const QString &goalID) {
    if (m_store)
        m_store->deleteGoal(QUuid::fromString(goalID));
}

bool PersonalGoalsModel::add() {
    if (!m_store || !canAdd())
        return false;
    const qsizetype before = m_store->personalGoals().size();
    m_store->addGoal(m_newTitle, m_newPeriod);
    // addGoal returns nothing, so a changed list size is the sign that the goal was taken. With an
    // unchanged size the typed title stays in place for another try.
    if (m_store->personalGoals().size() == before)
        return false;
    platform::Haptics::instance()->success();
    setNewTitle(QString());
    return true;
}

}  // namespace goals
