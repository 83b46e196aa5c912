#pragma once
// One HTTP/1.1 request and its reply over a connection of its own, sent exactly once.
//
// Qt's network manager silently sends a request again (up to three more times, POST
// included) when the server closes the connection before replying, so a job could be started
// several times and a dropped connection would never be seen as one failure. Clients that
// must know how often they asked use this instead: every attempt is one connection, one
// request on the wire and "Connection: close"; a connection that ends before a whole reply
// is a reply-less outcome, never a retry.
//
// TLS is the process's (platform::sslConfiguration(): the system's authorities plus the
// configured extra one, peer verification on). Redirects are followed only within the same
// scheme, host and port, as the network manager does; one to another origin (or too many)
// is handed back unfollowed.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <chrono>
#include <optional>

#include <QCoroTask>

namespace platform {

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

struct HttpRequest {
    QByteArray method = "GET";
    QUrl url;  // https (or plain http), with a host
    HttpHeaders headers;  // sent as given; Host, Connection and Content-Length are ours
    std::optional<QByteArray> body;  // sent with its Content-Length when given
    // The longest wait without any data moving (the platform's request time-out).
    std::chrono::milliseconds timeout{60000};
    qint64 maxReplyBytes = 8 * 1024 * 1024;  // a longer reply body counts as no reply
    int maxRedirects = 10;
};

struct HttpResponse {
    int status = 0;  // 0: no whole HTTP reply arrived (see `error`)
    QByteArray body;
    HttpHeaders headers;  // names lower-case
    // The reply is a redirect that was not followed (another origin, or too many).
    bool unfollowedRedirect = false;
    QString error;  // why no reply came: for logs and tests, never shown

    bool answered() const { return status != 0; }
    QByteArray header(const QByteArray &lowerCaseName) const;
};

// Sends `request` once (plus one request per followed redirect) and waits for its reply.
// Never throws; runs on the calling thread's event loop.
QCoro::Task<HttpResponse> exchange(HttpRequest request);

}  // namespace platform
