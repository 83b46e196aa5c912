#pragma once
// The food table for the add-food picker: every row, or the rows whose name or an alias
// holds the search text.
#include "scan/ScanTypes.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace scan {

class FoodTableModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the scan sheet")
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(QString noMatchText READ noMatchText NOTIFY noMatchChanged)  // empty while rows match

public:
    enum Role { NameRole = Qt::UserRole + 1, LineRole, TableIndexRole };

    explicit FoodTableModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<FoodChoice> &table() const { return m_table; }
    void setTable(const QList<FoodChoice> &table);
    QString query() const { return m_query; }
    void setQuery(const QString &query);
    int count() const { return int(m_shown.size()); }
    QString noMatchText() const;

    // "165 kcal per 100 g · adds 150 g".
    static QString line(const FoodChoice &choice);

signals:
    void queryChanged();
    void countChanged();
    void noMatchChanged();

private:
    QList<int> matching() const;  // table indexes of the rows the query keeps
    void filter();

    QList<FoodChoice> m_table;
    QList<QStringList> m_searchTexts;  // per table row, made with the table: a search folds no case
    QString m_query;
    QList<int> m_shown;  // indexes into m_table, in table order
};

}  // namespace scan
