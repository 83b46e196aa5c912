/*
 * Shows a food table as a flat list narrowed by a search text. The full table stays in m_table
 * with its search texts beside it, index for index, while m_shown holds the table indexes of the
 * visible rows. A new table resets the list; a new query goes through filter(), which announces
 * just the rows that differ. Both get their rows from matching().
 */
#include "scan/FoodTableModel.h"

#include "nutrition/NutritionRules.h"
#include "platform/text/UserText.h"

namespace scan {

FoodTableModel::FoodTableModel(QObject *parent) : QAbstractListModel(parent) {}

int FoodTableModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant FoodTableModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_shown.size())
        return {};
    // With m_shown {2, 5}, row 1 is table row 5; TableIndexRole hands out that 5, which stays
    // valid in table() however the list is filtered.
    const int at = m_shown.at(index.row());
    const FoodChoice &choice = m_table.at(at);
    switch (role) {
    case NameRole: return choice.name;
    case LineRole: return line(choice);
    case TableIndexRole: return at;
    }
    return {};
}

QHash<int, QByteArray> FoodTableModel::roleNames() const {
    return {{NameRole, "name"}, {LineRole, "line"}, {TableIndexRole, "tableIndex"}};
}

void FoodTableModel::setTable(const QList<FoodChoice> &table) {
    // Another table: the same index may now be another food.
    const qsizetype before = m_shown.size();
    beginResetModel();
    m_table = table;
    // The search texts are rebuilt before matching() runs, since it reads them by table index. The
    // query is kept, so the new table appears already filtered.
    m_searchTexts.clear();
    m_searchTexts.reserve(table.size());
    for (const FoodChoice &choice : table)
        m_searchTexts.append(choice.searchTexts());
    m_shown = matching();
    endResetModel();
    if (m_shown.size() != before) {
        emit countChanged();
        emit noMatchChanged();
    }
}

void FoodTableModel::setQuery(const QString &query) {
    if (query == m_query)
        return;
    m_query = platform::UserText::bounded(query, platform::UserText::maxSearch);
    emit queryChanged();
    filter();
    // Sent after filter(), because the text depends on the new count, and even when the count is
    // unchanged, because it depends on the query too.
    emit noMatchChanged();
}

QString FoodTableModel::noMatchText() const {
    return nutrition::noFoodMatch(m_query, count());
}

QList<int> FoodTableModel::matching() const {
    // Trimmed and lowercased for the search alone; query() keeps the blanks and capitals. A query
    // of blanks shows every row.
    const QString q = m_query.trimmed().toLower();
    QList<int> shown;
    shown.reserve(m_table.size());
    for (int i = 0; i < m_table.size(); ++i) {
        if (q.isEmpty() || FoodChoice::anyContains(m_searchTexts.at(i), q))
            shown.append(i);
    }
    return shown;
}

void FoodTableModel::filter() {
    QList<int> wanted = matching();
    const qsizetype before = m_shown.size();
    if (m_shown.isEmpty() || wanted.isEmpty()) {
        // Nothing to keep.
        beginResetModel();
        m_shown = std::move(wanted);
        endResetModel();
    } else {
        // Both lists are in table order: rows that stay keep their delegates, and only the
        // runs that leave or arrive are announced (a reset would build every row afresh).
        const QList<int> old = m_shown;
        // i walks the old rows, j the wanted ones, and row is the place in m_shown, whose rows
        // before it are already final. From {1, 3, 4, 7} to {1, 4, 5}: 1 stays, 3 is removed at
        // row 1, 4 stays, 5 is inserted at row 2 and 7 is removed at row 3.
        qsizetype i = 0, j = 0;
        int row = 0;
        while (i < old.size() || j < wanted.size()) {
            if (i < old.size() && j < wanted.size() && old.at(i) == wanted.at(j)) {
                ++i, ++j, ++row;
            } else if (j == wanted.size() || (i < old.size() && old.at(i) < wanted.at(j))) {
                qsizetype k = i;
                while (k < old.size() && (j == wanted.size() || old.at(k) < wanted.at(j)))
                    ++k;
                beginRemoveRows({}, row, row + int(k - i) - 1);
                m_shown.remove(row, k - i);
                endRemoveRows();
                // row stays put, as the rows after the removed run have moved up to it.
                i = k;
            } else {
                qsizetype k = j;
                while (k < wanted.size() && (i == old.size() || wanted.at(k) < old.at(i)))
                    ++k;
                beginInsertRows({}, row, row + int(k - j) - 1);
                // The zeros only make room; the real indexes must be in place before
                // endInsertRows(), when views may read the new rows.
                m_shown.insert(row, k - j, 0);
                std::copy(wanted.begin() + j, wanted.begin() + k, m_shown.begin() + row);
                endInsertRows();
                row += int(k - j);
                j = k;
            }
        }
    }
    // Rows can change while the count doesn't, as from {1, 3} to {1, 5}.
    if (m_shown.size() != before)
        emit countChanged();
}

QString FoodTableModel::line(const FoodChoice &choice) {
    using FoodScanSheet::fmt;
    const QString unit = choice.drink ? QStringLiteral("ml") : QStringLiteral("g");
    return fmt(choice.kcal) + QStringLiteral(" kcal per 100 ") + unit + QStringLiteral(" · adds ")
         + fmt(choice.portion) + QStringLiteral(" ") + unit;
}

}  // namespace scan
