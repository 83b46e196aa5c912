#pragma once
// One request of the scanner's web clients (Open Food Facts, Anthropic), sent exactly once
// on the calling thread's event loop with the process's TLS trust.
#include <QByteArray>
#include <QNetworkRequest>
#include <chrono>
#include <optional>

#include <QCoroTask>

namespace scan {

struct Fetched {
    bool replied = false;  // a whole HTTP reply arrived
    int status = 0;        // 0 when the body was larger than the cap (its status is not kept)
    QByteArray body;       // empty when the body was larger than the cap
    bool overCap = false;
};

struct FetchOptions {
    std::chrono::milliseconds timeout{60000};
    qint64 maxBodyBytes = 4 * 1024 * 1024;  // a longer body is dropped and reads as no JSON
    bool followRedirects = true;            // within the same origin only; false: a redirect is the answer
};

// GET without a body, POST (or another method) with one.
QCoro::Task<Fetched> fetch(QNetworkRequest request, QByteArray method, std::optional<QByteArray> body,
                           FetchOptions options);

}  // namespace scan
