#pragma once
// What platform::exchange asks of the module that moves its bytes (http/CurlTransport, over
// libcurl): one request on the wire and its reply, off the caller's thread. The exchange keeps
// the policy (redirects, the one deadline across them, logging); the transport keeps the
// wire's rules: each request is sent at most once, the reply's head and body have their caps,
// an idle limit ends a connection on which nothing moves, TLS is verified against the
// authorities it is given, and connections are kept alive for the next request to the same
// server.
//
// The interface is a Qt plug-in interface so that the transport, with libcurl and its
// libraries behind it, can load with its first use rather than with the app.
#include <QByteArray>
#include <QDeadlineTimer>
#include <QFuture>
#include <QString>
#include <QUrl>
#include <QtPlugin>

#include "platform/net/NetworkExchange.h"

namespace platform {

// One request as it goes on the wire (an exchange sends one per redirect it follows).
struct HttpHop {
    // Method, address, headers, body, idle limit and body cap; its timeout and context are
    // the exchange's, not read here.
    HttpRequest request;
    QDeadlineTimer deadline;  // what is left of the exchange's time
    // Only on a new connection of its own: a request that must not meet a kept-alive
    // connection the server is closing just then.
    bool freshConnection = false;
    // Authorities trusted in addition to the system's (PEM, may be empty): the whole
    // certificates in it; anything else there is left out, with a warning.
    QByteArray extraAuthorities;
};

struct HttpHopReply {
    HttpResponse response;  // unfollowedRedirect is the exchange's to set
    QUrl redirect;          // a redirect's target, resolved against the request's address
};

class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    // Starts `hop` and gives its outcome, which arrives on another thread (a coroutine that
    // awaits the future resumes on its own). `id` names the hop for cancel().
    virtual QFuture<HttpHopReply> send(const HttpHop &hop, quint64 *id) = 0;
    // Ends a hop early: its future soon finishes with HttpError::Cancelled. A hop that has
    // already ended is left as it is. Safe from any thread.
    virtual void cancel(quint64 id) = 0;
};

}  // namespace platform

Q_DECLARE_INTERFACE(platform::HttpTransport, "app.brimlow.HttpTransport/1")
