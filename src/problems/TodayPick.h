#pragma once
// Today's pick as the screens read it: the pick's ids in the stored text form and the copies
// of its texts and colour. A default value (empty id) stands for no pick.
#include "problems/UserData.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace problems {

struct TodayPick {
    Q_GADGET
    QML_VALUE_TYPE(todaypick)
    Q_PROPERTY(QString id READ id)
    Q_PROPERTY(QString sectionID MEMBER sectionID)
    Q_PROPERTY(QString problemID MEMBER problemID)
    Q_PROPERTY(QString problemText MEMBER problemText)
    Q_PROPERTY(QString sectionName MEMBER sectionName)
    Q_PROPERTY(double sectionColor MEMBER sectionColor)

public:
    QString sectionID;
    QString problemID;
    QString problemText;
    QString sectionName;
    double sectionColor = 0;

    // A pick is known by its problem.
    QString id() const { return problemID; }
    bool isEmpty() const { return problemID.isEmpty(); }

    static TodayPick from(const std::optional<DailyPick> &pick);
    // The stored pick back (its ids parsed; unreadable ids are null); no time of picking.
    DailyPick toDailyPick() const;

    friend bool operator==(const TodayPick &, const TodayPick &) = default;
};

}  // namespace problems
