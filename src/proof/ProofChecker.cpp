/*
 * Turns a proof into a verdict or an error the user can read. check() prepares the images, wraps
 * them with the texts into a job body, awaits the job and then sorts its end: a finished job's
 * result goes through the strict JSON parsers, a stopped one gives an empty outcome, and the rest
 * is mapped to an error by fromJob(). The functions share no state; what they need travels in
 * their arguments.
 */
#include "proof/ProofChecker.h"

#include "platform/text/PlainText.h"

#include <QJsonArray>

namespace proof::ProofChecker {
namespace {

using JobOutcome = BackendJob::Outcome;

// Missing and null both count as absent and leave ok alone. Another type clears ok but nothing
// here sets it, so the caller starts it at true and can read several keys before testing it once.
std::optional<QString> optionalString(const QJsonObject &object, const QString &key, bool &ok) {
    const QJsonValue v = object.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isString())
        ok = false;
    return v.toString();
}

CheckError unanswered(const JobOutcome &outcome) {
    // Tested first: a bad address counts as outdated whatever internetWorks says.
    if (outcome.error == platform::HttpError::BadAddress)
        return CheckError::outdated();
    return outcome.internetWorks ? CheckError::unavailable(Texts::unreachable) : CheckError::offline();
}

CheckError fromJob(const JobOutcome &outcome) {
    switch (outcome.kind) {
    case JobOutcome::CallFailed:
        return unanswered(outcome);
    case JobOutcome::Refused:
        return failure(outcome.status, outcome.reply);
    case JobOutcome::JobFailed:
        return CheckError::unavailable(BackendJob::message(outcome.reply, QStringLiteral("error"))
                                           .value_or(Texts::couldNotCheck));
    case JobOutcome::TimedOut:
        return CheckError::unavailable(Texts::tooLong);
    // check() handles these two itself before it calls fromJob(); they are listed to keep the
    // switch complete without a default.
    case JobOutcome::Done:
    case JobOutcome::Stopped:
        break;
    }
    return CheckError::unavailable(Texts::couldNotCheck);
}

}  // namespace

QString CheckError::description() const {
    switch (kind) {
    case Kind::Offline:
        return Texts::offline;
    case Kind::Outdated:
        return Texts::outdated;
    case Kind::TooMany:
    case Kind::Unavailable:
    case Kind::BadProof:
        break;
    }
    // The three kinds that break out carry their own text, possibly the server's; the two above
    // use fixed ones.
    return text;
}

std::optional<Details> Details::fromJson(const QJsonObject &object) {
    Details d;
    bool ok = true;
    const QJsonValue images = object.value(QLatin1String("images"));
    if (!images.isUndefined() && !images.isNull()) {
        if (!images.isArray())
            return std::nullopt;
        QStringList list;
        for (const QJsonValue &v : images.toArray()) {
            if (!v.isString())
                return std::nullopt;
            list.append(v.toString());
        }
        // An empty array is kept as a present, empty list, unlike a missing or null key, which
        // leaves images unset.
        d.images = list;
    }
    d.needed = optionalString(object, QStringLiteral("needed"), ok);
    const QJsonValue seconds = object.value(QLatin1String("seconds"));
    if (!seconds.isUndefined() && !seconds.isNull()) {
        // A value that integer() can't turn into a number fails the whole object instead of
        // passing for an absent one.
        d.seconds = BackendJob::integer(seconds);
        if (!d.seconds)
            return std::nullopt;
    }
    if (!ok)
        return std::nullopt;
    return d;
}

