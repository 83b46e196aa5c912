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
// The character boundary at `at` in `text`, or the nearest one toward its start or its end;
// found from the text around `at`, so a long text costs no more than a short one.
enum class Toward { Start, End };
qsizetype boundary(const QString &text, qsizetype at, Toward toward);
// The characters of `text`, in order.
QStringList split(const QString &text);
// `text` as the app's fonts draw it whole: a joined emoji loses the presentation selectors
// (U+FE0F) before its joiners. Qt 6.4 gives a selector to whichever font maps it, not to the
// emoji's own font, which cuts the emoji there (🏋️‍♀️ drawn as 🏋 and ♀); the emoji font
// joins the sequence without them. For showing only: what is stored stays as typed.
QString drawable(const QString &text);

}  // namespace platform::Graphemes

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace platform {

// The same for QML: Characters.count(text) (password dots), Characters.drawable(text).
class Characters : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static Characters *create(QQmlEngine *, QJSEngine *);
    Q_INVOKABLE int count(const QString &text) const;
    Q_INVOKABLE QString drawable(const QString &text) const { return Graphemes::drawable(text); }

private:
    using QObject::QObject;
};

}  // namespace platform
