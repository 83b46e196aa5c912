#pragma once
// One user's home gym: the chosen level and the log of finished workouts, saved whole to
// "gym.json" in the user folder after every change and copied to the keychain account
// "backup.gym." + the user id.
#include "gym/GymLibrary.h"
#include "platform/data/DocumentFile.h"
#include "platform/data/JsonWriter.h"
#include "platform/time/Timestamp.h"

#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <limits>
#include <optional>
#include <utility>

namespace platform {
class JsonValue;  // platform/data/JsonDocument.h
}

namespace gym {

struct WorkoutLog {
    // The player reports a workout's length as an int of seconds: a stored log beyond that is
    // no real record.
    static constexpr qint64 maxSeconds = std::numeric_limits<int>::max();

    QUuid id;
    QString workoutID;
    QString name;
    GymLevel level = GymLevel::starter;
    platform::Timestamp date;
    qint64 seconds = 0;  // 0 to maxSeconds

    static std::optional<WorkoutLog> fromJson(platform::JsonValue &value);
    void write(platform::JsonWriter &w) const;
    friend bool operator==(const WorkoutLog &, const WorkoutLog &) = default;
};

struct GymData {
    GymLevel level = GymLevel::starter;
    QList<WorkoutLog> logs;

    // Missing or null keys take their defaults; an unknown level fails the document.
    static std::optional<GymData> decode(const QByteArray &bytes);
    std::optional<QByteArray> encode() const;
    friend bool operator==(const GymData &, const GymData &) = default;
};

// The week (by the locale's first weekday) that holds `now`, as [start, next week's start].
std::pair<QDateTime, QDateTime> weekInterval(const QDateTime &now, const QLocale &locale = QLocale());

class GymStore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the signed-in session")
    Q_PROPERTY(int level READ levelRank NOTIFY dataChanged)
    Q_PROPERTY(int workoutsThisWeek READ workoutsThisWeek NOTIFY dataChanged)
    Q_PROPERTY(int totalMinutes READ totalMinutes NOTIFY dataChanged)
    Q_PROPERTY(QString nextWorkoutId READ nextWorkoutId NOTIFY dataChanged)
    Q_PROPERTY(int logCount READ logCount NOTIFY dataChanged)

public:
    // Loads the file; when it cannot be read, or is damaged (then set aside first), the
    // keychain copy; else the defaults. Writes nothing.
    explicit GymStore(const QString &userID, QObject *parent = nullptr);

    const GymData &data() const { return m_data; }
    QString filePath() const { return m_file.filePath(); }
    QString backupAccount() const { return m_file.mirrorAccount(); }
    QString setAsidePath() const { return m_file.setAsidePath(); }

    void log(const Workout &workout, qint64 seconds);
    void setLevel(GymLevel level);

    // Brings a late keychain copy into `mine`: logs by their ids; the copy's level unless
    // the restoring mark's `note` says one was chosen since the restore began. Run again on
    // its own result, it gives the same.
    static void mergeCopy(GymData &mine, GymData &&copy, const QJsonObject &note);

    std::optional<Workout> nextWorkout() const;
    int workoutsThisWeek() const;
    int totalMinutes() const;

    // QML face.
    int levelRank() const { return int(m_data.level); }
    QString nextWorkoutId() const;
    int logCount() const { return int(m_data.logs.size()); }
    Q_INVOKABLE void setLevelRank(int rank);
    // Logs the library workout with that id; unknown ids are ignored.
    Q_INVOKABLE void logWorkout(const QString &workoutID, double seconds);

signals:
    void dataChanged();

private:
    void save();
    platform::DocumentFile m_file;
    GymData m_data;
};

}  // namespace gym
