#include "platform/net/NetworkExchange.h"

#include "platform/Logging.h"
#include "platform/ModuleLoader.h"
#include "platform/data/JsonWriter.h"
#include "platform/net/HttpTransport.h"
#include "platform/net/Network.h"

#include <QCoroFuture>
#include <QDeadlineTimer>
#include <QScopeGuard>
#include <QtConcurrent>

namespace platform {

void HttpRequest::setJsonBody(const QJsonObject &json) {
    headers.append({QByteArrayLiteral("content-type"), QByteArrayLiteral("application/json")});
    body = JsonWriter::write(json);
}

QByteArray HttpResponse::header(const QByteArray &lowerCaseName) const {
    for (const auto &[name, value] : headers) {
        if (name == lowerCaseName)
            return value;
    }
    return {};
}

namespace {

bool isRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

int portOf(const QUrl &url) {
    return url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
}

bool sameOrigin(const QUrl &a, const QUrl &b) {
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
           && portOf(a) == portOf(b);
}

bool usable(const QUrl &url) {
    return url.isValid() && !url.host().isEmpty()
           && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

// GET and HEAD may meet a kept-alive connection; anything else could change something on the
// server, so it never rides on a connection the server may be closing just then.
bool mayReuse(const QByteArray &method) {
    return method == "GET" || method == "HEAD";
}

// The transport's module (libcurl and the libraries behind it) loads with the first request,
// on a worker thread, so that neither the start nor the window's thread waits for it.
QCoro::Task<HttpTransport *> transport() {
    static const QFuture<HttpTransport *> loaded = QtConcurrent::run([] {
        return loadPlugin<HttpTransport>("HTTP", QStringLiteral("libbrimlow_http.so"), BRIMLOW_HTTP_BUILT);
    });
    QFuture<HttpTransport *> loading = loaded;
    co_return co_await loading;
}

HttpResponse failed(HttpError error, const char *why) {
    HttpResponse response;
    response.error = error;
    response.errorText = QString::fromLatin1(why);
    return response;
}

const char *nameOf(HttpError error) {
    switch (error) {
    case HttpError::None: return "none";
    case HttpError::BadAddress: return "bad address";
    case HttpError::Unreachable: return "unreachable";
    case HttpError::Tls: return "TLS";
    case HttpError::TimedOut: return "timed out";
    case HttpError::Dropped: return "dropped";
    case HttpError::Malformed: return "malformed";
    case HttpError::TooLarge: return "too large";
    case HttpError::Cancelled: return "cancelled";
    }
    return "?";
}

// One line per failed exchange: the method and host only, never the path, query, headers or
// body, where tokens and keys travel. Information, not a warning: the client that asked says
// what the failure means to it.
void logFailure(const QByteArray &method, const QUrl &url, const HttpResponse &response) {
    if (response.error == HttpError::None)
        return;
    qCInfo(lcNet, "%s %s failed: %s (%s)", method.constData(), qPrintable(url.host()), nameOf(response.error),
              qPrintable(response.errorText));
}

// Sends one request through the transport and waits for its outcome; a destroyed context
// (or this coroutine's end) cancels it.
QCoro::Task<HttpHopReply> hop(HttpTransport *via, HttpHop h, QPointer<QObject> context) {
    quint64 id = 0;
    QFuture<HttpHopReply> reply = via->send(h, &id);
    QMetaObject::Connection watch;
    if (QObject *c = context.data())
        watch = QObject::connect(c, &QObject::destroyed, [via, id] { via->cancel(id); });
    const auto cleanup = qScopeGuard([&] {
        QObject::disconnect(watch);
        if (!reply.isFinished())
            via->cancel(id);
    });
    co_return co_await reply;
}

QCoro::Task<HttpResponse> follow(HttpRequest request) {
    const QDeadlineTimer deadline(request.timeout);
    const bool cancellable = !request.context.isNull();
    for (int redirects = 0;; ++redirects) {
        if (!usable(request.url))
            co_return failed(HttpError::BadAddress, "not an http or https address with a host");
        if (cancellable && request.context.isNull())
            co_return failed(HttpError::Cancelled, "the request was dropped");
        if (deadline.hasExpired())
            co_return failed(HttpError::TimedOut, "the request's time ran out");

        QCoro::Task<HttpTransport *> loading = transport();
        HttpTransport *via = co_await loading;
        if (!via)
            co_return failed(HttpError::Unreachable, "the HTTP module could not be loaded");

        HttpHop h;
        h.request = request;
        h.deadline = deadline;
        h.freshConnection = !mayReuse(request.method);
        h.extraAuthorities = extraAuthorities();
        QCoro::Task<HttpHopReply> sending = hop(via, std::move(h), request.context);
        HttpHopReply reply = co_await sending;
        HttpResponse &response = reply.response;

        if (response.error != HttpError::None || !isRedirect(response.status) || !reply.redirect.isValid())
            co_return std::move(response);
        if (!sameOrigin(reply.redirect, request.url) || redirects >= request.maxRedirects) {
            response.unfollowedRedirect = true;
            co_return std::move(response);
        }
        request.url = reply.redirect;
        const int status = response.status;
        if (request.method != "HEAD"
            && (status == 303 || ((status == 301 || status == 302) && request.method == "POST"))) {
            // The redirected request asks for the result with GET, without the body.
            request.method = "GET";
            request.body.reset();
            request.headers.removeIf([](const auto &h) { return h.first.toLower() == "content-type"; });
        }
    }
}

}  // namespace

QCoro::Task<HttpResponse> exchange(HttpRequest request) {
    const QByteArray method = request.method;
    const QUrl url = request.url;
    QCoro::Task<HttpResponse> following = follow(std::move(request));
    HttpResponse response = co_await following;
    logFailure(method, url, response);
    co_return response;
}

}  // namespace platform
