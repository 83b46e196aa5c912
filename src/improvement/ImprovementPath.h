#pragma once
// The improvement tab's navigation: the list of routes above the hub. The tab's stack view
// follows it (a push here pushes a page there, the back button pops both), so a route is
// one value that a test can read back and compare.
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace improvement {

enum class RouteKind { Calculator, Tracker, Track, Skill, Diet, Coach };

struct ImprovementRoute {
    RouteKind kind = RouteKind::Diet;
    QString payload;  // the track's raw value for Track, the skill id for Skill; else empty

    // Equal when the case and the payload are equal.
    friend bool operator==(const ImprovementRoute &, const ImprovementRoute &) = default;
};

class ImprovementPath : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int depth READ depth NOTIFY depthChanged)
public:
    // The route kinds, for QML: ImprovementPath.Track and so on.
    enum Kind {
        Calculator = int(RouteKind::Calculator),
        Tracker = int(RouteKind::Tracker),
        Track = int(RouteKind::Track),
        Skill = int(RouteKind::Skill),
        Diet = int(RouteKind::Diet),
        Coach = int(RouteKind::Coach),
    };
    Q_ENUM(Kind)

    using QObject::QObject;

    const QList<ImprovementRoute> &routes() const { return m_routes; }
    int depth() const { return int(m_routes.size()); }

    // Appends a route; a payload is kept only for the two kinds that carry one.
    Q_INVOKABLE void push(int kind, const QString &payload = QString());
    // Removes the last route, if any.
    Q_INVOKABLE void pop();
    // Back to the hub.
    Q_INVOKABLE void clear();
    // Drops the routes beyond the first `depth`, for screens that went back by themselves
    // (no popped() signal: their pages are gone already).
    Q_INVOKABLE void keep(int depth);

signals:
    void pushed(int kind, const QString &payload);
    void popped();
    void cleared();
    void depthChanged();

private:
    QList<ImprovementRoute> m_routes;
};

}  // namespace improvement
