/*
 * Queues problem reports first in, first out, and takes each key once until it is cleared.
 */
#include "platform/DocumentStoreProblems.h"

#include <QQmlEngine>

namespace platform {

StoreProblems::StoreProblems(QObject *parent) : QObject(parent) {}

StoreProblems *StoreProblems::instance() {
    static StoreProblems *problems = new StoreProblems;  // lives as long as the process
    return problems;
}

StoreProblems *StoreProblems::create(QQmlEngine *, QJSEngine *) {
    StoreProblems *p = instance();
    // Otherwise the QML engine could delete this process-wide object at its own teardown.
    QQmlEngine::setObjectOwnership(p, QQmlEngine::CppOwnership);
    return p;
}

void StoreProblems::report(const QString &key, const QString &title, const QString &message) {
    if (m_told.contains(key))
        return;
    m_told.insert(key);
    m_queue.append({key, title, message});
    // A second report only joins behind the first, leaving the front entry unchanged.
    if (m_queue.size() == 1)
        emit changed();
}

void StoreProblems::clear(const QString &key) {
    // An entry already queued stays; the key may just be reported again.
    m_told.remove(key);
}

void StoreProblems::acknowledge() {
    if (m_queue.isEmpty())
        return;
    m_queue.removeFirst();
    emit changed();
}

void StoreProblems::resetForTesting() {
    m_told.clear();
    m_queue.clear();
    emit changed();
}

}  // namespace platform
