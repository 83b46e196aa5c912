/*
 * Wraps the proof check coroutine in an object with signals, letting one check run at a time.
 * start() resets the state and launches the check, progress reports pass through setStage(), and
 * complete() stores the result and frees the service for the next start().
 */
#include "proof/ProofCheckService.h"

#include <QPointer>

namespace proof {

ProofCheckService::ProofCheckService(QObject *parent) : QObject(parent) {}

ProofCheckService::ProofCheckService(ProofChecker::Options options, QObject *parent)
    : QObject(parent), m_options(std::move(options)) {}

ProofCheckService::~ProofCheckService() = default;

bool ProofCheckService::start(const QString &problem, const QString &section, const QString &note,
                              const QList<ProofChecker::Item> &items) {
    if (m_running)
        return false;
    m_running = true;
    m_outcome = {};
    setStage(ProofChecker::Stage::sending());
    emit runningChanged();
    emit outcomeChanged();

    // The check may outlive this object: everything it calls back goes through the guard.
    const QPointer<ProofCheckService> self(this);
    ProofChecker::Options options = m_options;
    // The guard is tested first, so the caller's own keepGoing is no longer asked once the service
    // is gone.
    options.keepGoing = [self, inner = m_options.keepGoing] {
        return self && (!inner || inner());
    };
    auto progress = [self](const ProofChecker::Stage &stage) {
        if (self)
            self->setStage(stage);
    };
    // Delivered only while this object lives.
    QCoro::connect(ProofChecker::check(problem, section, note, items, progress, options), this,
                   [this](const ProofChecker::Outcome &outcome) { complete(outcome); });
    return true;
}

void ProofCheckService::setStage(const ProofChecker::Stage &stage) {
    // The check reports Sending again right after start() has set it; equal stages emit nothing.
    if (stage == m_stage)
        return;
    m_stage = stage;
    emit stageChanged();
}

void ProofCheckService::complete(const ProofChecker::Outcome &outcome) {
    // Both members are set before the first signal, so a slot on runningChanged already finds the
    // new outcome.
    m_outcome = outcome;
    m_running = false;
    emit runningChanged();
    emit outcomeChanged();
    emit finished();
}

}  // namespace proof
