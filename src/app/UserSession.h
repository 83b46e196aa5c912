#pragma once
// Everything that belongs to one signed-in user: the per-user stores, created once for the
// user id and released with the session when the user changes or signs out. The signed-in
// shell creates one (`UserSession { userId: ... }`); C++ may create one directly.
#include "gym/GymStore.h"
#include "improvement/ImprovementStore.h"
#include "nutrition/TrackerStore.h"
#include "problems/ProblemStore.h"
#include "proof/MilestoneVideoCheck.h"
#include "proof/ProofCheckService.h"
#include "scan/FoodScanService.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

namespace app {

class UserSession : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // Fixed once the session is built: a session never changes hands.
    Q_PROPERTY(QString userId READ userId WRITE setUserId NOTIFY storesChanged)
    Q_PROPERTY(problems::ProblemStore *problems READ problems NOTIFY storesChanged)
    Q_PROPERTY(gym::GymStore *gym READ gym NOTIFY storesChanged)
    Q_PROPERTY(nutrition::TrackerStore *tracker READ tracker NOTIFY storesChanged)
    Q_PROPERTY(improvement::ImprovementStore *improvement READ improvement NOTIFY storesChanged)
    // Food scans outlive the scan sheet that started them.
    Q_PROPERTY(scan::FoodScanService *foodScans READ foodScans NOTIFY storesChanged)
    // The proof check outlives the proof sheet that started it.
    Q_PROPERTY(proof::ProofCheckService *proofChecks READ proofChecks NOTIFY storesChanged)
    // The milestone screen asks it whether the web site serves the video.
    Q_PROPERTY(proof::MilestoneVideoCheck *milestoneVideo READ milestoneVideo NOTIFY storesChanged)

public:
    explicit UserSession(QObject *parent = nullptr);
    // Builds the stores at once.
    UserSession(const QString &userId, QObject *parent);
    ~UserSession() override;

    QString userId() const { return m_userId; }
    void setUserId(const QString &id);

    problems::ProblemStore *problems() const { return m_problems; }
    gym::GymStore *gym() const { return m_gym; }
    nutrition::TrackerStore *tracker() const { return m_tracker; }
    improvement::ImprovementStore *improvement() const { return m_improvement; }
    scan::FoodScanService *foodScans() const { return m_foodScans; }
    proof::ProofCheckService *proofChecks() const { return m_proofChecks; }
    proof::MilestoneVideoCheck *milestoneVideo() const { return m_milestoneVideo; }

    void classBegin() override {}
    void componentComplete() override;

signals:
    void storesChanged();

private:
    void build();

    QString m_userId;
    bool m_built = false;
    problems::ProblemStore *m_problems = nullptr;
    gym::GymStore *m_gym = nullptr;
    nutrition::TrackerStore *m_tracker = nullptr;
    improvement::ImprovementStore *m_improvement = nullptr;
    scan::FoodScanService *m_foodScans = nullptr;
    proof::ProofCheckService *m_proofChecks = nullptr;
    proof::MilestoneVideoCheck *m_milestoneVideo = nullptr;
};

}  // namespace app
