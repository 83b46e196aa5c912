#include "scan/FoodTableModel.h"

namespace scan {

FoodTableModel::FoodTableModel(QObject *parent) : QAbstractListModel(parent) {}

int FoodTableModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant FoodTableModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_shown.size())
        return {};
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
    m_table = table;
    filter();
}

void FoodTableModel::setQuery(const QString &query) {
    if (query == m_query)
        return;
    m_query = query;
    emit queryChanged();
    filter();
}

void FoodTableModel::filter() {
    const QString q = m_query.trimmed().toLower();
    QList<int> shown;
    shown.reserve(m_table.size());
    for (int i = 0; i < m_table.size(); ++i) {
        if (q.isEmpty() || m_table.at(i).matches(q))
            shown.append(i);
    }
    const bool countChanges = shown.size() != m_shown.size();
    beginResetModel();
    m_shown = std::move(shown);
    endResetModel();
    if (countChanges)
        emit countChanged();
}

QString FoodTableModel::line(const FoodChoice &choice) {
    using FoodScanSheet::fmt;
    const QString unit = choice.drink ? QStringLiteral("ml") : QStringLiteral("g");
    return fmt(choice.kcal) + QStringLiteral(" kcal per 100 ") + unit + QStringLiteral(" · adds ")
         + fmt(choice.portion) + QStringLiteral(" ") + unit;
}

}  // namespace scan
