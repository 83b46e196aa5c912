/*
 * Keeps the foods of a plate as list rows for QML and works out their texts and totals from the
 * stored items. Replacing, adding, stepping and removing all change the same list, wrapped in the
 * model notifications that keep the view's rows in step with it. The count and totals signals
 * follow once the list has its new content, so a handler that reads back gets the new values.
 * Totals are summed anew at each read and never stored, so they can't drift from the rows.
 */
#include "scan/FoodItemsModel.h"

#include "platform/desktop/Haptics.h"

#include <cmath>

namespace scan {

using FoodScanSheet::fmt;

FoodItemsModel::FoodItemsModel(QObject *parent) : QAbstractListModel(parent) {}

// The list is flat: a valid parent is a row, and rows have no children.
int FoodItemsModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_items.size());
}

// The texts are built on request from the item. A row outside the list or a role not listed here
// gives an invalid value.
QVariant FoodItemsModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const FoodItem &item = m_items.at(index.row());
    switch (role) {
    case IdRole: return item.id.toString(QUuid::WithoutBraces);
    case NameRole: return item.name;
    case LineRole: return line(item);
    case WarningRole: return warning(item);
    case AmountRole: return amount(item);
    }
    return {};
}

// These are the names that QML delegates bind to; renaming one here breaks the delegates that use
// it.
QHash<int, QByteArray> FoodItemsModel::roleNames() const {
    return {{IdRole, "itemId"}, {NameRole, "name"}, {LineRole, "line"}, {WarningRole, "warning"},
            {AmountRole, "amount"}};
}

// A reset discards the view's rows and builds them again, which suits a whole new result; single
// edits use the finer notifications.
void FoodItemsModel::setItems(const QList<FoodItem> &items) {
    beginResetModel();
    m_items = items;
    endResetModel();
    emit countChanged();
    emit totalsChanged();
}

void FoodItemsModel::append(const FoodItem &item) {
    // First and last are both the current size, which is the index the new row will have.
    beginInsertRows({}, int(m_items.size()), int(m_items.size()));
    m_items.append(item);
    endInsertRows();
    emit countChanged();
    emit totalsChanged();
}

Macros FoodItemsModel::totals() const {
    Macros sum;
    for (const FoodItem &item : m_items)
        sum += item.values();
    return sum;
}

// The step depends on the amount before it, so up and down are not mirror images across a limit:
// 30 goes up to 35, but 35 goes down to 25.
double FoodItemsModel::stepped(double grams, int direction) {
    const double step = grams <= 30 ? 5 : grams <= 200 ? 10 : 25;
    return grams + step * direction;
}

// Any direction that is not negative counts as up. An unknown id changes nothing and signals
// nothing.
void FoodItemsModel::change(const QString &id, int direction) {
    const QUuid uuid(id);
    for (int row = 0; row < m_items.size(); ++row) {
        if (m_items.at(row).id != uuid)
            continue;
        const double grams = stepped(m_items.at(row).grams, direction < 0 ? -1 : 1);
        // At 5 g a step down gives 0, so the row goes instead of staying with no amount.
        if (grams <= 0) {
            beginRemoveRows({}, row, row);
            m_items.removeAt(row);
            endRemoveRows();
            emit countChanged();
        } else {
            m_items[row].grams = grams;
            const QModelIndex at = index(row);
            // Just the line and the amount depend on the grams; the name and warning stay as they
            // are.
            emit dataChanged(at, at, {LineRole, AmountRole});
        }
        emit totalsChanged();
        platform::Haptics::instance()->light();
        return;
    }
}

void FoodItemsModel::remove(const QString &id) {
    const QUuid uuid(id);
    // Walking from the end keeps the indexes still to be visited valid after a row is taken out.
    for (int row = int(m_items.size()) - 1; row >= 0; --row) {
        if (m_items.at(row).id != uuid)
            continue;
        beginRemoveRows({}, row, row);
        m_items.removeAt(row);
        endRemoveRows();
    }
    emit countChanged();
    emit totalsChanged();
    platform::Haptics::instance()->light();
}

QString FoodItemsModel::line(const FoodItem &item) {
    const Macros own = item.values();
    return fmt(own.kcal) + QStringLiteral(" kcal · P ") + fmt(own.protein) + QStringLiteral(" · C ")
         + fmt(own.carbs) + QStringLiteral(" · F ") + fmt(own.fat);
}

// The hint about added oil comes before the one about the food table, so an added item that is
// also unmatched shows the first alone. A matched item that was not added has no warning.
QString FoodItemsModel::warning(const FoodItem &item) {
    if (item.added)
        return QStringLiteral("Likely oil for frying. Remove it if there's none.");
    if (!item.matched)
        return QStringLiteral("Not in the food table: rough numbers.");
    return {};
}

QString FoodItemsModel::amount(const FoodItem &item) {
    // Whole grams, halves away from zero; fmt writes any whole value, huge ones included.
    return fmt(std::round(item.grams)) + (item.drink ? QStringLiteral(" ml") : QStringLiteral(" g"));
}

}  // namespace scan
