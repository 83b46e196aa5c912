#pragma once
// A tab's navigation path: the routes above the tab's root screen. The tab's stack follows it
// (NavStack: a push here pushes a page there, a pop here pops it), and no screen pushes or
// pops the stack itself: a page asks its tab, which changes the path. So the screen on show
// is one value that a test can read back and compare. Each tab names its route kinds in a
// subclass (GymPath, ProblemsPath, ...) and builds the page of each kind itself.
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kit {

// One screen above the root: the kind of screen (the tab's own enumeration) and the one value
// it opens with (a workout id, a skill id; empty for kinds that carry none).
struct Route {
    int kind = 0;
    QString payload;

    // Equal when the kind and the payload are equal.
    friend bool operator==(const Route &, const Route &) = default;
};

class NavPath : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Each tab makes its own path")
    Q_PROPERTY(int depth READ depth NOTIFY depthChanged)
public:
    const QList<Route> &routes() const { return m_routes; }
    int depth() const { return int(m_routes.size()); }

    // Appends a route of a known kind; the payload is kept only for the kinds that carry one.
    Q_INVOKABLE void push(int kind, const QString &payload = QString());
    // Removes the last route, if any.
    Q_INVOKABLE void pop();
    // Back to the root.
    Q_INVOKABLE void clear();

signals:
    void pushed(int kind, const QString &payload);
    void popped();
    void cleared();
    void depthChanged();

protected:
    // Kinds run from 0 to `kinds` - 1; those in `withPayload` carry a value.
    NavPath(int kinds, QList<int> withPayload, QObject *parent);

private:
    const int m_kinds;
    const QList<int> m_withPayload;
    QList<Route> m_routes;
};

}  // namespace kit
