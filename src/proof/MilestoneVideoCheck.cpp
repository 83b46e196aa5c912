#include "proof/MilestoneVideoCheck.h"

#include "proof/MilestoneVideo.h"

#include <QCoroTask>
#include <QPointer>

namespace proof {

MilestoneVideoCheck::MilestoneVideoCheck(QObject *parent) : QObject(parent) {}

void MilestoneVideoCheck::ask() {
    if (m_asking)
        return;
    if (!MilestoneVideo::address().isValid()) {
        emit answered(false);
        return;
    }
    m_asking = true;
    // The request's context is this object: it is dropped at once if the check goes first.
    QCoro::connect(MilestoneVideo::available(QPointer<QObject>(this)), this, [this](bool served) {
        m_asking = false;
        emit answered(served);
    });
}

}  // namespace proof
