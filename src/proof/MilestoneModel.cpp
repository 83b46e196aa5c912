/*
 * Decides between the milestone video and the card, and writes the message for the day count.
 * Loading ends once, in settle(), whether the check answers or there is no check to ask; after
 * that load() does nothing.
 */
#include "proof/MilestoneModel.h"

#include "proof/MilestoneVideo.h"

namespace proof {

MilestoneModel::MilestoneModel(QObject *parent) : QObject(parent) {}

void MilestoneModel::setDays(int days) {
    if (days == m_days)
        return;
    m_days = days;
    emit daysChanged();
}

void MilestoneModel::setVideoCheck(MilestoneVideoCheck *check) {
    if (check == m_check)
        return;
    m_check = check;
    emit videoCheckChanged();
}

QUrl MilestoneModel::videoUrl() const {
    return MilestoneVideo::address();
}

QString MilestoneModel::messageFor(int days) {
    const QString n = QString::number(days);
    // Weeks are whole ones by integer division: 7 days give "1 week", 20 give "2 weeks".
    return QStringLiteral("You've worked your problems for ") + n + QStringLiteral(" days.\nThat's ") +
           QString::number(days / 7) + QStringLiteral(" week") + (days == 7 ? QString() : QStringLiteral("s")) +
           QStringLiteral(" of bricks laid.\nKeep going, man. I believe in you.\nGod believes in you.");
}

void MilestoneModel::load() {
    if (m_waiting || !m_loading)
        return;
    if (!m_check) {
        settle(false);
        return;
    }
    // Connected and stored before asking, because an answer given inside ask() would otherwise be
    // missed, and settle() needs the handle to disconnect.
    m_waiting = connect(m_check, &MilestoneVideoCheck::answered, this, &MilestoneModel::settle);
    m_check->ask();  // may answer at once
}

void MilestoneModel::stop() {
    disconnect(m_waiting);
    m_waiting = {};
}

void MilestoneModel::settle(bool video) {
    stop();
    if (!m_loading)
        return;
    m_playVideo = video;
    m_loading = false;
    emit stateChanged();
}

}  // namespace proof
