#pragma once
// The proof sheet's state and rules: the pending photos and videos (real files in the proofs
// folder from the moment they show), the note, the check through the session's check
// service with its stage, rejection and error cards, the unchecked submit after the checker
// was unavailable more than once, and the finish with its celebration and milestone.
#include "proof/ProofCheckService.h"
#include "proof/ProofFinish.h"
#include "kit/RecordList.h"
#include "problems/ProblemStore.h"
#include "problems/TodayPick.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <memory>

namespace proof {

// A photo or video waiting in the sheet: `path` is its file in the proofs folder, `url` the
// same as a file URL.
struct PendingMedia {
    Q_GADGET
    QML_VALUE_TYPE(pendingmedia)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(bool isVideo MEMBER isVideo)
    Q_PROPERTY(QString fileName MEMBER fileName)
    Q_PROPERTY(QString path MEMBER path)
    Q_PROPERTY(QString url MEMBER url)

public:
    QString id;
    bool isVideo = false;
    QString fileName;
    QString path;
    QString url;
    friend bool operator==(const PendingMedia &, const PendingMedia &) = default;
};

class ProofSheetModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(problems::ProblemStore *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(platform::LockState *lock READ lock WRITE setLock NOTIFY lockChanged)
    Q_PROPERTY(proof::ProofCheckService *checker READ checker WRITE setChecker NOTIFY checkerChanged)
    Q_PROPERTY(problems::TodayPick pick READ pick WRITE setPick NOTIFY pickChanged)
    Q_PROPERTY(QStringList tips READ tips NOTIFY pickChanged)
    // PendingMedia rows in the order they were added.
    Q_PROPERTY(kit::RecordList *media READ media CONSTANT)
    Q_PROPERTY(QString note READ note WRITE setNote NOTIFY noteChanged)
    Q_PROPERTY(bool importing READ importing NOTIFY stateChanged)
    Q_PROPERTY(bool checking READ checking NOTIFY stateChanged)
    Q_PROPERTY(bool submitted READ submitted NOTIFY stateChanged)
    Q_PROPERTY(bool locked READ locked NOTIFY stateChanged)
    Q_PROPERTY(bool canCheck READ canCheck NOTIFY stateChanged)
    Q_PROPERTY(bool canSwipeAway READ canSwipeAway NOTIFY stateChanged)
    Q_PROPERTY(QString stageTitle READ stageTitle NOTIFY stateChanged)
    Q_PROPERTY(QString submitTitle READ submitTitle NOTIFY stateChanged)
    Q_PROPERTY(QString footnote READ footnote NOTIFY stateChanged)
    Q_PROPERTY(bool hasRejection READ hasRejection NOTIFY stateChanged)
    Q_PROPERTY(QString rejectionReason READ rejectionReason NOTIFY stateChanged)
    Q_PROPERTY(QString rejectionTip READ rejectionTip NOTIFY stateChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY stateChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
    Q_PROPERTY(bool offerUncheckedSubmit READ offerUncheckedSubmit NOTIFY stateChanged)
    Q_PROPERTY(int checkerFailures READ checkerFailures NOTIFY stateChanged)
    Q_PROPERTY(bool unlockedApps READ unlockedApps NOTIFY stateChanged)
    Q_PROPERTY(QString message READ message NOTIFY stateChanged)
    Q_PROPERTY(QString statusLine READ statusLine NOTIFY stateChanged)
    Q_PROPERTY(int streak READ streak NOTIFY stateChanged)
    Q_PROPERTY(int milestone READ milestone NOTIFY stateChanged)
    Q_PROPERTY(bool showMilestone READ showMilestone WRITE setShowMilestone NOTIFY showMilestoneChanged)
    Q_PROPERTY(bool hasCamera READ hasCamera CONSTANT)

public:
    // How a sheet built in C++ finishes: the steps a logged proof runs (null: the live ones, on
    // the sheet's store and lock) and how long the celebration shows before the milestone.
    struct Finishing {
        std::shared_ptr<FinishSteps> steps;
        std::chrono::milliseconds milestoneDelay{2500};
    };

    explicit ProofSheetModel(QObject *parent = nullptr);
    explicit ProofSheetModel(Finishing finishing, QObject *parent = nullptr);
    ~ProofSheetModel() override;

    struct Pending {
        QString id;
        problems::ProofMedia::Kind kind = problems::ProofMedia::Kind::Photo;
        QString fileName;
    };

    problems::ProblemStore *store() const { return m_store; }
    void setStore(problems::ProblemStore *store);
    platform::LockState *lock() const { return m_lock; }
    void setLock(platform::LockState *lock);
    ProofCheckService *checker() const { return m_checker; }
    void setChecker(ProofCheckService *checker);
    problems::TodayPick pick() const { return m_pickValue; }
    void setPick(const problems::TodayPick &pick);
    const problems::DailyPick &dailyPick() const { return m_pick; }
    QStringList tips() const;

    kit::RecordList *media() const { return m_mediaRows; }
    const QList<Pending> &pending() const { return m_media; }
    QString note() const { return m_note; }
    void setNote(const QString &note);

    bool importing() const { return m_importing; }
    bool checking() const { return m_checking; }
    bool submitted() const { return m_submitted; }
    bool locked() const;
    bool canCheck() const { return !m_media.isEmpty() && !m_importing && !m_checking && !m_submitted; }
    bool canSwipeAway() const { return !m_submitted && !m_checking && m_media.isEmpty(); }
    QString stageTitle() const { return stageTitle(m_stage); }
    QString submitTitle() const;
    QString footnote() const;
    bool hasRejection() const { return m_rejection.has_value(); }
    QString rejectionReason() const { return m_rejection ? m_rejection->reason : QString(); }
    QString rejectionTip() const { return m_rejection ? m_rejection->tip : QString(); }
    bool hasError() const { return m_error.has_value(); }
    QString errorText() const { return m_error ? m_error->description() : QString(); }
    bool offerUncheckedSubmit() const;
    int checkerFailures() const { return m_checkerFailures; }
    bool unlockedApps() const { return m_unlockedApps; }
    QString message() const { return m_message; }
    QString statusLine() const;
    int streak() const { return m_store ? m_store->streak() : 0; }
    int milestone() const { return m_milestone.value_or(0); }
    bool showMilestone() const { return m_showMilestone; }
    void setShowMilestone(bool show);
    bool hasCamera() const;

    static QString stageTitle(const ProofChecker::Stage &stage);

    // Library or file-manager picks: photos are re-encoded as JPEG (quality 0.8) into the
    // proofs folder, videos copied there; one after another, in the given order. A pick holds
    // at most six items (the rest of a larger selection is left out); picking again adds more.
    static constexpr int maxPerPick = 6;
    Q_INVOKABLE void addFiles(const QList<QUrl> &urls);
    // Camera results in a temporary file of ours, which is always removed afterwards.
    Q_INVOKABLE void addCameraPhoto(const QString &path);
    Q_INVOKABLE void addCameraVideo(const QString &path);
    // A fresh temporary path for the camera to write to.
    Q_INVOKABLE QString cameraFile(const QString &ext) const;
    Q_INVOKABLE void remove(const QString &id);
    // Deletes every pending file and asks to close.
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void check();
    Q_INVOKABLE void submitWithoutCheck();
    // "Done" on the celebration.
    Q_INVOKABLE void done();

    void classBegin() override {}
    void componentComplete() override;

signals:
    void storeChanged();
    void lockChanged();
    void checkerChanged();
    void pickChanged();
    void mediaChanged();
    void noteChanged();
    void stateChanged();
    void showMilestoneChanged();
    void dismissRequested();

private:
    // The development tools' sample states set the sheet by hand, as no check runs for them.
    friend class ProofSamples;

    // "Next lock: ..." after a logged proof, or empty when no lock is planned.
    static QString nextLockText();
    void append(problems::ProofMedia::Kind kind, const QString &fileName);
    void showMedia();
    void importNext();
    void importDone();
    void checkFinished();
    void finish(std::optional<bool> aiChecked, const QList<Pending> &media);
    void setChecking(bool checking);

    QPointer<problems::ProblemStore> m_store;
    QPointer<platform::LockState> m_lock;
    QPointer<ProofCheckService> m_checker;
    problems::TodayPick m_pickValue;
    problems::DailyPick m_pick;
    QList<Pending> m_media;
    kit::RecordList *m_mediaRows = kit::RecordList::of<PendingMedia>(this);
    QString m_note;
    QList<QUrl> m_queue;
    bool m_importing = false;
    bool m_closed = false;  // cancelled or finished: late arrivals are not kept
    bool m_checking = false;
    bool m_awaitingCheck = false;
    QList<Pending> m_checked;  // what the running check was given
    bool m_submitted = false;
    ProofChecker::Stage m_stage;
    std::optional<ProofChecker::Verdict> m_rejection;
    std::optional<ProofChecker::CheckError> m_error;
    int m_checkerFailures = 0;
    bool m_unlockedApps = false;
    QString m_message;
    QString m_nextLockText;
    std::optional<int> m_milestone;
    bool m_showMilestone = false;
    Finishing m_finishing;
};

}  // namespace proof
