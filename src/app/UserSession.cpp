#include "app/UserSession.h"


#include <QQmlEngine>

namespace app {

namespace {
template <typename T>
T *cppOwned(T *object) {
    // QML reads the stores through properties; the session owns them, never the collector.
    QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
    return object;
}
}  // namespace

UserSession::UserSession(QObject *parent) : QObject(parent) {}

UserSession::UserSession(const QString &userId, QObject *parent) : QObject(parent), m_userId(userId) {
    build();
}

UserSession::~UserSession() {
    // Released in the reverse order of creation.
    delete m_milestoneVideo;
    delete m_foodScans;
    delete m_proofChecks;
    delete m_improvement;
    delete m_tracker;
    delete m_gym;
    delete m_problems;
}

void UserSession::setUserId(const QString &id) {
    // Set once, before the stores exist; a session is never moved to another user (the root
    // builds a new shell for a new id).
    if (m_built || id == m_userId)
        return;
    m_userId = id;
}

void UserSession::componentComplete() { build(); }

void UserSession::build() {
    if (m_built)
        return;
    m_built = true;
    // Each store loads its document synchronously, in this order.
    m_problems = cppOwned(new problems::ProblemStore(m_userId, this));
    m_gym = cppOwned(new gym::GymStore(m_userId, this));
    m_tracker = cppOwned(new nutrition::TrackerStore(m_userId, this));
    m_improvement = cppOwned(new improvement::ImprovementStore(m_userId, this));
    m_proofChecks = cppOwned(new proof::ProofCheckService(this));
    m_foodScans = cppOwned(new scan::FoodScanService(this));
    m_milestoneVideo = cppOwned(new proof::MilestoneVideoCheck(this));
    emit storesChanged();
}

}  // namespace app
