#pragma once
// The onboarding picker's state: the starter catalogue as blocks of rows, the set of picked
// problems (keys "<category>|<text>"), the texts that follow from it, and the two ways out.
#include "problems/ProblemStore.h"  // complete for the moc of the store property

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace problems {

class StarterPickerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(problems::ProblemStore *store READ store WRITE setStore NOTIFY storeChanged)
    // [{category, title, initials, colorIndex, entries: [{key, text}]}], catalogue order.
    Q_PROPERTY(QVariantList categories READ categories CONSTANT)
    Q_PROPERTY(int total READ total NOTIFY pickedChanged)
    Q_PROPERTY(QString addText READ addText NOTIFY pickedChanged)

public:
    explicit StarterPickerModel(QObject *parent = nullptr);

    ProblemStore *store() const { return m_store; }
    void setStore(ProblemStore *store);
    QVariantList categories() const { return m_categories; }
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
    QVariantList m_categories;
    QSet<QString> m_keys;  // every key of the catalogue
    QSet<QString> m_picked;
};

}  // namespace problems
