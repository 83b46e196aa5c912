// brimlow-backend: the plate analysis as a queued job, and the food table.
//   POST /v2/food             -> {"id", "ahead": 1}
//   GET  /v2/food/<id>        -> queued (ahead 0), working, then done with a plate of rice and
//                                chicken (a note saying "not food" gives a photo without food)
//   GET  /v1/food/table       -> a small table of foods
#include "support/Backend.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>
#include <QUuid>
#include <memory>

namespace {

TestHttpsServer::Reply detail(int status, const QString &text) {
    return Backend::json(status, QJsonDocument(QJsonObject{{QStringLiteral("detail"), text}}).toJson(QJsonDocument::Compact));
}

QByteArray plate() { return Backend::fixture("food-plate.json"); }
const QByteArray notFood = R"({"status":"done","result":{"dish":"","is_food":false,"items":[]}})";

QByteArray table() { return Backend::fixture("food-table.json"); }

const BackendFeature food("food scanner", [](Backend &b) {
    b.server.route("GET", QStringLiteral("/v1/food/table"), [&b](const TestHttpsServer::Request &r) {
        return b.authorized(r) ? Backend::json(200, table()) : Backend::unauthorized();
    });

    b.server.route("POST", QStringLiteral("/v2/food"), [&b](const TestHttpsServer::Request &r) {
        if (!b.authorized(r))
            return Backend::unauthorized();
        const QJsonObject body = QJsonDocument::fromJson(r.body).object();
        const auto image = QByteArray::fromBase64Encoding(body.value(QLatin1String("image")).toString().toLatin1(),
                                                          QByteArray::AbortOnBase64DecodingErrors);
        if (!image || !(*image).startsWith("\xFF\xD8"))
            return detail(400, QStringLiteral("That photo couldn't be read. Try another one."));
        const bool food = !body.value(QLatin1String("note")).toString().contains(QLatin1String("not food"), Qt::CaseInsensitive);

        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        auto polls = std::make_shared<int>(0);
        // Routes cannot change while a handler runs: add the job's poll address right after.
        QMetaObject::invokeMethod(&b.server, [&b, id, polls, food] {
            b.server.route("GET", QStringLiteral("/v2/food/") + id, [&b, polls, food](const TestHttpsServer::Request &poll) {
                if (!b.authorized(poll))
                    return Backend::unauthorized();
                switch (++*polls) {
                case 1:
                    return Backend::json(200, R"({"status":"queued","ahead":0})");
                case 2:
                    return Backend::json(200, R"({"status":"working"})");
                default:
                    return Backend::json(200, food ? plate() : notFood);
                }
            });
        }, Qt::QueuedConnection);
        return Backend::json(200, QJsonDocument(QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("ahead"), 1}})
                                      .toJson(QJsonDocument::Compact));
    });
});

}  // namespace
