#pragma once
// User-perceived characters (extended grapheme clusters) as ICU finds them. Every count of
// "characters" and every cut to the first N of them goes through here: Qt 6.4's own boundary
// finder splits a flag that follows another emoji and counts a family emoji as several.
#include <QString>
#include <QStringList>

namespace platform::Graphemes {

qsizetype count(const QString &text);
// The first `n` characters of `text` (all of it when it has fewer; empty for n <= 0).
QString first(const QString &text, qsizetype n);
// The characters of `text`, in order.
QStringList split(const QString &text);

}  // namespace platform::Graphemes

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace platform {

// The same counts for QML (password dots): Characters.count(text).
class Characters : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static Characters *create(QQmlEngine *, QJSEngine *);
    Q_INVOKABLE int count(const QString &text) const;

private:
    using QObject::QObject;
};

}  // namespace platform
