#pragma once
// The rules behind the savings card, its editor and the personal goals card: how typed
// numbers are read and stored numbers written back, and every text that is chosen by rule.
// Nothing here touches the store; the view models feed these the records they read.
#include "goals/GoalPeriod.h"
#include "goals/SavingsGoal.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace goals {

// A stored number as the editor shows it: whole values without decimals ("10"), others in
// the shortest form that reads back to the same value ("12.5").
QString numberText(double value);

// "every " + the period's raw value, capitalised word by word: "Every Week".
QString everyLabel(GoalPeriod period);

// Editor texts.
QString amountLabel(GoalPeriod period);   // "Every week I save"
QString reminderNote(GoalPeriod period);  // the weekly note for week, else the monthly one
// "That's about 30 weeks of saving €10." while amount and target are both numbers above 0;
// the amount is quoted as typed.
std::optional<QString> periodsHint(const QString &amountText, const QString &targetText, GoalPeriod period,
                                   const QString &currency);

// Everything the savings card shows for a goal, as of `now`.
struct SavingsCardTexts {
    enum Answer { None, Saved, Skipped };
    enum Cell { Empty, SavedCell, SkippedCell };

    QString headline;   // "Save €10 every week"
    QString forLine;    // "For: new phone", empty without a name
    Answer answer = None;
    QString question;   // "Did you save €10 this week?"
    QString notButton;  // "Not this week"
    QString savedLine;  // "Saved €10 this week"
    QString skippedLine;  // "Not saved this week"
    QString totalText;
    QString streakText;
    QString streakLabel;  // "Weeks in a row"
    QString timesText;
    bool hasProgress = false;  // a target above 0
    QString progressText;      // "€30 of €300"
    QString percentText;       // "10%"
    double progress = 0;       // min(total / target, 1)
    QList<Cell> history;       // eight cells, oldest first
    QString footnote;

    bool operator==(const SavingsCardTexts &) const = default;
};
SavingsCardTexts savingsCardTexts(const SavingsGoal &goal, const QDateTime &now);

// One row of the personal goals card, as of `now`.
struct GoalRowTexts {
    enum Answer { None, Done, NotDone };
    Answer answer = None;
    QString summary;     // "Every Week · 🔥 3 in a row · 5× done"
    QString didItLabel;  // "Did it this week"
    QString undoLabel;   // "Undo this week"

    bool operator==(const GoalRowTexts &) const = default;
};
GoalRowTexts goalRowTexts(const PersonalGoal &goal, const QDateTime &now);

// QML face of the period labels: the singleton `GoalTexts` of Brimlow.Goals.
class GoalTextsObject : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(GoalTexts)
    QML_SINGLETON
public:
    explicit GoalTextsObject(QObject *parent = nullptr) : QObject(parent) {}
    // everyLabel of a raw period value; empty for an unknown one.
    Q_INVOKABLE static QString everyLabel(const QString &period);
};

}  // namespace goals
