#include "scan/HttpFetch.h"

#include "platform/NetworkExchange.h"

namespace scan {

// Each request is one exchange on a connection of its own, so a dropped connection is one
// failure and never a silent second request (Qt's manager would resend a POST, and with it
// the user's key and a second charge).
QCoro::Task<Fetched> fetch(QNetworkRequest request, QByteArray method, std::optional<QByteArray> body,
                           FetchOptions options) {
    platform::HttpRequest r;
    r.method = method;
    r.url = request.url();
    for (const QByteArray &name : request.rawHeaderList())
        r.headers.append({name, request.rawHeader(name)});
    r.body = std::move(body);
    r.timeout = options.timeout;
    r.maxReplyBytes = options.maxBodyBytes;
    r.maxRedirects = options.followRedirects ? 10 : 0;
    QCoro::Task<platform::HttpResponse> exchanging = platform::exchange(std::move(r));
    const platform::HttpResponse response = co_await exchanging;

    Fetched out;
    if (response.answered()) {
        out.replied = true;
        out.status = response.status;
        out.body = response.body;
    } else if (response.error == QLatin1String("reply too large")) {
        // An answer arrived but is longer than any this client reads: a body that is no JSON,
        // of a status that was not kept.
        out.replied = true;
        out.overCap = true;
    }
    co_return out;
}

}  // namespace scan
