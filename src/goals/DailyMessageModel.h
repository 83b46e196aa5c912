#pragma once
// QML face of the daily message: the singleton `DailyMessages` of Brimlow.Goals, used by the
// message cover and the card on the problems tab.
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace goals {

class DailyMessagesObject : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(DailyMessages)
    QML_SINGLETON

public:
    explicit DailyMessagesObject(QObject *parent = nullptr) : QObject(parent) {}

    // Read afresh on every call: the day may have changed.
    Q_INVOKABLE QString today() const;
    Q_INVOKABLE bool isDueToday() const;
    Q_INVOKABLE void markShown();
    // Today's message as one paragraph, for the card.
    Q_INVOKABLE QString todayAsParagraph() const { return paragraph(today()); }

    // The lines a message is revealed in.
    Q_INVOKABLE static QStringList lines(const QString &message);
    static QString paragraph(const QString &message);
    // Today as weekday, day number and month, all in full, in the locale's own order.
    Q_INVOKABLE static QString headerDate();
};

}  // namespace goals
