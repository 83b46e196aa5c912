#pragma once
// The foods of a plate result, one editable row each, with their totals.
#include "scan/ScanTypes.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace scan {

class FoodItemsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the scan sheet")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(double totalKcal READ totalKcal NOTIFY totalsChanged)
    Q_PROPERTY(double totalProtein READ totalProtein NOTIFY totalsChanged)
    Q_PROPERTY(double totalCarbs READ totalCarbs NOTIFY totalsChanged)
    Q_PROPERTY(double totalFat READ totalFat NOTIFY totalsChanged)

public:
    enum Role { IdRole = Qt::UserRole + 1, NameRole, LineRole, WarningRole, AmountRole };

    explicit FoodItemsModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<FoodItem> &items() const { return m_items; }
    void setItems(const QList<FoodItem> &items);
    void append(const FoodItem &item);
    int count() const { return int(m_items.size()); }

    // Sums of every item's own values.
    Macros totals() const;
    double totalKcal() const { return totals().kcal; }
    double totalProtein() const { return totals().protein; }
    double totalCarbs() const { return totals().carbs; }
    double totalFat() const { return totals().fat; }

    // The amount after one step from `grams`: 5 up to 30, 10 up to 200, else 25, chosen
    // from the amount before the step.
    static double stepped(double grams, int direction);
    // Steps the first item with the id; at 0 or below the item goes.
    Q_INVOKABLE void change(const QString &id, int direction);
    // Removes every item with the id.
    Q_INVOKABLE void remove(const QString &id);

    static QString line(const FoodItem &item);
    static QString warning(const FoodItem &item);
    static QString amount(const FoodItem &item);

signals:
    void countChanged();
    void totalsChanged();

private:
    QList<FoodItem> m_items;
};

}  // namespace scan
