/*
 * Talks to the Supabase auth API: the configuration is checked and tidied first, then each post
 * adds the anon key headers, waits for the reply and returns either its JSON object or an
 * AuthError. Error replies go through one mapping, which prefers the server's error code to its
 * message. A successful reply can then be read for its user.
 */
#include "accounts/SupabaseApi.h"

#include "platform/net/WebClient.h"
#include "platform/settings/Config.h"
#include "platform/text/PlainText.h"

#include <QUrl>

namespace accounts {

using namespace std::chrono_literals;

std::optional<SupabaseConfig> SupabaseConfig::from(const QString &urlText, const QString &keyText) {
    QString url = urlText.trimmed();
    const QString key = keyText.trimmed();
    if (!url.startsWith(QStringLiteral("https://")) || key.isEmpty())
        return std::nullopt;
    // Lets a path that begins with "/" be appended without doubling the slash.
    if (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return SupabaseConfig{url, key};
}

std::optional<SupabaseConfig> SupabaseConfig::load() {
    const auto &config = platform::Config::get();
    return from(config.supabaseUrl, config.supabaseAnonKey);
}

namespace SupabaseApi {

namespace {
// The longest address mail can carry; the server's copy is shown on the profile.
constexpr qsizetype maxEmailCharacters = 254;
}  // namespace

// The parameters are taken by value because the coroutine's frame must own them across the wait;
// references could dangle once the caller moves on.
QCoro::Task<Result<QJsonObject>> post(SupabaseConfig config, QString path,
                                      QJsonObject body) {
    // StrictMode makes a malformed address invalid instead of letting QUrl repair it, so a bad
    // setting ends here before any request is made.
    const QUrl url(config.baseUrl + path, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        co_return AuthError::server(QStringLiteral("The server address is wrong."));

    platform::HttpRequest request;
    request.method = "POST";
    request.url = url;
    request.setJsonBody(body);
    request.headers.append({QByteArray("apikey"), config.anonKey.toUtf8()});
    request.headers.append({QByteArray("authorization"), "Bearer " + config.anonKey.toUtf8()});
    request.timeout = config.timeout;
    QCoro::Task<platform::WebReply> posting = platform::fetch(std::move(request));
    const platform::WebReply out = co_await posting;
    // A redirect to another origin is not followed and is no answer either.
    if (!out.answered() || out.http.unfollowedRedirect)
        co_return AuthError::of(AuthError::Network);
    // Read before the status is looked at, since a success returns this object and a failure takes
    // its error code and message from it.
    const QJsonObject reply = out.object();
    if (out.status() >= 200 && out.status() <= 299)
        co_return reply;
    co_return mapError(reply, out.status());
}

// The id decides: without a string "id" there is no user, while a missing email still gives one
// with an empty optional. If "user" is present but is not an object, the reply's top level is
// read.
std::optional<RemoteUser> user(const QJsonObject &reply) {
    const QJsonValue nested = reply.value(QStringLiteral("user"));
    const QJsonObject source = nested.isObject() ? nested.toObject() : reply;
    const QJsonValue id = source.value(QStringLiteral("id"));
    if (!id.isString())
        return std::nullopt;
    RemoteUser u{id.toString(), std::nullopt};
    const QJsonValue email = source.value(QStringLiteral("email"));
    if (email.isString())
        u.email = platform::PlainText::oneLine(email.toString(), maxEmailCharacters);
    return u;
}

// A string "error_code" wins over "error"; one of another type is passed over.
AuthError mapError(const QJsonObject &reply, int status) {
    QString code;
    if (reply.value(QStringLiteral("error_code")).isString())
        code = reply.value(QStringLiteral("error_code")).toString();
    else if (reply.value(QStringLiteral("error")).isString())
        code = reply.value(QStringLiteral("error")).toString();

    QString message = QStringLiteral("Server error (") + QString::number(status) + QStringLiteral(").");
    // The first of these that is a string becomes the message. With none of them, status 500 reads
    // "Server error (500)."
    for (const char *name : {"msg", "error_description", "message"}) {
        const QJsonValue v = reply.value(QLatin1String(name));
        if (v.isString()) {
            message = platform::PlainText::message(v.toString());
            break;
        }
    }

    // Known codes replace the server's message: "invalid_grant" with a description still gives
    // WrongCredentials, and the description is dropped.
    if (code == QLatin1String("invalid_credentials") || code == QLatin1String("invalid_grant"))
        return AuthError::of(AuthError::WrongCredentials);
    if (code == QLatin1String("user_already_exists") || code == QLatin1String("email_exists"))
        return AuthError::of(AuthError::EmailTaken);
    if (code == QLatin1String("email_not_confirmed"))
        return AuthError::server(QStringLiteral("Confirm your email first — check your inbox."));
    if (code == QLatin1String("weak_password"))
        return AuthError::of(AuthError::WeakPassword);
    return AuthError::server(message);
}

}  // namespace SupabaseApi
}  // namespace accounts
