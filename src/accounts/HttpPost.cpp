/*
 * Turns text members into a JSON body and sends a body as one POST through the platform's
 * exchange, folding every failure to get a usable reply into one undelivered outcome.
 */
#include "accounts/HttpPost.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace accounts::detail {

// Values stay JSON strings, so a code 012345 keeps its leading zero; an empty map gives {}.
QByteArray jsonBody(const QMap<QString, QString> &members) {
    QJsonObject json;
    for (auto it = members.cbegin(); it != members.cend(); ++it)
        json.insert(it.key(), it.value());
    return QJsonDocument(json).toJson(QJsonDocument::Compact);
}

QCoro::Task<HttpOutcome> post(QUrl url, platform::HttpHeaders headers, QByteArray body,
                              std::chrono::milliseconds timeout) {
    platform::HttpRequest request;
    request.method = "POST";
    request.url = std::move(url);
    request.headers = std::move(headers);
    request.body = std::move(body);
    request.timeout = timeout;
    QCoro::Task<platform::HttpResponse> sending = platform::exchange(std::move(request));
    const platform::HttpResponse response = co_await sending;

    HttpOutcome out;
    // A redirect to another origin is not followed and is no answer either.
    if (!response.answered() || response.unfollowedRedirect)
        co_return out;
    // Error replies such as 401 also count as delivered, so callers must check the status too;
    // undelivered leaves it 0.
    out.delivered = true;
    out.status = response.status;
    out.body = response.body;
    co_return out;
}

}  // namespace accounts::detail
