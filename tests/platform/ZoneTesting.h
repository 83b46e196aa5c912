#pragma once
// Fixing the process's time zone and writing instants and days briefly in time tests.
#include <QDate>
#include <QDateTime>
#include <ctime>

inline void useZone(const QByteArray &tz) {
    qputenv("TZ", tz);
    ::tzset();
}

inline QDateTime utc(const char *iso) {
    QDateTime t = QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
    Q_ASSERT(t.isValid());
    return t.toUTC();
}

inline QDate day(const char *iso) {
    return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
}
