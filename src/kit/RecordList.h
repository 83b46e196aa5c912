#pragma once
// A short list of records that a screen repeats over (recent workouts, a guide's meals), as a
// list model. A record is a Q_GADGET value type: each of its properties is a role of the same
// name, and the role `modelData` is the whole record, so a delegate declares either
// `required property string name` or `required property var modelData`. Its owner keeps one
// list and assigns the rows again on its own change: equal rows change nothing and a list of
// the same length changes in place, so the delegates stay.
#include <QAbstractListModel>
#include <QList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace kit {

class RecordList : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A view model makes its record lists")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    explicit RecordList(const QMetaObject &record, QObject *parent = nullptr);
    template <typename T>
    static RecordList *of(QObject *parent) {
        return new RecordList(T::staticMetaObject, parent);
    }

    template <typename T>
    void assign(const QList<T> &rows) {
        Q_ASSERT(&T::staticMetaObject == m_record);
        QVariantList values;
        values.reserve(rows.size());
        for (const T &row : rows)
            values.append(QVariant::fromValue(row));
        assignValues(std::move(values));
    }
    // The record at `row`; a default record out of range.
    template <typename T>
    T at(int row) const {
        return m_rows.value(row).template value<T>();
    }

    int count() const { return int(m_rows.size()); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    void assignValues(QVariantList rows);

    const QMetaObject *m_record;
    QVariantList m_rows;
};

}  // namespace kit
