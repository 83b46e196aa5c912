#pragma once
// Typed key-value settings kept in a JSON file: our stand-in for the standard and the
// app-group user defaults. Values keep their types (bool, integer, double, date, string,
// bytes, arrays and maps of those); an integer stays distinct from a double. A write is saved
// at once (atomic replace under a lock file; a write that changes nothing on disk is skipped)
// so another process sees it on its next read; readers in this process are told through
// changed(). Writes made at typing speed can be saved a moment later instead (setValueSoon).
// The store re-reads its file whenever the file changed on disk, so values written by another
// process are seen.
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariant>
#include <optional>
#include <utility>

namespace platform {

class SettingsStore : public QObject {
    Q_OBJECT
public:
    explicit SettingsStore(QString filePath, QObject *parent = nullptr);
    ~SettingsStore() override;

    // The app's own settings ("UserDefaults.standard"): <AppDataLocation>/settings.json.
    static SettingsStore &standard();
    // The settings shared with the extensions and intents: <appGroupFolder()>/settings.json.
    // Follows the configured group: after Config::reload() names another one, the next call
    // opens that group's store (an earlier one stays valid for whoever holds it).
    static SettingsStore &appGroup();

    QString filePath() const;

    bool contains(const QString &key) const;
    // The raw value: QVariant of type bool, qint64, double, QDateTime (UTC), QString,
    // QByteArray, QVariantList or QVariantMap; invalid when absent.
    QVariant value(const QString &key) const;

    // Typed reads with the platform's defaults for a missing or mistyped key.
    bool boolValue(const QString &key) const;                 // false
    qint64 integerValue(const QString &key) const;            // 0 (a double is truncated)
    double doubleValue(const QString &key) const;             // 0.0 (an integer is widened)
    std::optional<QDateTime> dateValue(const QString &key) const;  // absent unless a date
    std::optional<QString> stringValue(const QString &key) const;
    std::optional<QByteArray> dataValue(const QString &key) const;
    std::optional<QVariantList> arrayValue(const QString &key) const;

    // Writes; a QVariant of type int/long long/uint is stored as an integer, double/float as
    // a double, QDateTime as a date. Returns false when the file could not be written.
    bool setValue(const QString &key, const QVariant &value);
    bool remove(const QString &key);
    // Several writes saved together (one file write); an invalid QVariant removes its key.
    // Nothing is written when a value cannot be stored.
    bool setValues(const QList<std::pair<QString, QVariant>> &values);
    // A write made at typing speed: in effect in this process at once (readers are told), saved
    // once no other write has come for saveDelayMs, and earlier with any immediate write, at
    // quit, when the app leaves the front and when the store ends. A process killed within that
    // pause loses it. From a thread other than the store's it is saved at once. False when the
    // value cannot be stored.
    bool setValueSoon(const QString &key, const QVariant &value);
    static constexpr int saveDelayMs = 400;
    // Saves the writes still waiting; false when the file could not be written.
    bool flush();
    // Every store of this process.
    static void flushAll();

signals:
    void changed(const QString &key);

private:
    struct Impl;
    Impl *d;
};

}  // namespace platform
