#pragma once
// platform::HttpTransport over libcurl's multi interface, on a thread of its own: the module
// libbrimlow_http.so, loaded with the app's first request (platform::loadPlugin).
//
// Why a thread: everything libcurl does for a request (resolving, connecting, the TLS
// handshake with its certificate checks, reading) then happens away from the window's thread,
// and nothing that libcurl may wait for (a resolver thread it joins when a request ends early,
// a certificate folder it reads) can ever hold a frame. Replies go back through QFuture, whose
// watcher resumes the awaiting coroutine on its own thread.
//
// One multi handle serves every request, so its connection cache keeps connections alive from
// one request to the next (a job's polls go over one connection), and its TLS sessions are
// shared. The proxy settings of the environment (https_proxy, http_proxy, no_proxy, as curl
// reads them) apply to every request.
#include "platform/net/HttpTransport.h"

#include <QObject>
#include <memory>

namespace platform::http {

class CurlTransport : public QObject, public HttpTransport {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "app.brimlow.HttpTransport/1")
    Q_INTERFACES(platform::HttpTransport)
public:
    CurlTransport();
    ~CurlTransport() override;

    QFuture<HttpHopReply> send(const HttpHop &hop, quint64 *id) override;
    void cancel(quint64 id) override;

    struct Engine;

private:
    std::shared_ptr<Engine> m_engine;
};

}  // namespace platform::http
