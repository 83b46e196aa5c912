#pragma once
// The app's one JSON writer: the stored documents, the settings and every request body.
#include "platform/time/Timestamp.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1String>
#include <QString>
#include <QUuid>
#include <string>
#include <vector>

namespace platform {

// A compact JSON writer. Non-finite numbers have no JSON form: writing one marks the writer
// failed (the whole document must then not be written).
class JsonWriter {
public:
    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    void key(QLatin1String name);
    void key(const QString &name);

    void string(const QString &text);
    void number(double value);
    void integer(qint64 value);
    void boolean(bool value);
    void uuid(const QUuid &id);  // upper-case, as uuidText()
    void date(Timestamp t);  // a time outside the stored range fails the writer
    void base64(const QByteArray &bytes);
    // Any of Qt's JSON values, containers with all they hold. A whole number is written as an
    // integer (exactly, to 64 bits); a number with no JSON form as null, as Qt writes it.
    void value(const QJsonValue &v);

    // One value as a compact document.
    static QByteArray write(const QJsonObject &object);
    static QByteArray write(const QJsonArray &array);

    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    QByteArray bytes() const { return QByteArray(m_out.data(), qsizetype(m_out.size())); }

private:
    void separator();
    std::string m_out;
    std::vector<char> m_first;  // per open container: nothing written in it yet
    bool m_afterKey = false;
    QString m_error;
};

}  // namespace platform
