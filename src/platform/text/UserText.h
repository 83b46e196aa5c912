#pragma once
// How long a text the user types may be, by kind, in user-perceived characters. Each is a
// length a person types into that field with room to spare; the fields stop there and say so,
// and the stores cut what reaches them by any other way. Texts already stored are never cut:
// they load whole and are only bounded where they are drawn.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace platform::UserText {

inline constexpr qsizetype maxEmail = 254;     // the longest address mail can deliver to
// Far above any password (a password manager's longest): it bounds a paste's cost, and a
// longer one is refused, never cut (a password is used exactly as typed).
inline constexpr qsizetype maxPassword = 4096;
inline constexpr qsizetype maxName = 60;       // a section, a savings goal
inline constexpr qsizetype maxTitle = 100;     // a personal goal, a food
inline constexpr qsizetype maxProblem = 500;   // one problem, and the draft that adds them
inline constexpr qsizetype maxNote = 1000;     // a problem's plan, a proof's note
inline constexpr qsizetype maxSearch = 100;
inline constexpr qsizetype maxScanNote = 300;  // the note sent along with a food photo

// `text` cut to its first `max` user-perceived characters; returned as is when it has no
// more (checked without counting when it has no more UTF-16 units than that).
QString bounded(const QString &text, qsizetype max);

// What is left of an edit that took `before` to `after` when the result may hold at most
// `max` characters: the inserted part is cut to what fits, never inside a character, and
// what was there before stays. A text already longer than `max` may not grow, and an edit
// that leaves it no longer (typing over a selection) is taken whole. A long paste is read
// only as far as what fits, so its cost follows the limit, not its length.
struct Fitted {
    QString text;
    qsizetype removeFrom = 0;  // the UTF-16 range of `after` that was cut away
    qsizetype removeTo = 0;
    bool cut = false;
};
Fitted fit(const QString &before, const QString &after, qsizetype max);

}  // namespace platform::UserText

namespace platform {

// The same limits for QML: FieldInput { maxCharacters: TextLimits.email }.
class TextLimits : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int email MEMBER m_email CONSTANT)
    Q_PROPERTY(int password MEMBER m_password CONSTANT)
    Q_PROPERTY(int name MEMBER m_name CONSTANT)
    Q_PROPERTY(int title MEMBER m_title CONSTANT)
    Q_PROPERTY(int problem MEMBER m_problem CONSTANT)
    Q_PROPERTY(int note MEMBER m_note CONSTANT)
    Q_PROPERTY(int search MEMBER m_search CONSTANT)
    Q_PROPERTY(int scanNote MEMBER m_scanNote CONSTANT)
public:
    static TextLimits *create(QQmlEngine *, QJSEngine *);

private:
    using QObject::QObject;
    int m_email = int(UserText::maxEmail);
    int m_password = int(UserText::maxPassword);
    int m_name = int(UserText::maxName);
    int m_title = int(UserText::maxTitle);
    int m_problem = int(UserText::maxProblem);
    int m_note = int(UserText::maxNote);
    int m_search = int(UserText::maxSearch);
    int m_scanNote = int(UserText::maxScanNote);
};

}  // namespace platform
