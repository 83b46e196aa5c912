// Cost of reading replies through platform::exchange from a scripted server on 127.0.0.1, in
// the same process and thread (the server's share is the same for every reader): an 8 MB
// reply in 1 KB chunks, the same with its length, and a hostile reply whose chunk-size line
// never ends (given 10 s). Prints the median wall time of one exchange in milliseconds, and
// how it ended. Not a test; run by hand: build/<dir>/bin/bench_exchange [runs]
#include "platform/net/Network.h"
#include "platform/net/NetworkExchange.h"
#include "platform/settings/Config.h"
#include "support/ScopedConfig.h"
#include "support/TestHttpsServer.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

using Reply = TestHttpsServer::Reply;

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    TestHttpsServer server;
    if (!server.start()) {
        std::fprintf(stderr, "no server: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    platform::AppConfig config;
    config.extraCaFile = server.caFile();
    testsupport::ScopedConfig scoped(config);
    platform::reloadNetworkTrust();

    const QByteArray chunkedHead = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    QByteArray chunks = chunkedHead;
    for (int i = 0; i < 8192; ++i)
        chunks += "400\r\n" + QByteArray(1024, 'x') + "\r\n";
    chunks += "0\r\n\r\n";
    const struct {
        const char *name;
        Reply reply;
        std::chrono::milliseconds timeout;
    } cases[] = {
        {"8 MB in 1 KB chunks", Reply::raw(chunks), std::chrono::seconds(60)},
        {"8 MB with its length", Reply{200, QByteArray(8 * 1024 * 1024, 'x')}, std::chrono::seconds(60)},
        {"a chunk-size line without end", Reply::raw(chunkedHead + "1", QByteArray(4096, '0')), std::chrono::seconds(10)},
    };
    for (const auto &c : cases) {
        QList<double> times;
        platform::HttpResponse last;
        for (int i = 0; i < runs; ++i) {
            server.enqueue("GET", QStringLiteral("/r"), c.reply);
            platform::HttpRequest request;
            request.url = QUrl(server.baseUrl().toString() + QStringLiteral("/r"));
            request.timeout = c.timeout;
            QElapsedTimer t;
            t.start();
            last = QCoro::waitFor(platform::exchange(request));
            times.append(t.nsecsElapsed() / 1e6);
        }
        std::sort(times.begin(), times.end());
        std::printf("%-32s %9.1f ms  status %d, %lld bytes%s%s\n", c.name, times.at(times.size() / 2), last.status,
                    static_cast<long long>(last.body.size()), last.answered() ? "" : ", no reply",
                    last.body.isEmpty() && last.status == 200 ? ", body not kept" : "");
    }
    return 0;
}
