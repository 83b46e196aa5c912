/*
 * Builds the video's address from the configured web site and asks with a HEAD request, which
 * fetches no video data, whether it is served. available() takes the address from address() and
 * lets served() judge the reply.
 */
#include "proof/MilestoneVideo.h"

#include "platform/net/WebClient.h"
#include "platform/settings/Config.h"

namespace proof::MilestoneVideo {
namespace {
// How long the web site has to answer whether it serves the video.
constexpr std::chrono::milliseconds headTimeout{8000};
}  // namespace

QUrl address() {
    QString base = platform::Config::get().websiteUrl.toString();
    // Dropping every trailing slash keeps the joined path from starting with two.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const QUrl url(base + QStringLiteral("/milestone.mp4"), QUrl::StrictMode);
    // An empty setting leaves just "/milestone.mp4", which QUrl accepts as a relative address,
    // hence the tests for scheme and host.
    return url.isValid() && !url.scheme().isEmpty() && !url.host().isEmpty() ? url : QUrl();
}

bool served(int status, const QByteArray &contentType) {
    return status == 200 && contentType.contains("video");
}

QCoro::Task<bool> available(QPointer<QObject> context) {
    const QUrl url = address();
    if (!url.isValid())
        co_return false;
    platform::HttpRequest request;
    request.method = "HEAD";
    request.url = url;
    request.timeout = headTimeout;
    request.context = context;
    QCoro::Task<platform::WebReply> asking = platform::fetch(std::move(request));
    const platform::WebReply reply = co_await asking;
    co_return served(reply.status(), reply.http.header("content-type"));
}

}  // namespace proof::MilestoneVideo
