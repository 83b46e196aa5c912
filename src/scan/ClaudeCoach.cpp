/*
 * Turns one JSON request to the Messages API into either the reply's object or a CoachError that a
 * screen can word. The address is built from the configured base and checked first, then the key,
 * and a request goes out after both have passed. The reply's status picks the kind of error, and a
 * success status is still looked into for a refusal. Callers normally read the key from the
 * keychain, hand it to the request and pull the plain text out of the returned object. Nothing is
 * kept between calls.
 */
#include "scan/ClaudeCoach.h"

#include "platform/net/WebClient.h"
#include "platform/secrets/Keychain.h"
#include "platform/settings/Config.h"
#include "platform/text/PlainText.h"

#include <QJsonArray>
#include <QStringDecoder>
#include <algorithm>

namespace scan {

// The text reads "Error 302" for status 302. The flag is what separates it from a Server error
// that carries a real message, since both have the same kind.
CoachError CoachError::status(int status) {
    CoachError e(Kind::Server, QStringLiteral("Error ") + QString::number(status));
    e.m_statusOnly = true;
    return e;
}

// An empty string means that the caller must supply its own wording; description() would still
// give the "Error 302" text, which suits a log.
QString CoachError::screenText() const {
    return m_statusOnly ? QString() : description();
}

// Server is the one kind that shows its carried text; the others have fixed wording and ignore
// m_text. Network leaves the switch for the last return, which also gives the function a value on
// every path.
QString CoachError::description() const {
    switch (m_kind) {
    case Kind::Server:
        return m_text;
    case Kind::NoKey:
        return QStringLiteral("Add your Anthropic API key first.");
    case Kind::BadKey:
        return QStringLiteral("That API key doesn't work. Check it in Coach settings.");
    case Kind::RateLimited:
        return QStringLiteral("Too many messages at once. Wait a moment and try again.");
    case Kind::Busy:
        return QStringLiteral("Claude is busy right now. Try again in a minute.");
    case Kind::Refused:
        return QStringLiteral(
            "The coach can't help with that one. Try asking it differently, or talk to someone you trust.");
    case Kind::Network:
        break;
    }
    return QStringLiteral("No connection. Check your internet.");
}

namespace ClaudeCoach {
namespace {

// The Messages API version the requests and answers are written for; a newer version may
// change their shape, so it is fixed here rather than left to the server's default.
constexpr const char *apiVersion = "2026-10-21";
// A reading is a few kilobytes of JSON; a reply far longer is no reading.
constexpr qint64 maxReplyBytes = 4 * 1024 * 1024;

// Accepts a base address with an https scheme and a host, and without user info, query or
// fragment. Anything else gives nothing, which send() reports as Network without a request.
std::optional<QUrl> endpoint() {
    const QUrl base = platform::Config::get().anthropicBaseUrl;
    if (!base.isValid() || base.scheme() != QLatin1String("https") || base.host().isEmpty() ||
        !base.userInfo().isEmpty() || base.hasQuery() || base.hasFragment())
        return std::nullopt;
    // Trailing slashes go before the fixed path is added, so "/proxy//" becomes
    // "/proxy/v1/messages" and a bare "/" becomes "/v1/messages", with no doubled slash.
    QString path = base.path();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    QUrl url = base;
    url.setPath(path + QStringLiteral("/v1/messages"));
    return url.isValid() ? std::optional<QUrl>(url) : std::nullopt;
}

// The control category covers carriage return, line feed and tab. The line separator U+2028 and
// paragraph separator U+2029 belong to other Unicode categories, so they are compared by code
// point.
bool hasControlCharacters(const QString &key) {
    for (const QChar c : key) {
        if (c.category() == QChar::Other_Control || c == QChar(0x2028) || c == QChar(0x2029))
            return true;
    }
    return false;
}

}  // namespace

std::optional<QString> savedKey() {
    const auto bytes = platform::Keychain::bytesNow(QString::fromLatin1(keyAccount));
    if (!bytes || bytes->isEmpty())
        return std::nullopt;
    // Stateless makes a UTF-8 sequence cut off at the end count as an error instead of waiting for
    // more bytes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder converts lazily, so the result must be a QString here: with auto, hasError()
    // below would be asked before any byte was decoded.
    const QString key = decoder(*bytes);
    // Bytes that are not empty can still decode to an empty text, for example a lone byte order
    // mark, so the key is tested again.
    if (decoder.hasError() || key.isEmpty())
        return std::nullopt;
    return key;
}

// The arguments are taken by value because the coroutine goes on after the caller's expression has
// ended; references could dangle across the co_await.
QCoro::Task<CoachResult<QJsonObject>> send(QJsonObject body, QString apiKey, std::optional<QString> beta,
                                           std::chrono::milliseconds timeout) {
    const auto url = endpoint();
    if (!url)
        co_return CoachError::of(CoachError::Kind::Network);
    // A header cannot carry line breaks or other controls; such a key cannot work, and
    // sending it could split the request.
    if (hasControlCharacters(apiKey) || (beta && hasControlCharacters(*beta)))
        co_return CoachError::of(CoachError::Kind::BadKey);

    platform::HttpRequest request;
    request.method = "POST";
    request.url = *url;
    request.setJsonBody(body);
    request.headers.append({QByteArray("x-api-key"), apiKey.toUtf8()});
    request.headers.append({QByteArray("anthropic-version"), QByteArray(apiVersion)});
    if (beta)
        request.headers.append({QByteArray("anthropic-beta"), beta->toUtf8()});
    request.timeout = timeout;
    // The model may think for most of that time before its first byte.
    request.idleTimeout = request.timeout;
    request.maxReplyBytes = maxReplyBytes;
    request.maxRedirects = 0;  // the key goes to this address only
    QCoro::Task<platform::WebReply> fetching = platform::fetch(std::move(request));
    const platform::WebReply reply = co_await fetching;
    if (!reply.answered())
        co_return CoachError::of(CoachError::Kind::Network);

    // A body past the cap is kept empty, so it reads as no JSON under its status.
    const QJsonObject object = reply.object();
    const int status = reply.status();
    // A refusal arrives under a success status, so it has to be caught before the object is handed
    // out as an answer.
    if (status >= 200 && status <= 299) {
        if (object.value(QStringLiteral("stop_reason")) == QJsonValue(QStringLiteral("refusal")))
            co_return CoachError::of(CoachError::Kind::Refused);
        co_return object;
    }
    if (status == 401 || status == 403)
        co_return CoachError::of(CoachError::Kind::BadKey);
    if (status == 429)
        co_return CoachError::of(CoachError::Kind::RateLimited);
    if (status >= 500 && status <= 599)
        co_return CoachError::of(CoachError::Kind::Busy);
    // Statuses that reach this point have no kind of their own, such as 400 or 404. An "error"
    // object with a "message" string becomes a Server error with that text; without one, just the
    // status is kept.
    const QJsonValue error = object.value(QStringLiteral("error"));
    if (error.isObject()) {
        const QJsonValue message = error.toObject().value(QStringLiteral("message"));
        if (message.isString())
            co_return CoachError::server(platform::PlainText::message(message.toString()));
    }
    co_return CoachError::status(status);
}

// Blocks of other types are skipped, so two text blocks "a" and "b" around another block give "a",
// a newline and "b". If "content" is no array, or one element is not an object, the whole result
// is empty rather than partial.
QString text(const QJsonObject &reply) {
    const QJsonValue content = reply.value(QStringLiteral("content"));
    QStringList texts;
    const QJsonArray blocks = content.toArray();
    const bool allObjects = std::all_of(blocks.begin(), blocks.end(), [](const QJsonValue &v) { return v.isObject(); });
    if (content.isArray() && allObjects) {
        for (const QJsonValue &block : blocks) {
            const QJsonObject b = block.toObject();
            if (b.value(QStringLiteral("type")) != QJsonValue(QStringLiteral("text")))
                continue;
            const QJsonValue t = b.value(QStringLiteral("text"));
            if (t.isString())
                texts.append(t.toString());
        }
    }
    return texts.join(QLatin1Char('\n')).trimmed();
}

}  // namespace ClaudeCoach
}  // namespace scan
