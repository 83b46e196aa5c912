#pragma once
// The app's one HTTP client: one HTTP/1.1 request and its reply over a connection of its
// own, sent exactly once. Every web client of the app (the backend's jobs and resets, the
// sign-in service, Anthropic, Open Food Facts, the web site's milestone video) goes through
// exchange().
//
// Qt's network manager silently sends a request again (up to three more times, POST
// included) when the server closes the connection before replying, so a job could be started
// several times and a dropped connection would never be seen as one failure. Here every
// attempt is one connection, one request on the wire and "Connection: close"; a connection
// that ends before a whole reply is a reply-less outcome, never a retry.
//
// A reply is read as it arrives, each byte once, and everything it may make us keep has a
// cap: the status line and each header, chunk-size and trailer line, the head as a whole, and
// the body. One deadline covers the whole exchange (connecting, sending, every redirect, the
// last byte of the reply), so a server that drips its reply cannot keep a request alive; an
// idle limit besides it ends a connection on which nothing moves.
//
// TLS is the process's (platform::sslConfiguration(): the system's authorities plus the
// configured extra one, peer verification on); it is never relaxed. Redirects are followed
// only within the same scheme, host and port; one to another origin (or too many) is handed
// back unfollowed.
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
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
    // The whole exchange, from connecting to the reply's last byte, redirects included.
    std::chrono::milliseconds timeout{60000};
    // The longest wait without any data moving (the platform's request time-out); the
    // deadline above ends the exchange first when it is shorter.
    std::chrono::milliseconds idleTimeout{60000};
    qint64 maxReplyBytes = 8 * 1024 * 1024;  // a longer body is not kept (HttpError::TooLarge)
    int maxRedirects = 10;
    // When set, the exchange ends at once (HttpError::Cancelled) if this object is destroyed
    // before the reply is in: a screen that closes drops its request.
    QPointer<QObject> context;

    // Sends `json` as the body, compact, with "content-type" "application/json" after the
    // headers set so far.
    void setJsonBody(const QJsonObject &json);
};

enum class HttpError {
    None,         // a whole reply arrived
    BadAddress,   // not an http or https address with a host
    Unreachable,  // no connection: no network, an unknown host, refused
    Tls,          // the TLS handshake failed (an untrusted certificate, a wrong host name)
    TimedOut,     // the deadline or the idle limit passed first
    Dropped,      // the connection ended before the whole reply
    Malformed,    // what came back is not HTTP/1.x, or its framing is broken
    TooLarge,     // the reply's head, one of its lines or its body is longer than its cap
    Cancelled,    // the request's context was destroyed
};

struct HttpResponse {
    // The reply's status; 0 when no usable reply arrived (see `error`). A reply whose body is
    // past the cap keeps its status, with an empty body: clients read it as a reply whose
    // body is not what they expect.
    int status = 0;
    QByteArray body;
    HttpHeaders headers;  // names lower-case
    // The reply is a redirect that was not followed (another origin, or too many).
    bool unfollowedRedirect = false;
    HttpError error = HttpError::None;
    QString errorText;  // what went wrong, in words: for logs and tests, never shown

    bool answered() const { return status != 0; }
    QByteArray header(const QByteArray &lowerCaseName) const;
};

// Sends `request` once (plus one request per followed redirect) and waits for its reply.
// Never throws; runs on the calling thread's event loop.
QCoro::Task<HttpResponse> exchange(HttpRequest request);

}  // namespace platform
