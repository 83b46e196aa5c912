#include "proof/MilestoneModel.h"

#include "platform/Config.h"
#include "platform/Network.h"

#include <QNetworkRequest>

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
    QString base = platform::Config::get().websiteUrl.toString();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const QUrl url(base + QStringLiteral("/milestone.mp4"), QUrl::StrictMode);
    return url.isValid() && !url.scheme().isEmpty() && !url.host().isEmpty() ? url : QUrl();
}

QString MilestoneModel::messageFor(int days) {
    const QString n = QString::number(days);
    return QStringLiteral("You've worked your problems for ") + n + QStringLiteral(" days.\nThat's ") +
           QString::number(days / 7) + QStringLiteral(" week") + (days == 7 ? QString() : QStringLiteral("s")) +
           QStringLiteral(" of bricks laid.\nKeep going, man. I believe in you.\nGod believes in you.");
}

bool MilestoneModel::servesVideo(int status, const QByteArray &contentType) {
    return status == 200 && contentType.contains("video");
}

void MilestoneModel::load() {
    if (m_reply || !m_loading)
        return;
    const QUrl url = videoUrl();
    if (!url.isValid()) {
        settle(false);
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(8000);
    m_reply = platform::network().head(request);
    connect(m_reply, &QNetworkReply::finished, this, [this, reply = m_reply.data()] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        settle(servesVideo(status, reply->rawHeader("Content-Type")));
    });
}

void MilestoneModel::stop() {
    if (m_reply) {
        QNetworkReply *reply = m_reply;
        m_reply = nullptr;
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
        reply->deleteLater();
    }
}

void MilestoneModel::settle(bool video) {
    m_reply = nullptr;
    m_playVideo = video;
    m_loading = false;
    emit stateChanged();
}

}  // namespace proof
