// brimlow-backend: the proof check as a queued job, and the connectivity probe page.
// Every readable proof is accepted after a short walk through the queue:
//   POST /v2/proof            -> {"id", "ahead": 2}
//   GET  /v2/proof/<id>       -> queued (ahead 1), working, then done with an accepted verdict
//   GET  /probe               -> 200 (the default probe address points here)
#include "support/Backend.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>
#include <QUuid>
#include <memory>

namespace {

TestHttpsServer::Reply detail(int status, const QString &text) {
    return Backend::json(status, QJsonDocument(QJsonObject{{QStringLiteral("detail"), text}}).toJson(QJsonDocument::Compact));
}

// Why a submitted proof cannot be judged, or nothing when it can.
QString problemWith(const QJsonObject &body) {
    static const QStringList kinds{QStringLiteral("photo"), QStringLiteral("video"), QStringLiteral("mixed")};
    if (!kinds.contains(body.value(QLatin1String("kind")).toString()))
        return QStringLiteral("Unknown kind of proof.");
    const QJsonArray images = body.value(QLatin1String("images")).toArray();
    if (images.isEmpty() || images.size() > 4)
        return QStringLiteral("Send one to four images.");
    for (const QJsonValue &image : images) {
        const auto decoded = QByteArray::fromBase64Encoding(image.toString().toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (!image.isString() || !decoded || !(*decoded).startsWith("\xFF\xD8"))
            return QStringLiteral("Your proof couldn't be read. Take a new photo or video.");
    }
    return {};
}

const BackendFeature proofCheck("proof check", [](Backend &b) {
    b.server.route("GET", QStringLiteral("/probe"), [](const TestHttpsServer::Request &) {
        TestHttpsServer::Reply page;
        page.body = "<HTML><HEAD><TITLE>Success</TITLE></HEAD><BODY>Success</BODY></HTML>";
        page.headers = {{"content-type", "text/html"}};
        return page;
    });

    b.server.route("POST", QStringLiteral("/v2/proof"), [&b](const TestHttpsServer::Request &r) {
        if (!b.authorized(r))
            return Backend::unauthorized();
        const QJsonDocument doc = QJsonDocument::fromJson(r.body);
        if (!doc.isObject())
            return detail(400, QStringLiteral("Send the proof as a JSON object."));
        if (const QString problem = problemWith(doc.object()); !problem.isEmpty())
            return detail(400, problem);

        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        auto polls = std::make_shared<int>(0);
        // Routes cannot change while a handler runs: add the job's poll address right after.
        QMetaObject::invokeMethod(&b.server, [&b, id, polls] {
            b.server.route("GET", QStringLiteral("/v2/proof/") + id, [&b, polls](const TestHttpsServer::Request &poll) {
                if (!b.authorized(poll))
                    return Backend::unauthorized();
                switch (++*polls) {
                case 1:
                    return Backend::json(200, R"({"status":"queued","ahead":1})");
                case 2:
                    return Backend::json(200, R"({"status":"working"})");
                default:
                    return Backend::json(200, R"({"status":"done","result":{"verdict":"accepted","confidence":0.93,)"
                                              R"("reason":"The photos clearly show the work.","tip":""}})");
                }
            });
        }, Qt::QueuedConnection);
        return Backend::json(200, QJsonDocument(QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("ahead"), 2}})
                                      .toJson(QJsonDocument::Compact));
    });
});

}  // namespace
