#pragma once
// The problems tab's own state and actions: the streak in its top bar, the sections list
// with its header, and the creation of a section from the "New section" alert.
#include "problems/SectionListModel.h"
#include "problems/TodayPick.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace problems {


class ProblemsTabModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(problems::ProblemStore *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(problems::SectionListModel *sections READ sections CONSTANT)
    Q_PROPERTY(int streak READ streak NOTIFY streakChanged)
    // "Your sections · 3"
    Q_PROPERTY(QString sectionsHeader READ sectionsHeader NOTIFY sectionCountChanged)
    Q_PROPERTY(bool hasSections READ hasSections NOTIFY sectionCountChanged)

public:
    explicit ProblemsTabModel(QObject *parent = nullptr);

    ProblemStore *store() const { return m_store; }
    void setStore(ProblemStore *store);
    SectionListModel *sections() const { return m_sections; }
    int streak() const { return m_streak; }
    QString sectionsHeader() const;
    bool hasSections() const { return m_sections->count() > 0; }

    // Creates a section from the alert's text (blank gives "New section"), plays the success
    // haptic and returns the new section's id for the tab to open; empty without a store.
    Q_INVOKABLE QString createSection(const QString &name);
    // Today's pick, read now; empty when nothing is picked.
    Q_INVOKABLE problems::TodayPick currentPick() const;
    // The name of the section with this id; empty when it is gone.
    Q_INVOKABLE QString sectionName(const QString &sectionID) const;
    // The streak counts calendar days, so it is read again on every lock refresh.
    Q_INVOKABLE void reevaluate();

signals:
    void storeChanged();
    void streakChanged();
    void sectionCountChanged();

private:
    QPointer<ProblemStore> m_store;
    SectionListModel *m_sections;
    int m_streak = 0;
};

}  // namespace problems