std::optional<Verdict> Verdict::fromJson(const QJsonObject &object) {
    const QJsonValue verdict = object.value(QLatin1String("verdict"));
    const QJsonValue confidence = object.value(QLatin1String("confidence"));
    const QJsonValue reason = object.value(QLatin1String("reason"));
    const QJsonValue tip = object.value(QLatin1String("tip"));
    if (!verdict.isString() || !confidence.isDouble() || !reason.isString() || !tip.isString())
        return std::nullopt;
    // The reason and the tip are shown on a rejection: a few plain sentences at most, whatever
    // the server sent.
    constexpr qsizetype maxShownCharacters = 300;
    // The verdict word and the confidence are taken as sent, with only their types checked; the
    // length limit applies to the reason and the tip.
    Verdict v{verdict.toString(), confidence.toDouble(),
              platform::PlainText::message(reason.toString(), maxShownCharacters),
              platform::PlainText::message(tip.toString(), maxShownCharacters), std::nullopt};
    const QJsonValue details = object.value(QLatin1String("details"));
    if (!details.isUndefined() && !details.isNull()) {
        if (!details.isObject())
            return std::nullopt;
        v.details = Details::fromJson(details.toObject());
        // Details may be absent, but broken ones void the whole verdict, which check() then
        // reports as unclear.
        if (!v.details)
            return std::nullopt;
    }
    return v;
}

QString kind(const QList<Item> &items) {
    // Two videos, or a video with a photo, give "mixed"; an empty list gives "photo".
    const auto videos = std::count_if(items.begin(), items.end(), [](const Item &i) { return i.isVideo; });
    if (videos == 0)
        return QStringLiteral("photo");
    if (videos == 1 && items.size() == 1)
        return QStringLiteral("video");
    return QStringLiteral("mixed");
}

QJsonObject requestBody(const QString &problem, const QString &section, const QString &note,
                        const QList<Item> &items, const QStringList &images) {
    // The note is trimmed before it is cut, so surrounding blanks don't use up its 1000
    // characters. The kind describes the original items, so one video is still "video" even when
    // it yields several images.
    return QJsonObject{
        {QStringLiteral("problem"), BackendJob::firstCharacters(problem, 500)},
        {QStringLiteral("section"), BackendJob::firstCharacters(section, 120)},
        {QStringLiteral("note"), BackendJob::firstCharacters(note.trimmed(), 1000)},
        {QStringLiteral("kind"), kind(items)},
        {QStringLiteral("images"), QJsonArray::fromStringList(images)},
    };
}

CheckError failure(int status, const QJsonObject &reply) {
    const std::optional<QString> detail = BackendJob::message(reply, QStringLiteral("detail"));
    // The server's "detail" wins over the fixed text, except for 401, which ignores it. A 503
    // without a detail ends as couldNotCheck.
    switch (status) {
    case 429:
        return CheckError::tooMany(detail.value_or(Texts::tooMany));
    case 401:
        return CheckError::outdated();
    case 400:
        return CheckError::badProof(detail.value_or(Texts::unreadable));
    default:
        return CheckError::unavailable(detail.value_or(Texts::couldNotCheck));
    }
}

QCoro::Task<Outcome> check(QString problem, QString section, QString note, QList<Item> items,
                           std::function<void(Stage)> progress, Options options) {
    if (progress)
        progress(Stage::sending());
    // Awaited tasks are locals: GCC 12 mishandles temporaries across a suspension.
    QCoro::Task<QStringList> preparing = prepareImages(items);
    const QStringList images = co_await preparing;
    // Nothing is submitted without at least one image.
    if (images.isEmpty())
        co_return Outcome{std::nullopt, CheckError::badProof(Texts::unreadable)};

    BackendJob::Job job;
    job.path = jobPath;
    job.body = requestBody(problem, section, note, items, images);
    job.probeWhenUnreachable = true;
    job.timing = options.timing;
    job.progress = progress;
    job.keepGoing = options.keepGoing;
    QCoro::Task<BackendJob::Outcome> running = BackendJob::run(std::move(job));
    const BackendJob::Outcome outcome = co_await running;

    switch (outcome.kind) {
    case BackendJob::Outcome::Stopped:
        co_return Outcome{};
    case BackendJob::Outcome::Done: {
        const QJsonValue result = outcome.reply.value(QLatin1String("result"));
        // Done means only that the job finished; a result that is missing, no object or malformed
        // ends as unclear.
        std::optional<Verdict> verdict =
            result.isObject() ? Verdict::fromJson(result.toObject()) : std::nullopt;
        if (!verdict)
            co_return Outcome{std::nullopt, CheckError::unavailable(Texts::unclear)};
        co_return Outcome{std::move(verdict), std::nullopt};
    }
    default:
        co_return Outcome{std::nullopt, fromJob(outcome)};
    }
}

}  // namespace proof::ProofChecker
