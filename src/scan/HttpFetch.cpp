#include "scan/HttpFetch.h"

#include "platform/Network.h"

#include <QBuffer>
#include <QCoroNetworkReply>
#include <QNetworkReply>
#include <QPointer>
#include <memory>

namespace scan {

QCoro::Task<Fetched> fetch(QNetworkRequest request, QByteArray method, std::optional<QByteArray> body,
                           FetchOptions options) {
    request.setTransferTimeout(int(options.timeout.count()));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         options.followRedirects ? QNetworkRequest::SameOriginRedirectPolicy
                                                 : QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *raw = body ? platform::network().sendCustomRequest(request, method, *body)
                              : platform::network().sendCustomRequest(request, method);
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(raw, [](QNetworkReply *r) { r->deleteLater(); });

    // Keep at most the cap in memory; past it the body is dropped as it comes.
    auto received = std::make_shared<QByteArray>();
    auto overCap = std::make_shared<bool>(false);
    const qint64 cap = options.maxBodyBytes;
    QObject::connect(raw, &QNetworkReply::readyRead, raw, [raw, received, overCap, cap] {
        const QByteArray chunk = raw->readAll();
        if (*overCap)
            return;
        if (received->size() + chunk.size() > cap) {
            *overCap = true;
            received->clear();
            received->squeeze();
            return;
        }
        received->append(chunk);
    });
    co_await reply.get();

    Fetched out;
    if (platform::noHttpReply(*reply, !options.followRedirects))
        co_return out;
    out.replied = true;
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray rest = reply->readAll();
    if (!*overCap && received->size() + rest.size() <= cap)
        out.body = *received + rest;
    else
        *overCap = true;
    out.overCap = *overCap;
    if (out.overCap)
        out.body.clear();
    co_return out;
}

}  // namespace scan
