#pragma once
// The hero card at the top of the problems tab: where the day stands (picked, locked, open
// or worked), one row with today's problem or the lock status, and the one main action.
// Everything is derived afresh from the pick, the lock state, today's proof and the next
// lock date; the card keeps no state of its own.
#include "problems/ProblemStore.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace problems {


// The five values the card reads, plus the clock and the lock time text.
struct HeroInputs {
    std::optional<DailyPick> pick;
    bool locked = false;
    bool bypass = false;
    bool proofToday = false;
    std::optional<QDateTime> nextLock;
    QString lockTimeText;  // today's 17:00 in the user's short time style
    QDateTime now;
};

struct HeroTexts {
    // In order of precedence: the first that holds applies.
    enum State {
        PickedLocked,    // a pick exists, locked
        Picked,          // a pick exists, not locked
        Locked,          // no pick, locked
        Bypassed,        // no pick, not locked, no proof today, admin bypass on
        Open,            // no pick, not locked, no proof today
        Worked,          // no pick, not locked, a proof today
    };
    State state = Open;
    QString title;
    QString subtitle;
    QString lockLine;
    QString primaryLabel;
    QString primaryIcon;
    // The inner row: today's problem (pick row) or the lock status (lock row).
    bool pickRow = false;
    QString chipText;      // pick row: the section's initials
    qint64 chipColor = 0;  // pick row: the section's colour index
    QString rowIcon;       // lock row: the symbol on its chip
    QString smallText;
    QString bigText;

    bool operator==(const HeroTexts &) const = default;
};

HeroTexts heroTexts(const HeroInputs &in);

class HeroCardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(problems::ProblemStore *store READ store WRITE setStore NOTIFY storeChanged)
    // Bound to the lock manager's isLocked, adminBypass and lockTimeText.
    Q_PROPERTY(bool locked READ locked WRITE setLocked NOTIFY lockedChanged)
    Q_PROPERTY(bool bypass READ bypass WRITE setBypass NOTIFY bypassChanged)
    Q_PROPERTY(QString lockTimeText READ lockTimeText WRITE setLockTimeText NOTIFY lockTimeTextChanged)

    Q_PROPERTY(State state READ state NOTIFY textsChanged)
    Q_PROPERTY(QString title READ title NOTIFY textsChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY textsChanged)
    Q_PROPERTY(QString lockLine READ lockLine NOTIFY textsChanged)
    Q_PROPERTY(QString primaryLabel READ primaryLabel NOTIFY textsChanged)
    Q_PROPERTY(QString primaryIcon READ primaryIcon NOTIFY textsChanged)
    Q_PROPERTY(bool pickRow READ pickRow NOTIFY textsChanged)
    Q_PROPERTY(QString chipText READ chipText NOTIFY textsChanged)
    Q_PROPERTY(double chipColor READ chipColor NOTIFY textsChanged)
    Q_PROPERTY(QString rowIcon READ rowIcon NOTIFY textsChanged)
    Q_PROPERTY(QString smallText READ smallText NOTIFY textsChanged)
    Q_PROPERTY(QString bigText READ bigText NOTIFY textsChanged)

public:
    enum State {
        PickedLocked = HeroTexts::PickedLocked,
        Picked = HeroTexts::Picked,
        Locked = HeroTexts::Locked,
        Bypassed = HeroTexts::Bypassed,
        Open = HeroTexts::Open,
        Worked = HeroTexts::Worked,
    };
    Q_ENUM(State)

    explicit HeroCardModel(QObject *parent = nullptr);

    ProblemStore *store() const { return m_store; }
    void setStore(ProblemStore *store);
    bool locked() const { return m_locked; }
    void setLocked(bool on);
    bool bypass() const { return m_bypass; }
    void setBypass(bool on);
    QString lockTimeText() const { return m_lockTimeText; }
    void setLockTimeText(const QString &text);

    const HeroTexts &texts() const { return m_texts; }
    State state() const { return State(m_texts.state); }
    QString title() const { return m_texts.title; }
    QString subtitle() const { return m_texts.subtitle; }
    QString lockLine() const { return m_texts.lockLine; }
    QString primaryLabel() const { return m_texts.primaryLabel; }
    QString primaryIcon() const { return m_texts.primaryIcon; }
    bool pickRow() const { return m_texts.pickRow; }
    QString chipText() const { return m_texts.chipText; }
    double chipColor() const { return double(m_texts.chipColor); }
    QString rowIcon() const { return m_texts.rowIcon; }
    QString smallText() const { return m_texts.smallText; }
    QString bigText() const { return m_texts.bigText; }

    // Reads the clock, today's proof and the next lock date again; the card calls it on
    // every lock refresh, so the time texts follow the clock without a timer of their own.
    Q_INVOKABLE void reevaluate();
    // The main button: a light haptic, then the roll or the proof, chosen by the pick as it
    // is at the moment of the tap.
    Q_INVOKABLE void primaryAction();
    // The inner row: the tips for the pick, or the profile for the lock status.
    Q_INVOKABLE void rowAction();

signals:
    void storeChanged();
    void lockedChanged();
    void bypassChanged();
    void lockTimeTextChanged();
    void textsChanged();
    void openRoll();
    void openProof();
    void openSettings();
    void openTips();

private:
    QPointer<ProblemStore> m_store;
    bool m_locked = false;
    bool m_bypass = false;
    QString m_lockTimeText;
    HeroTexts m_texts;
};

}  // namespace problems
