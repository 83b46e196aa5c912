// Password-reset routes of brimlow-backend: "/v1/reset/send" makes a 6-digit code for an
// address, valid 15 minutes, and prints it on the terminal in place of an e-mail;
// "/v1/reset/verify" accepts that code once. Failures carry "detail", as the app expects.
#include "support/Backend.h"

#include <QDateTime>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <memory>
#include <openssl/crypto.h>
#include <openssl/rand.h>

namespace {

struct Issued {
    QByteArray code;
    QDateTime expires;
    int attempts = 0;
};

constexpr int maxAttempts = 5;

std::optional<QJsonObject> jsonBody(const TestHttpsServer::Request &r) {
    const QJsonDocument doc = QJsonDocument::fromJson(r.body);
    if (!doc.isObject())
        return std::nullopt;
    return doc.object();
}

QByteArray newCode() {
    QByteArray code;
    while (code.size() < 6) {
        unsigned char b = 0;
        if (RAND_bytes(&b, 1) != 1)
            return {};
        if (b < 250)  // 250 = 25 * 10: no bias
            code.append(char('0' + b % 10));
    }
    return code;
}

TestHttpsServer::Reply detail(int status, const char *text) {
    return Backend::json(status, QJsonDocument(QJsonObject{{QStringLiteral("detail"), QString::fromUtf8(text)}})
                                     .toJson(QJsonDocument::Compact));
}

}  // namespace

static const BackendFeature reset("password reset", [](Backend &b) {
    auto codes = std::make_shared<QHash<QString, Issued>>();

    b.server.route("POST", QStringLiteral("/v1/reset/send"), [&b, codes](const TestHttpsServer::Request &r) {
        if (!b.authorized(r))
            return Backend::unauthorized();
        const auto body = jsonBody(r);
        const QString email = body ? body->value(QStringLiteral("email")).toString() : QString();
        if (!email.contains(QLatin1Char('@')))
            return detail(422, "That email doesn't look right.");
        const QByteArray code = newCode();
        if (code.isEmpty())
            return detail(500, "Could not make a code. Try again.");
        codes->insert(email, Issued{code, QDateTime::currentDateTimeUtc().addSecs(15 * 60)});
        // Stands in for the e-mail; the terminal is the developer's own.
        std::printf("reset code for %s: %s (valid 15 minutes)\n", qPrintable(email), code.constData());
        std::fflush(stdout);
        return Backend::json(200, R"({"ok":true})");
    });

    b.server.route("POST", QStringLiteral("/v1/reset/verify"), [&b, codes](const TestHttpsServer::Request &r) {
        if (!b.authorized(r))
            return Backend::unauthorized();
        const auto body = jsonBody(r);
        const QString email = body ? body->value(QStringLiteral("email")).toString() : QString();
        const QByteArray typed = body ? body->value(QStringLiteral("code")).toString().toUtf8() : QByteArray();
        auto it = codes->find(email);
        if (it == codes->end() || it->expires < QDateTime::currentDateTimeUtc())
            return detail(400, "That code has expired. Ask for a new one.");
        if (++it->attempts > maxAttempts) {
            codes->erase(it);
            return detail(429, "Too many tries. Ask for a new code.");
        }
        if (typed.size() != it->code.size()
            || CRYPTO_memcmp(typed.constData(), it->code.constData(), size_t(typed.size())) != 0)
            return detail(400, "That code is wrong. Check the email and try again.");
        codes->erase(it);
        return Backend::json(200, R"({"ok":true})");
    });
});
