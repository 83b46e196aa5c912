#pragma once
// One POST, sent exactly once (never resent when the connection drops), reduced to what the
// sign-in clients look at.
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QUrl>
#include <chrono>

#include <QCoroTask>

#include "platform/NetworkExchange.h"

namespace accounts::detail {

struct HttpOutcome {
    bool delivered = false;  // false: no HTTP reply (no connection, time-out, TLS, cut off)
    int status = 0;
    QByteArray body;
};

// A JSON object of text members, compact.
QByteArray jsonBody(const QMap<QString, QString> &members);

// `timeout` is the longest wait without any data moving, as the platform's request
// time-out is.
QCoro::Task<HttpOutcome> post(QUrl url, platform::HttpHeaders headers, QByteArray body,
                              std::chrono::milliseconds timeout);

}  // namespace accounts::detail
