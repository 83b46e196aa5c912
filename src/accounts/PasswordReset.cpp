#include "accounts/PasswordReset.h"
#include "platform/JsonDocument.h"

#include "platform/Config.h"
#include "platform/NetworkExchange.h"
#include "platform/PlainText.h"

#include <QJsonObject>
#include <QJsonObject>
#include <QUrl>

namespace accounts::PasswordReset {

QCoro::Task<Status> post(QString path, QJsonObject body, std::chrono::milliseconds timeout) {
    const auto &config = platform::Config::get();
    const QString base = config.backendBaseUrl.toString();
    const QUrl url(base + path, QUrl::StrictMode);
    if (base.isEmpty() || !url.isValid() || url.host().isEmpty())
        co_return AuthError::of(AuthError::Network);

    platform::HttpRequest request;
    request.method = "POST";
    request.url = url;
    request.setJsonBody(body);
    request.headers.append({QByteArray("x-stf-client"), config.clientToken.toUtf8()});
    request.timeout = timeout;
    QCoro::Task<platform::HttpResponse> posting = platform::exchange(std::move(request));
    const platform::HttpResponse out = co_await posting;
    // A redirect to another origin is not followed and is no answer either.
    if (!out.answered() || out.unfollowedRedirect)
        co_return AuthError::of(AuthError::Network);
    if (out.status == 200)
        co_return std::nullopt;
    if (const std::optional<QJsonObject> doc = platform::parseJsonObject(out.body)) {
        const QJsonValue detail = doc->value(QStringLiteral("detail"));
        if (detail.isString())
            co_return AuthError::server(platform::PlainText::message(detail.toString()));
    }
    co_return AuthError::server(QStringLiteral("Something went wrong. Try again."));
}

QCoro::Task<Status> sendCode(QString email, std::chrono::milliseconds timeout) {
    // Built before the co_await: GCC 12 rejects braced lists inside one.
    QJsonObject body;
    body.insert(QStringLiteral("email"), email);
    co_return co_await post(QString::fromLatin1(sendPath), body, timeout);
}

QCoro::Task<Status> verify(QString email, QString code, std::chrono::milliseconds timeout) {
    QJsonObject body;
    body.insert(QStringLiteral("email"), email);
    body.insert(QStringLiteral("code"), code);
    co_return co_await post(QString::fromLatin1(verifyPath), body, timeout);
}

}  // namespace accounts::PasswordReset
