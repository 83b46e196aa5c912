#pragma once
// The app's one HTTP client: a request and its reply, sent at most once. Every web client of
// the app (the backend's jobs and resets, the sign-in service, Anthropic, Open Food Facts, the
// web site's milestone video) goes through exchange(), by way of fetch() (WebClient.h), which
// reads the reply's JSON.
//
// The bytes move through libcurl (HttpTransport.h, http/CurlTransport), on a thread of its
// own, so the calling thread never waits. A request is never sent again behind the caller's
// back: a connection that ends before a whole reply is a reply-less outcome, never a retry
// (libcurl would resend a request whose kept-alive connection closed before any reply; ours
// refuses to). Requests other than GET and HEAD go on a new connection of their own;
// connections are kept alive for the next request to the same server (a job's polls share
// one). The environment's proxy settings (https_proxy, no_proxy) apply.
//
// Everything a reply may make us keep has a cap: each head line, the head as a whole
// (interim replies and trailers included), and the body. One deadline covers the whole
// exchange (connecting, sending, every redirect, the last byte of the reply), so a server
// that drips its reply cannot keep a request alive; an idle limit besides it ends a
// connection on which nothing moves.
//
// TLS is verified against the system's authorities plus the configured extra one
// (platform::extraAuthorities()); it is never relaxed. Redirects are followed only within the
// same scheme, host and port; one to another origin (or too many) is handed back unfollowed.
// Each failed exchange is logged once under brimlow.net: method, host, error and reason.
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
    HttpHeaders headers;  // sent as given; Host, Connection, Content-Length and Transfer-Encoding are ours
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

    // Sends `json` as the body, written by the app's one writer (JsonWriter), with
    // "content-type" "application/json" after the headers set so far.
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
