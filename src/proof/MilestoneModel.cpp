#include "proof/MilestoneModel.h"

#include "proof/MilestoneVideo.h"

#include <QCoroTask>

namespace proof {

MilestoneModel::MilestoneModel(QObject *parent) : QObject(parent) {}

MilestoneModel::~MilestoneModel() { stop(); }

void MilestoneModel::componentComplete() {
    if (m_autoLoad)
        load();
    else
        settle(false);
}

void MilestoneModel::setDays(int days) {
    if (days == m_days)
        return;
    m_days = days;
    emit daysChanged();
}

QUrl MilestoneModel::videoUrl() const {
    return MilestoneVideo::address();
}

QString MilestoneModel::messageFor(int days) {
    const QString n = QString::number(days);
    return QStringLiteral("You've worked your problems for ") + n + QStringLiteral(" days.\nThat's ") +
           QString::number(days / 7) + QStringLiteral(" week") + (days == 7 ? QString() : QStringLiteral("s")) +
           QStringLiteral(" of bricks laid.\nKeep going, man. I believe in you.\nGod believes in you.");
}

void MilestoneModel::load() {
    if (m_pending || !m_loading)
        return;
    if (!MilestoneVideo::address().isValid()) {
        settle(false);
        return;
    }
    m_pending = new QObject(this);
    QCoro::connect(MilestoneVideo::available(m_pending), this, [this, asked = m_pending](bool video) {
        if (!asked || asked != m_pending)
            return;  // stopped meanwhile
        settle(video);
    });
}

void MilestoneModel::stop() {
    delete m_pending.data();  // ends the request at once
}

void MilestoneModel::settle(bool video) {
    if (m_pending)
        m_pending->deleteLater();
    m_pending = nullptr;
    m_playVideo = video;
    m_loading = false;
    emit stateChanged();
}

}  // namespace proof
