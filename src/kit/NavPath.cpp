/*
 * Keeps the list of routes and announces each change. The list is changed before any signal goes
 * out, so a slot reads the new path; a call that changes nothing emits nothing.
 */
#include "kit/NavPath.h"

namespace kit {

NavPath::NavPath(int kinds, QList<int> withPayload, QObject *parent)
    : QObject(parent), m_kinds(kinds), m_withPayload(std::move(withPayload)) {}

void NavPath::push(int kind, const QString &payload) {
    if (kind < 0 || kind >= m_kinds)
        return;
    m_routes.append({kind, m_withPayload.contains(kind) ? payload : QString()});
    // Sends the stored payload, already emptied for kinds without one.
    emit pushed(kind, m_routes.constLast().payload);
    emit depthChanged();
}

void NavPath::pop() {
    if (m_routes.isEmpty())
        return;
    m_routes.removeLast();
    emit popped();
    emit depthChanged();
}

void NavPath::clear() {
    if (m_routes.isEmpty())
        return;
    m_routes.clear();
    emit cleared();
    emit depthChanged();
}

}  // namespace kit
