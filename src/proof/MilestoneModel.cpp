#include "proof/MilestoneModel.h"

#include "platform/Config.h"
#include "platform/NetworkExchange.h"

#include <QCoroTask>

namespace proof {
namespace {
// How long the web site has to answer whether it serves the video.
constexpr std::chrono::milliseconds headTimeout{8000};
}  // namespace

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
    if (m_pending || !m_loading)
        return;
    const QUrl url = videoUrl();
    if (!url.isValid()) {
        settle(false);
        return;
    }
    m_pending = new QObject(this);
    platform::HttpRequest request;
    request.method = "HEAD";
    request.url = url;
    request.timeout = headTimeout;
    request.context = m_pending;
    QCoro::connect(platform::exchange(std::move(request)), this,
                   [this, asked = m_pending](const platform::HttpResponse &response) {
                       if (!asked || asked != m_pending)
                           return;  // stopped meanwhile
                       settle(servesVideo(response.status, response.header("content-type")));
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
