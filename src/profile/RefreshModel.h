#pragma once
// The refresh card's numbers: whole days left until the signing profile expires, rounded up,
// the ring's fill and the accent colour. Recomputed on refresh(); the card calls it whenever
// the profile screen redraws.
#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace profile {

struct RefreshState {
    enum Tone { Bad, Warn, Good };
    bool known = false;    // an expiry date is known; else the card is absent
    qint64 rawDays = 0;    // ceiling of the days left, negative once expired
    qint64 days = 0;       // rawDays, never below 0
    Tone tone = Bad;       // 1 or fewer days bad, 2 warn, 3 or more good
    double fraction = 0;   // ring fill: days / 7, at most 1
    QString title;
    bool operator==(const RefreshState &) const = default;
};

RefreshState refreshState(const std::optional<QDateTime> &expiry, const QDateTime &now);

class RefreshModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool known READ known NOTIFY changed)
    // Clamped to int's range, so an int holds it whole (QML has no 64-bit integer type).
    Q_PROPERTY(int days READ days NOTIFY changed)
    Q_PROPERTY(double fraction READ fraction NOTIFY changed)
    Q_PROPERTY(QColor accent READ accent NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
public:
    explicit RefreshModel(QObject *parent = nullptr);

    bool known() const { return m_state.known; }
    int days() const { return int(m_state.days); }
    double fraction() const { return m_state.fraction; }
    QColor accent() const;
    QString title() const { return m_state.title; }
    const RefreshState &state() const { return m_state; }

    Q_INVOKABLE void refresh();

    // The expiry every card shows in place of the signing profile's (absent: none known), as
    // the screenshot states draw a profile about to expire; useProfileExpiration() goes back.
    static void setExpiration(std::optional<QDateTime> expiry);
    static void useProfileExpiration();

signals:
    void changed();

private:
    RefreshState m_state;
};

}  // namespace profile
