#pragma once
// The user's sections as the problems tab lists them: name, chip, open and solved counts and
// whether the section holds today's pick. Follows the store's notices row by row: a change
// of the sections updates, inserts or removes only the rows that differ, and a new pick
// touches only the rows that gain or lose the "Today" badge.
#include "problems/ProblemStore.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

namespace problems {


class SectionListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(problems::ProblemStore *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        SectionIdRole = Qt::UserRole + 1,
        NameRole,
        InitialsRole,
        ColorIndexRole,
        OpenCountRole,
        SolvedCountRole,
        CountsTextRole,
        IsTodayRole,
    };

    explicit SectionListModel(QObject *parent = nullptr);

    ProblemStore *store() const { return m_store; }
    void setStore(ProblemStore *store);
    int count() const { return int(m_rows.size()); }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : count(); }
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // "3 open · 1 solved"
    static QString countsText(int open, int solved);

signals:
    void storeChanged();
    void countChanged();

private:
    struct Row {
        QUuid id;
        QString name;
        qint64 colorIndex = 0;
        int open = 0;
        int solved = 0;
        bool operator==(const Row &) const = default;
    };
    static Row rowFor(const ProblemSection &section);
    void syncSections();
    void syncPick();
    void reset();

    QPointer<ProblemStore> m_store;
    QList<Row> m_rows;
    QUuid m_todayID;  // section of the current pick; null when none
};

}  // namespace problems
