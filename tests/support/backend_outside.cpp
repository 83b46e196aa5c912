// brimlow-backend: stand-ins for the two outside services the food scanner asks, on the same
// address, so a scan can be tried by hand without the internet.
//   GET  /api/v2/product/<code>.json  Open Food Facts: one known product (8710398527141,
//                                     a skyr per 100 g with a 150 g serving); others not found
//   POST /v1/messages                 Anthropic Messages: a label reading or a plate, chosen by
//                                     the answer's schema, after 2 s. A key that does not start
//                                     with "sk-ant-" is refused as Anthropic refuses a bad key;
//                                     a plate note saying "not food" gives no food.
// Point the app at them with BRIMLOW_OPEN_FOOD_FACTS_HOST=127.0.0.1:<port> and
// BRIMLOW_ANTHROPIC_URL=https://127.0.0.1:<port>.
#include "support/Backend.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QByteArray skyr =
    R"({"status":1,"product":{"product_name":"Skyr Natural","brands":"Brimdal","serving_quantity":150,)"
    R"("nutriments":{"energy-kcal_100g":63,"proteins_100g":11,"carbohydrates_100g":4,"fat_100g":0.2}}})";

const QByteArray labelAnswer =
    R"({"readable":true,"product_name":"Oat crunch granola","basis":"per_100g","serving_g":45,)"
    R"("kcal":452,"protein_g":9.5,"carbs_g":61,"fat_g":17})";

QByteArray plateAnswer() { return Backend::fixture("anthropic-plate.json"); }

const QByteArray noFoodAnswer = R"({"is_food":false,"dish":"","note":"","items":[]})";

TestHttpsServer::Reply anthropicError(int status, const char *type, const char *message) {
    const QJsonObject error{{QStringLiteral("type"), QLatin1String(type)}, {QStringLiteral("message"), QLatin1String(message)}};
    return Backend::json(status, QJsonDocument(QJsonObject{{QStringLiteral("type"), QStringLiteral("error")},
                                                           {QStringLiteral("error"), error}})
                                     .toJson(QJsonDocument::Compact));
}

// The text of the request's first message, its prompt.
QString prompt(const QJsonObject &body) {
    const QJsonArray messages = body.value(QLatin1String("messages")).toArray();
    const QJsonArray content = messages.isEmpty() ? QJsonArray() : messages.first().toObject().value(QLatin1String("content")).toArray();
    for (const QJsonValue &block : content) {
        if (block.toObject().value(QLatin1String("type")) == QJsonValue(QStringLiteral("text")))
            return block.toObject().value(QLatin1String("text")).toString();
    }
    return {};
}

const BackendFeature outside("Open Food Facts and Anthropic stand-ins", [](Backend &b) {
    b.server.route("GET", QStringLiteral("/api/v2/product/8710398527141.json"), [](const TestHttpsServer::Request &) {
        return Backend::json(200, skyr);
    });

    b.server.route("POST", QStringLiteral("/v1/messages"), [](const TestHttpsServer::Request &r) {
        if (!r.headers.value("x-api-key").startsWith("sk-ant-"))
            return anthropicError(401, "authentication_error", "invalid x-api-key");
        const QJsonObject body = QJsonDocument::fromJson(r.body).object();
        const QJsonObject schema = body.value(QLatin1String("output_config")).toObject().value(QLatin1String("format"))
                                       .toObject().value(QLatin1String("schema")).toObject();
        if (schema.isEmpty())
            return anthropicError(400, "invalid_request_error", "output_config.format.schema: Field required");
        const bool label = schema.value(QLatin1String("properties")).toObject().contains(QLatin1String("readable"));
        const bool notFood = prompt(body).contains(QLatin1String("not food"), Qt::CaseInsensitive);
        const QByteArray answer = label ? labelAnswer : notFood ? noFoodAnswer : plateAnswer();
        const QJsonObject text{{QStringLiteral("type"), QStringLiteral("text")}, {QStringLiteral("text"), QString::fromUtf8(answer)}};
        TestHttpsServer::Reply reply = Backend::json(
            200, QJsonDocument(QJsonObject{{QStringLiteral("type"), QStringLiteral("message")},
                                           {QStringLiteral("role"), QStringLiteral("assistant")},
                                           {QStringLiteral("content"), QJsonArray{text}},
                                           {QStringLiteral("stop_reason"), QStringLiteral("end_turn")}})
                     .toJson(QJsonDocument::Compact));
        reply.delayMs = 2000;  // long enough to retake or close mid-scan
        return reply;
    });
});

}  // namespace
