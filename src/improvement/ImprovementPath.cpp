/*
 * Moves along the tab's route stack, changing m_routes before any signal goes out and staying
 * silent when a call is refused.
 */
#include "improvement/ImprovementPath.h"

namespace improvement {

void ImprovementPath::push(int kind, const QString &payload) {
    if (kind < Calculator || kind > Coach)
        return;
    const auto k = RouteKind(kind);
    // For other kinds the payload is dropped, so a Diet route is stored with an empty one.
    const bool carries = k == RouteKind::Track || k == RouteKind::Skill;
    m_routes.append({k, carries ? payload : QString()});
    emit pushed(kind, m_routes.constLast().payload);
    emit depthChanged();
}

void ImprovementPath::pop() {
    if (m_routes.isEmpty())
        return;
    m_routes.removeLast();
    emit popped();
    emit depthChanged();
}

void ImprovementPath::clear() {
    if (m_routes.isEmpty())
        return;
    m_routes.clear();
    emit cleared();
    emit depthChanged();
}

void ImprovementPath::keep(int depth) {
    // With three routes, keep(1) leaves the first and keep(3) does nothing.
    if (depth < 0 || depth >= m_routes.size())
        return;
    m_routes.resize(depth);
    emit depthChanged();
}

}  // namespace improvement
