#pragma once
// The personal goals card: one row per goal in stored order with its answer for the current
// period, its summary and its labels, and the add sheet's fields. Rows are read afresh from
// the store on every change and whenever the card asks (a new day brings the buttons back).
#include "goals/GoalBook.h"
#include "goals/SavingsRules.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace goals {

class PersonalGoalsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(goals::GoalBook *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(QString header READ header NOTIFY countChanged)
    // The add sheet's fields; they outlive the sheet.
    Q_PROPERTY(QString newTitle READ newTitle WRITE setNewTitle NOTIFY newTitleChanged)
    Q_PROPERTY(QString newPeriod READ newPeriod WRITE setNewPeriod NOTIFY newPeriodChanged)
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY newTitleChanged)
    Q_PROPERTY(QStringList periods READ periods CONSTANT)

public:
    enum Role { IdRole = Qt::UserRole + 1, TitleRole, AnswerRole, SummaryRole, DidItRole, UndoRole };
    enum Answer { None = goals::GoalRowTexts::None, Done = goals::GoalRowTexts::Done,
                  NotDone = goals::GoalRowTexts::NotDone };
    Q_ENUM(Answer)

    explicit PersonalGoalsModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    GoalBook *store() const { return m_store; }
    void setStore(GoalBook *store);
    int count() const { return int(m_rows.size()); }
    QString header() const;
    QString newTitle() const { return m_newTitle; }
    void setNewTitle(const QString &title);
    QString newPeriod() const { return m_newPeriod.rawValue(); }
    void setNewPeriod(const QString &raw);
    // The title holds more than blanks and line breaks.
    bool canAdd() const;
    static QStringList periods();

    // Reads the goals and the clock again.
    Q_INVOKABLE void reevaluate();
    Q_INVOKABLE void didIt(const QString &goalID);   // done, then the success haptic
    Q_INVOKABLE void notYet(const QString &goalID);  // not done, then the warning haptic
    Q_INVOKABLE void undo(const QString &goalID);    // this period's answer removed
    Q_INVOKABLE void remove(const QString &goalID);  // at once, without confirmation
    // Adds a goal from the sheet's fields. Only when one was really added: the success
    // haptic, the title emptied and true (the sheet closes); the period stays chosen.
    Q_INVOKABLE bool add();

signals:
    void storeChanged();
    void countChanged();
    void newTitleChanged();
    void newPeriodChanged();

private:
    struct Row {
        goals::PersonalGoal goal;
        goals::GoalRowTexts texts;
    };
    void checkIn(const QString &goalID, std::optional<bool> done);

    QPointer<GoalBook> m_store;
    QList<Row> m_rows;
    QString m_newTitle;
    goals::GoalPeriod m_newPeriod = goals::GoalPeriod::Day;
};

}  // namespace goals
