#pragma once
// The savings goal card and its editor. The card keeps nothing of its own: every text is
// derived afresh from the store's goal, and every answer goes through a store operation.
// The editor holds the typed fields of one presentation and hands them to the store.
#include "goals/GoalBook.h"
#include "goals/SavingsRules.h"

#include <QObject>
#include <QPointer>
#include <QList>
#include <QtQml/qqmlregistration.h>

namespace goals {

class SavingsCardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(goals::GoalBook *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(bool hasGoal READ hasGoal NOTIFY textsChanged)
    Q_PROPERTY(Answer answer READ answer NOTIFY textsChanged)
    Q_PROPERTY(QString headline READ headline NOTIFY textsChanged)
    Q_PROPERTY(QString forLine READ forLine NOTIFY textsChanged)
    Q_PROPERTY(QString question READ question NOTIFY textsChanged)
    Q_PROPERTY(QString notButton READ notButton NOTIFY textsChanged)
    Q_PROPERTY(QString savedLine READ savedLine NOTIFY textsChanged)
    Q_PROPERTY(QString skippedLine READ skippedLine NOTIFY textsChanged)
    Q_PROPERTY(QString totalText READ totalText NOTIFY textsChanged)
    Q_PROPERTY(QString streakText READ streakText NOTIFY textsChanged)
    Q_PROPERTY(QString streakLabel READ streakLabel NOTIFY textsChanged)
    Q_PROPERTY(QString timesText READ timesText NOTIFY textsChanged)
    Q_PROPERTY(bool hasProgress READ hasProgress NOTIFY textsChanged)
    Q_PROPERTY(QString progressText READ progressText NOTIFY textsChanged)
    Q_PROPERTY(QString percentText READ percentText NOTIFY textsChanged)
    Q_PROPERTY(double progress READ progress NOTIFY textsChanged)
    // Eight cells, oldest first: Empty, SavedCell or SkippedCell.
    Q_PROPERTY(QList<int> history READ history NOTIFY textsChanged)
    Q_PROPERTY(QString footnote READ footnote NOTIFY textsChanged)

public:
    enum Answer { None = goals::SavingsCardTexts::None, Saved = goals::SavingsCardTexts::Saved,
                  Skipped = goals::SavingsCardTexts::Skipped };
    Q_ENUM(Answer)
    enum Cell { Empty = goals::SavingsCardTexts::Empty, SavedCell = goals::SavingsCardTexts::SavedCell,
                SkippedCell = goals::SavingsCardTexts::SkippedCell };
    Q_ENUM(Cell)

    explicit SavingsCardModel(QObject *parent = nullptr);

    GoalBook *store() const { return m_store; }
    void setStore(GoalBook *store);
    bool hasGoal() const { return m_hasGoal; }
    const goals::SavingsCardTexts &texts() const { return m_texts; }
    Answer answer() const { return Answer(m_texts.answer); }
    QString headline() const { return m_texts.headline; }
    QString forLine() const { return m_texts.forLine; }
    QString question() const { return m_texts.question; }
    QString notButton() const { return m_texts.notButton; }
    QString savedLine() const { return m_texts.savedLine; }
    QString skippedLine() const { return m_texts.skippedLine; }
    QString totalText() const { return m_texts.totalText; }
    QString streakText() const { return m_texts.streakText; }
    QString streakLabel() const { return m_texts.streakLabel; }
    QString timesText() const { return m_texts.timesText; }
    bool hasProgress() const { return m_texts.hasProgress; }
    QString progressText() const { return m_texts.progressText; }
    QString percentText() const { return m_texts.percentText; }
    double progress() const { return m_texts.progress; }
    QList<int> history() const;
    QString footnote() const { return m_texts.footnote; }

    // Reads the goal and the clock again: a new period brings the question back.
    Q_INVOKABLE void reevaluate();
    // "Yes, I did": this period's amount is stored, then the success haptic.
    Q_INVOKABLE void saved();
    // "Not this week": 0 is stored, then the warning haptic.
    Q_INVOKABLE void notSaved();
    // "Undo" and "Change": this period's answer is removed.
    Q_INVOKABLE void undo();
    // The confirmed removal: the goal, its history and its reminder go.
    Q_INVOKABLE void remove();

signals:
    void storeChanged();
    void textsChanged();

private:
    QPointer<GoalBook> m_store;
    bool m_hasGoal = false;
    goals::SavingsCardTexts m_texts;
};

class SavingsEditorModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(goals::GoalBook *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(bool editing READ editing NOTIFY loaded)
    Q_PROPERTY(QString title READ title NOTIFY loaded)
    Q_PROPERTY(QString saveLabel READ saveLabel NOTIFY loaded)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY fieldsChanged)
    Q_PROPERTY(QString amountText READ amountText WRITE setAmountText NOTIFY fieldsChanged)
    Q_PROPERTY(QString currency READ currency NOTIFY fieldsChanged)
    Q_PROPERTY(QString period READ period WRITE setPeriod NOTIFY fieldsChanged)
    Q_PROPERTY(QString targetText READ targetText WRITE setTargetText NOTIFY fieldsChanged)
    Q_PROPERTY(QStringList currencies READ currencies CONSTANT)
    Q_PROPERTY(QStringList periods READ periods CONSTANT)
    Q_PROPERTY(bool canSave READ canSave NOTIFY fieldsChanged)
    Q_PROPERTY(QString hint READ hint NOTIFY fieldsChanged)
    Q_PROPERTY(QString amountLabel READ amountLabel NOTIFY fieldsChanged)
    Q_PROPERTY(QString reminderNote READ reminderNote NOTIFY fieldsChanged)

public:
    explicit SavingsEditorModel(QObject *parent = nullptr);

    GoalBook *store() const { return m_store; }
    void setStore(GoalBook *store);
    bool editing() const { return m_goal.has_value(); }
    QString title() const;
    QString saveLabel() const;
    QString name() const { return m_name; }
    void setName(const QString &v);
    QString amountText() const { return m_amountText; }
    void setAmountText(const QString &v);
    QString currency() const { return m_currency; }
    QString period() const { return m_period.rawValue(); }
    void setPeriod(const QString &raw);
    QString targetText() const { return m_targetText; }
    void setTargetText(const QString &v);
    static QStringList currencies();
    static QStringList periods();
    bool canSave() const;
    QString hint() const;  // empty while hidden
    QString amountLabel() const { return goals::amountLabel(m_period); }
    QString reminderNote() const { return goals::reminderNote(m_period); }

    // The editor's first appearance: takes the store's goal as the one being edited and
    // copies it into the fields. Later calls change nothing, so typing survives.
    Q_INVOKABLE void appear();
    // A currency button: the light haptic, then the choice (also when already chosen).
    Q_INVOKABLE void chooseCurrency(const QString &symbol);
    // Hands the fields to the store, plays the success haptic and asks to be dismissed.
    // Nothing happens while the amount is not a number above 0.
    Q_INVOKABLE void save();

signals:
    void storeChanged();
    void loaded();
    void fieldsChanged();
    void dismissRequested();

private:
    std::optional<double> amount() const;
    std::optional<double> target() const;
    void setField(QString &field, const QString &v);

    QPointer<GoalBook> m_store;
    bool m_loaded = false;
    std::optional<goals::SavingsGoal> m_goal;
    QString m_name;
    QString m_amountText = QStringLiteral("10");
    QString m_currency = QStringLiteral("€");
    goals::GoalPeriod m_period = goals::GoalPeriod::Week;
    QString m_targetText;
};

}  // namespace goals
