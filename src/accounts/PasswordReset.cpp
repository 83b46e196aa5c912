#include "accounts/PasswordReset.h"

#include "platform/net/BackendJob.h"
#include "platform/text/PlainText.h"

namespace accounts::PasswordReset {

QCoro::Task<Status> post(QString path, QJsonObject body, std::chrono::milliseconds timeout) {
    QCoro::Task<platform::WebReply> posting = platform::BackendJob::call("POST", path, body, timeout);
    const platform::WebReply out = co_await posting;
    // No usable address, no reply, or a redirect to another origin (not followed, and no
    // answer either).
    if (!out.answered() || out.http.unfollowedRedirect)
        co_return AuthError::of(AuthError::Network);
    if (out.status() == 200)
        co_return std::nullopt;
    const QJsonValue detail = out.object().value(QStringLiteral("detail"));
    if (detail.isString())
        co_return AuthError::server(platform::PlainText::message(detail.toString()));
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
