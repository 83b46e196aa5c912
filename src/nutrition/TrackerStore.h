#pragma once
// The per-user food log: foods and water per calendar day, the last 90 days kept, saved
// whole to "tracker.json" after every change and copied to the keychain.
#include "nutrition/FoodLog.h"
#include "platform/data/DocumentFile.h"
#include "platform/time/StoreDates.h"

#include <QDateTime>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace nutrition {

struct DayTotals {
    QDateTime date;
    NutritionTotals totals;
};

class TrackerStore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the signed-in session")

public:
    // Days kept by a save: the day this many days back and every later one.
    static constexpr int keptDays = 90;

    // Loads the file, else (unreadable, or damaged and set aside) the keychain copy, else
    // starts empty. Writes nothing.
    explicit TrackerStore(const QString &userID, QObject *parent = nullptr);

    const DayMap &days() const { return m_days; }
    QString filePath() const { return m_file.filePath(); }
    QString backupName() const { return m_backupName; }

    // "%04d-%02d-%02d" of the date's calendar day.
    static QString key(const QDateTime &date);
    // Today's log, or an empty one (reading stores nothing).
    DayLog today() const;
    NutritionTotals totals(const QDateTime &date) const;
    // The last n days, oldest first and today last, each at the current time of day.
    QList<DayTotals> lastDays(int n) const;

    // Appends the entry to today's log (whatever its own time says) and saves. An entry
    // whose amounts are not finite numbers within FoodEntry::maxAmount is refused (false): it
    // could never be read back, and a non-finite one would block every later save.
    bool add(const FoodEntry &entry);
    // Removes entries with the id from today's log; nothing at all when today has no log.
    void remove(QUuid id);
    // Changes today's water by ml (negative takes away), never below 0 nor above
    // DayLog::maxWaterMl.
    void addWater(qint64 ml);

    // Brings a late keychain copy together with what the store holds (`mine`), by `note` (the
    // restoring mark's: the water added and the entries removed since the restore began). Run
    // again on its own result, in this run or a later one, it gives the same: entries come
    // together by their ids, and a day's water is the copy's and what was added since.
    static DayMap mergeCopy(const DayMap &mine, DayMap copy, const QJsonObject &note);
    // Brings the file, readable again, together with what was kept beside it while it was not
    // (`kept`), by `meanwhile` (what was done meanwhile, as the note above): entries by their
    // ids, those removed meanwhile staying away, and a day's water the file's and what was
    // added meanwhile, never less than was kept. Run once a return of the file (see DocumentFile::write).
    static DayMap joinFile(const DayMap &kept, DayMap file, const QJsonObject &meanwhile);

signals:
    void daysChanged();

private:
    void save();
    // While the restoring mark stands: what the merge must know of a change.
    void noteWater(const QString &day, qint64 added);
    void noteRemoved(const QUuid &id);
    QString m_backupName;
    platform::DocumentFile m_file;
    DayMap m_days;
};

}  // namespace nutrition
