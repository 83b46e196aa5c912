#pragma once
// The onboarding picker's state: the starter catalogue as blocks of rows, the set of picked
// problems (keys "<category>|<text>"), the texts that follow from it, and the two ways out.
#include "kit/RecordList.h"
#include "problems/ProblemStore.h"  // complete for the moc of the store property

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QtQml/qqmlregistration.h>

namespace problems {

// A starter problem as a row of the picker; `key` is "<category>|<text>".
struct StarterRow {
    Q_GADGET
    QML_VALUE_TYPE(starterrow)
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString text MEMBER text)

public:
    QString key;
    QString text;
    friend bool operator==(const StarterRow &, const StarterRow &) = default;
};

// One category of the picker: `category` is its raw value, `entries` its rows.
struct StarterBlock {
    Q_GADGET
    QML_VALUE_TYPE(starterblock)
    Q_PROPERTY(QString category MEMBER category)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString initials MEMBER initials)
    Q_PROPERTY(int colorIndex MEMBER colorIndex)
    Q_PROPERTY(QList<problems::StarterRow> entries MEMBER entries)

public:
    QString category;
    QString title;
    QString initials;
    int colorIndex = 0;
    QList<StarterRow> entries;
    friend bool operator==(const StarterBlock &, const StarterBlock &) = default;
};

class StarterPickerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(problems::ProblemStore *store READ store WRITE setStore NOTIFY storeChanged)
    // StarterBlock rows in catalogue order.
    Q_PROPERTY(kit::RecordList *categories READ categories CONSTANT)
    Q_PROPERTY(int total READ total NOTIFY pickedChanged)
    Q_PROPERTY(QString addText READ addText NOTIFY pickedChanged)

public:
    explicit StarterPickerModel(QObject *parent = nullptr);

    ProblemStore *store() const { return m_store; }
    void setStore(ProblemStore *store);
    kit::RecordList *categories() const { return m_categories; }
    int total() const { return static_cast<int>(m_picked.size()); }
    // "Add 1 problem", "Add 4 problems", or "Pick at least one" with nothing picked.
    QString addText() const;

    static QString key(const QString &categoryRaw, const QString &text);

    Q_INVOKABLE bool isPicked(const QString &key) const { return m_picked.contains(key); }
    // Picked problems of one category (by its raw value).
    Q_INVOKABLE int countIn(const QString &categoryRaw) const;
    // A light tick, then the key goes in or out of the set. Keys outside the catalogue are
    // refused.
    Q_INVOKABLE void toggle(const QString &key);
    // Adopts the picked problems into their sections (marking the user onboarded), plays
    // the success haptic and asks to close. With nothing picked it does nothing (false).
    Q_INVOKABLE bool save();
    // Marks the user onboarded without adopting anything, and asks to close.
    Q_INVOKABLE void skip();

signals:
    void storeChanged();
    void pickedChanged();
    void finished();

private:
    QPointer<ProblemStore> m_store;
    kit::RecordList *m_categories = kit::RecordList::of<StarterBlock>(this);
    QSet<QString> m_keys;  // every key of the catalogue
    QSet<QString> m_picked;
};

}  // namespace problems
