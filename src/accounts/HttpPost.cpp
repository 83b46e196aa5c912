#include "accounts/HttpPost.h"

#include "platform/Network.h"

#include <QCoroNetworkReply>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <memory>

namespace accounts::detail {

QByteArray jsonBody(const QMap<QString, QString> &members) {
    QJsonObject json;
    for (auto it = members.cbegin(); it != members.cend(); ++it)
        json.insert(it.key(), it.value());
    return QJsonDocument(json).toJson(QJsonDocument::Compact);
}

QCoro::Task<HttpOutcome> post(QNetworkRequest request, QByteArray body,
                              std::chrono::milliseconds timeout) {
    request.setTransferTimeout(int(timeout.count()));
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(
        platform::network().post(request, body), [](QNetworkReply *r) { r->deleteLater(); });
    co_await reply.get();

    HttpOutcome out;
    if (platform::noHttpReply(*reply))
        co_return out;
    out.delivered = true;
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    out.body = reply->readAll();
    co_return out;
}

}  // namespace accounts::detail
