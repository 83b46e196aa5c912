#pragma once
// The problem sheet's state: the problem looked up afresh on every change of the document
// (absent once it or its section is deleted, when the text it was opened with stands in), the
// badges, and the plan being edited. The plan reaches the store only through saveNotes(), on
// Done and when the sheet goes away.
#include <QObject>
#include <QPointer>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

namespace problems {

class ProblemStore;
struct Problem;
struct ProblemSection;

class ProblemDetailModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(problems::ProblemStore *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(QString sectionID READ sectionID WRITE setSectionID NOTIFY idsChanged)
    Q_PROPERTY(QString problemID READ problemID WRITE setProblemID NOTIFY idsChanged)
    Q_PROPERTY(QString fallbackText READ fallbackText WRITE setFallbackText NOTIFY idsChanged)

    Q_PROPERTY(bool exists READ exists NOTIFY problemChanged)
    // Empty while the problem is gone: then neither chip nor section name is shown.
    Q_PROPERTY(QString sectionName READ sectionName NOTIFY problemChanged)
    Q_PROPERTY(QString initials READ initials NOTIFY problemChanged)
    Q_PROPERTY(double colorIndex READ colorIndex NOTIFY problemChanged)
    // The problem's text, or the fallback once the problem is gone.
    Q_PROPERTY(QString text READ text NOTIFY problemChanged)
    // "3× worked" while the problem exists and was worked; else empty (no badge).
    Q_PROPERTY(QString workedText READ workedText NOTIFY problemChanged)
    Q_PROPERTY(bool solved READ solved NOTIFY problemChanged)
    Q_PROPERTY(bool isToday READ isToday NOTIFY problemChanged)

    Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY notesChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY notesChanged)

public:
    explicit ProblemDetailModel(QObject *parent = nullptr);

    ProblemStore *store() const { return m_store; }
    void setStore(ProblemStore *store);
    QString sectionID() const { return m_sectionText; }
    void setSectionID(const QString &id);
    QString problemID() const { return m_problemText; }
    void setProblemID(const QString &id);
    QString fallbackText() const { return m_fallback; }
    void setFallbackText(const QString &text);

    bool exists() const { return problem() != nullptr; }
    QString sectionName() const;
    QString initials() const;
    double colorIndex() const;
    QString text() const;
    QString workedText() const;
    bool solved() const;
    bool isToday() const;

    QString notes() const { return m_notes; }
    void setNotes(const QString &notes);
    bool loaded() const { return m_loaded; }

    // The sheet appeared: the first time, the plan field takes the stored notes.
    Q_INVOKABLE void appear();
    // Hands the plan to the store, which trims it and saves only a real change. Does nothing
    // while the problem is gone, or before the plan was ever loaded (an empty field that
    // never showed the stored notes must not clear them).
    Q_INVOKABLE void saveNotes();
    // Marks the problem solved or open again, with the success haptic either way.
    Q_INVOKABLE void toggleSolved();
    // "Done": saves the plan and asks to close.
    Q_INVOKABLE void done();

signals:
    void storeChanged();
    void idsChanged();
    void problemChanged();
    void notesChanged();
    void dismissRequested();

private:
    const ProblemSection *section() const;
    const Problem *problem() const;

    QPointer<ProblemStore> m_store;
    QString m_sectionText;
    QString m_problemText;
    QUuid m_sectionID;
    QUuid m_problemID;
    QString m_fallback;
    QString m_notes;
    bool m_loaded = false;
};

}  // namespace problems
