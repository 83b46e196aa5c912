#pragma once
// One request of the scanner's web clients (Open Food Facts, Anthropic, the food table)
// through the process's network manager, on the calling thread's event loop.
#include <QByteArray>
#include <QNetworkRequest>
#include <chrono>
#include <optional>

#include <QCoroTask>

namespace scan {

struct Fetched {
    bool replied = false;  // a whole HTTP reply arrived
    int status = 0;
    QByteArray body;       // empty when the body was larger than the cap
    bool overCap = false;
};

struct FetchOptions {
    std::chrono::milliseconds timeout{60000};
    qint64 maxBodyBytes = 4 * 1024 * 1024;  // a longer body is dropped and reads as no JSON
    bool followRedirects = true;            // within the same origin only
};

// GET without a body, POST (or another method) with one.
QCoro::Task<Fetched> fetch(QNetworkRequest request, QByteArray method, std::optional<QByteArray> body,
                           FetchOptions options);

}  // namespace scan
