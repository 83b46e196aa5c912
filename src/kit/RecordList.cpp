#include "kit/RecordList.h"

#include <QMetaProperty>

namespace kit {

namespace {
// Roles from Qt::UserRole on are the record's properties in declaration order; the one after
// them is the whole record.
constexpr int firstRole = Qt::UserRole;
}  // namespace

RecordList::RecordList(const QMetaObject &record, QObject *parent) : QAbstractListModel(parent), m_record(&record) {}

void RecordList::assignValues(QVariantList rows) {
    if (rows == m_rows)
        return;
    if (rows.size() == m_rows.size()) {
        // Same length: the rows that differ change in place, so their delegates stay.
        qsizetype first = 0;
        while (rows.at(first) == m_rows.at(first))
            ++first;
        qsizetype last = rows.size() - 1;
        while (rows.at(last) == m_rows.at(last))
            --last;
        m_rows = std::move(rows);
        emit dataChanged(index(int(first)), index(int(last)));
        return;
    }
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    emit countChanged();
}

int RecordList::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : count(); }

QVariant RecordList::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const QVariant &row = m_rows.at(index.row());
    const int property = role - firstRole;
    if (property == m_record->propertyCount())
        return row;
    if (property < 0 || property > m_record->propertyCount())
        return {};
    return m_record->property(property).readOnGadget(row.constData());
}

QHash<int, QByteArray> RecordList::roleNames() const {
    QHash<int, QByteArray> names;
    for (int i = 0; i < m_record->propertyCount(); ++i)
        names.insert(firstRole + i, m_record->property(i).name());
    names.insert(firstRole + m_record->propertyCount(), QByteArrayLiteral("modelData"));
    return names;
}

}  // namespace kit
