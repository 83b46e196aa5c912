#include "app/UserSession.h"

#include "problems/ProblemStore.h"
#ifdef BRIMLOW_HAVE_GYM_STORE
#include "gym/GymStore.h"
#include <QtQml/qqmlextensionplugin.h>
// The shell's gym tab comes with the session: every program that builds a session can show it.
Q_IMPORT_QML_PLUGIN(Brimlow_GymPlugin)
#endif
#ifdef BRIMLOW_HAVE_TRACKER_STORE
#include "nutrition/TrackerStore.h"
#endif
#ifdef BRIMLOW_HAVE_IMPROVEMENT_STORE
#include "improvement/ImprovementStore.h"
#endif
#ifdef BRIMLOW_HAVE_FOOD_SCAN
#include "scan/FoodScanService.h"
#include <QtQml/qqmlextensionplugin.h>
// The tracker's scan sheet comes with the session, like the gym tab.
Q_IMPORT_QML_PLUGIN(Brimlow_ScanPlugin)
#endif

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
#ifdef BRIMLOW_HAVE_GYM_STORE
    m_gym = cppOwned(new gym::GymStore(m_userId, this));
#endif
#ifdef BRIMLOW_HAVE_TRACKER_STORE
    m_tracker = cppOwned(new nutrition::TrackerStore(m_userId, this));
#endif
#ifdef BRIMLOW_HAVE_IMPROVEMENT_STORE
    m_improvement = cppOwned(new improvement::ImprovementStore(m_userId, this));
#endif
    m_proofChecks = cppOwned(new proof::ProofCheckService(this));
#ifdef BRIMLOW_HAVE_FOOD_SCAN
    m_foodScans = cppOwned(new scan::FoodScanService(this));
#endif
    emit storesChanged();
}

}  // namespace app
