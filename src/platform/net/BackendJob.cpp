/*
 * Submits a job with one POST and then polls it with GETs until it is done, fails, is stopped or
 * runs out of time. run() drives this: each request goes through call(), which builds the address
 * and adds the client token, and the small JSON readers pick the id, status and queue position out
 * of the replies. The first reply must yield a poll path before any polling starts. Each way out
 * of run() is an Outcome made by ended(), unanswered() or answered(), according to whether a reply
 * exists to pass on.
 */
#include "platform/net/BackendJob.h"

#include "platform/settings/Config.h"
#include "platform/text/Graphemes.h"
#include "platform/text/PlainText.h"

#include <QCoroTimer>
#include <QUrl>
#include <cmath>
#include <limits>
#include <memory>

namespace platform::BackendJob {
namespace {

// The configured base address followed directly by the (already encoded) path. Only an
// https address with a host is used: the client token must never travel in the clear.
std::optional<QUrl> backendUrl(const QString &path) {
    const QUrl base = platform::Config::get().backendBaseUrl;
    if (!base.isValid() || base.isEmpty())
        return std::nullopt;
    // Plain concatenation, with no slash added: a base ending in "/api" and the path "/jobs" give
    // "/api/jobs". With a base that has no path, a path lacking its leading slash would run into
    // the host name.
    const QUrl url = QUrl::fromEncoded(base.toEncoded() + path.toUtf8(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return std::nullopt;
    return url;
}

Outcome ended(Outcome::Kind kind) {
    Outcome o;
    o.kind = kind;
    return o;
}

Outcome unanswered(const WebReply &reply, bool internetWorks) {
    Outcome o;
    o.kind = Outcome::CallFailed;
    o.error = reply.http.error;
    o.internetWorks = internetWorks;
    return o;
}

Outcome answered(Outcome::Kind kind, int status, const QJsonObject &reply) {
    Outcome o;
    o.kind = kind;
    o.status = status;
    o.reply = reply;
    return o;
}

// The probe only asks whether a page answers 200; its body is never read.
constexpr qint64 probeReplyBytes = 64 * 1024;

// The deadline is both set and checked through this function, so the two times come from the same
// clock.
std::chrono::steady_clock::time_point nowOf(const Timing &timing) {
    return timing.now ? timing.now() : std::chrono::steady_clock::now();
}

}  // namespace

QString firstCharacters(const QString &text, int count) {
    return Graphemes::first(text, count);
}

std::optional<qint64> integer(const QJsonValue &value) {
    if (!value.isDouble())
        return std::nullopt;
    const double d = value.toDouble();
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    if (!std::isfinite(d) || std::trunc(d) != d || d < -9223372036854775808.0
        || d >= 9223372036854775808.0)
        return std::nullopt;
    // Taken from the JSON value rather than from d: above 2^53 a double cannot hold every integer,
    // so 9007199254740993 would come back changed.
    return value.toInteger();
}

// 3000000000 becomes 2147483647; a missing value, 1.5 or the string "4" gives 0. A negative number
// stays negative.
int ahead(const QJsonObject &reply) {
    const std::optional<qint64> n = integer(reply.value(QLatin1String("ahead")));
    if (!n)
        return 0;
    return int(std::clamp<qint64>(*n, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// An empty string counts as present, so callers can tell it from a missing key or another JSON
// type.
std::optional<QString> text(const QJsonObject &reply, const QString &key) {
    const QJsonValue v = reply.value(key);
    if (!v.isString())
        return std::nullopt;
    return v.toString();
}

std::optional<QString> message(const QJsonObject &reply, const QString &key) {
    const std::optional<QString> raw = text(reply, key);
    return raw ? std::optional<QString>(PlainText::message(*raw)) : std::nullopt;
}

std::optional<QString> pollPath(const QString &submitPath, const QString &jobId) {
    // Percent-encoding leaves dots alone, and as a path segment "." or ".." would lead to a
    // different address. A slash needs no such check: "a/b" is encoded as "a%2Fb" and stays one
    // segment.
    if (jobId.isEmpty() || jobId == QLatin1String(".") || jobId == QLatin1String(".."))
        return std::nullopt;
    return submitPath + QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(jobId));
}

QCoro::Task<bool> internetWorks(Millis timeout) {
    HttpRequest request;
    request.url = platform::Config::get().probeUrl;
    if (!request.url.isValid() || request.url.isRelative() || request.url.host().isEmpty())
        co_return false;
    request.timeout = timeout;
    request.maxReplyBytes = probeReplyBytes;
    QCoro::Task<WebReply> probing = fetch(std::move(request));
    const WebReply reply = co_await probing;
    co_return reply.status() == 200 && !reply.http.unfollowedRedirect;
}

// The parameters are taken by value because the coroutine may outlive the caller's arguments while
// it is suspended.
QCoro::Task<WebReply> call(QByteArray method, QString path, std::optional<QJsonObject> body, Millis timeout) {
    const std::optional<QUrl> url = backendUrl(path);
    if (!url) {
        WebReply none;
        none.http.error = HttpError::BadAddress;
        none.http.errorText = QStringLiteral("the backend's base address and the path make no https address");
        co_return none;
    }
    // Sent exactly once: a request that gets no reply is one failure for the caller to
    // count, never resent behind its back (a resent submit could start a second job).
    HttpRequest request;
    request.method = method;
    request.url = *url;
    request.timeout = timeout;
    // Read from the configuration for each request, so a poll uses the token current at that time,
    // not the one the submit used.
    request.headers.append({QByteArray("x-stf-client"), platform::Config::get().clientToken.toUtf8()});
    if (body)
        request.setJsonBody(*body);
    QCoro::Task<WebReply> sending = fetch(std::move(request));
    co_return co_await sending;
}

namespace {

// After a request without an answer: what the probe says of the internet, when the job asked.
QCoro::Task<bool> probeIfAsked(const Job &job) {
    // False also stands for "not asked", so the result says something about the internet only when
    // probeWhenUnreachable is set.
    if (!job.probeWhenUnreachable)
        co_return false;
    QCoro::Task<bool> probing = internetWorks(job.timing.probeTimeout);
    co_return co_await probing;
}

}  // namespace

QCoro::Task<Outcome> run(Job job) {
    // Every awaited task is made in a statement of its own: GCC 12 mishandles temporaries
    // that live across a suspension point.
    const auto report = [&job](const Stage &stage) {
        if (job.progress)
            job.progress(stage);
    };
    const std::optional<QJsonObject> body = job.body;

    QCoro::Task<WebReply> submitting = call("POST", job.path, body, job.timing.submitTimeout);
    const WebReply submitted = co_await submitting;
    // Unlike a poll, the submit gets no second chance: one missing reply ends the job.
    if (!submitted.answered()) {
        QCoro::Task<bool> probing = probeIfAsked(job);
        const bool internet = co_await probing;
        co_return unanswered(submitted, internet);
    }
    // A redirect that is not followed still answered.
    const QJsonObject accepted = submitted.object();
    const std::optional<QString> id = text(accepted, QStringLiteral("id"));
    const std::optional<QString> pollAt = id ? pollPath(job.path, *id) : std::nullopt;
    // An id that is not a string is as unusable as a missing one. Such a reply ends as Refused
    // even with status 200.
    if (submitted.status() != 200 || !pollAt)
        co_return answered(Outcome::Refused, submitted.status(), accepted);
    // The first report a job makes; Stage::Sending is not reported from here, so a client that
    // shows it must set it itself.
    report(Stage::waiting(ahead(accepted)));

    const auto deadline = nowOf(job.timing) + job.timing.limit;
    // A named empty body, so that no temporary optional lives across the co_await in the loop.
    const std::optional<QJsonObject> noBody;
    int failedInARow = 0;
    for (;;) {
        // Checked only before a pause, so a job can run past its limit: with the default timing, a
        // check passed at 479 s is followed by a 3 s pause and a poll of up to 20 s, and a "done"
        // from that poll still counts.
        if (nowOf(job.timing) >= deadline)
            co_return ended(Outcome::TimedOut);
        QCoro::Task<> pause = QCoro::sleepFor(job.timing.pollInterval);
        co_await pause;
        // Asked once the pause is over and before the next request, so a stop does not interrupt a
        // pause or poll under way. No request is sent to tell the backend.
        if (job.keepGoing && !job.keepGoing())
            co_return ended(Outcome::Stopped);

        QCoro::Task<WebReply> polling = call("GET", *pollAt, noBody, job.timing.pollTimeout);
        const WebReply polled = co_await polling;
        if (!polled.answered()) {
            QCoro::Task<bool> probing = probeIfAsked(job);
            const bool internet = co_await probing;
            // Tested before counting: the first five failures in a row raise the count from 0 to
            // 5, and the sixth finds 5 and ends the job. The probe has run by then, so its answer
            // belongs to this last failure.
            if (failedInARow >= 5)
                co_return unanswered(polled, internet);
            ++failedInARow;
            continue;
        }
        const QJsonObject reply = polled.object();
        // Only missing replies are absorbed; an answer with another status, a 503 for example,
        // ends the job at once.
        if (polled.status() != 200)
            co_return answered(Outcome::Refused, polled.status(), reply);
        // A missing or non-string status becomes the empty string, which matches none of the known
        // names and ends as JobFailed.
        const QString status = text(reply, QStringLiteral("status")).value_or(QString());
        if (status == QLatin1String("queued")) {
            report(Stage::waiting(ahead(reply)));
            failedInARow = 0;
        } else if (status == QLatin1String("working")) {
            report(Stage::checking());
            failedInARow = 0;
        } else if (status == QLatin1String("done")) {
            co_return answered(Outcome::Done, polled.status(), reply);
        } else {
            co_return answered(Outcome::JobFailed, polled.status(), reply);
        }
    }
}

}  // namespace platform::BackendJob
