#pragma once
// Runs one proof check at a time on behalf of the proof sheet. It belongs to the signed-in
// session, not to the sheet, so a check survives its screen; screens observe the stage and
// the outcome. When the service goes away mid-check, the check stops at its next wait and
// nothing is reported.
#include "proof/ProofChecker.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace proof {

class ProofCheckService : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the signed-in session")
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
    Q_PROPERTY(StageKind stageKind READ stageKind NOTIFY stageChanged)
    Q_PROPERTY(int ahead READ ahead NOTIFY stageChanged)
    Q_PROPERTY(bool hasVerdict READ hasVerdict NOTIFY outcomeChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY outcomeChanged)

public:
    enum StageKind { Sending = ProofChecker::Stage::Sending, Waiting = ProofChecker::Stage::Waiting,
                     Checking = ProofChecker::Stage::Checking };
    Q_ENUM(StageKind)

    explicit ProofCheckService(QObject *parent = nullptr);
    // Checks run with `options` (their pace and limits) instead of the defaults.
    explicit ProofCheckService(ProofChecker::Options options, QObject *parent = nullptr);
    ~ProofCheckService() override;

    // Starts a check; false (and nothing happens) while one runs. Clears the last outcome.
    bool start(const QString &problem, const QString &section, const QString &note,
               const QList<ProofChecker::Item> &items);

    bool running() const { return m_running; }
    ProofChecker::Stage stage() const { return m_stage; }
    StageKind stageKind() const { return StageKind(m_stage.kind); }
    int ahead() const { return m_stage.ahead; }

    // The last finished check: its verdict or its error (both empty before the first).
    const std::optional<ProofChecker::Verdict> &verdict() const { return m_outcome.verdict; }
    const std::optional<ProofChecker::CheckError> &error() const { return m_outcome.error; }
    bool hasVerdict() const { return m_outcome.verdict.has_value(); }
    QString errorText() const { return m_outcome.error ? m_outcome.error->description() : QString(); }

signals:
    void runningChanged();
    void stageChanged();
    // The last outcome was cleared (a check started) or set (it ended).
    void outcomeChanged();
    // The check ended; verdict() or error() holds what it gave.
    void finished();

private:
    void setStage(const ProofChecker::Stage &stage);
    void complete(const ProofChecker::Outcome &outcome);

    bool m_running = false;
    ProofChecker::Stage m_stage;
    ProofChecker::Outcome m_outcome;
    ProofChecker::Options m_options;
};

}  // namespace proof
