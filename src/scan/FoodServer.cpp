/*
 * Asks the backend what food is on a photo, and supplies the table of foods the user picks from by
 * hand. analyze() shrinks and encodes the photo, runs it as a job, then turns the outcome into an
 * estimate or into a message for the user. The table takes a second path: refreshTable() downloads
 * it, decodeTable() checks it, and good rows are stored in the settings, where cachedTable() reads
 * them back through the same row decoder. That settings entry is the state the two table functions
 * share.
 */
#include "scan/FoodServer.h"
#include "platform/data/JsonDocument.h"
#include "platform/data/JsonWriter.h"

#include "platform/settings/Settings.h"
#include "platform/vision/Vision.h"

#include <QJsonArray>

namespace scan::FoodServer {
namespace {

// The backend's item fields, flags included.
constexpr ItemKeys itemKeys{"kcal", "protein", "carbs", "fat", true};
// The photo as the backend's analysis takes it: a plate's foods are told apart at 1,024
// pixels, and JPEG quality 80 keeps the upload small on a slow connection.
constexpr double photoSide = 1024;
constexpr int photoQuality = 80;
// The user's note is cut to this many characters before it is sent.
constexpr int maxNoteCharacters = 300;

const QString tryAgain = QStringLiteral("The food scanner couldn't look at this right now. Try again.");
const QString updateApp = QStringLiteral("Update the app to use the food scanner.");

constexpr std::chrono::milliseconds tableTimeout{15000};

std::optional<QString> text(const QJsonObject &o, const char *key) {
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isString() ? std::optional<QString>(v.toString()) : std::nullopt;
}

// An empty array gives an empty list, not nothing, so callers that need rows must test for both.
std::optional<QList<FoodChoice>> decodeRows(const QJsonValue &value) {
    if (!value.isArray())
        return std::nullopt;
    QList<FoodChoice> rows;
    for (const QJsonValue &v : value.toArray()) {
        const auto row = FoodChoice::fromJson(v);
        if (!row)
            return std::nullopt;  // one bad row spoils the whole table
        rows.append(*row);
    }
    return rows;
}

}  // namespace

// Integers count too, as JSON has one number type; the text "12" gives nothing.
std::optional<double> number(const QJsonValue &value) {
    return value.isDouble() ? std::optional<double>(value.toDouble()) : std::nullopt;
}

// The backend's own words win except on a 401, where the reply is ignored. A 503 without a detail
// gives the general try-again text.
FoodScanError failure(int status, const QJsonObject &reply) {
    const auto detail = platform::BackendJob::message(reply, QStringLiteral("detail"));
    if (status == 401)
        return FoodScanError::message(updateApp);
    if (status == 400 || status == 429)
        return FoodScanError::message(detail.value_or(QStringLiteral("Try another photo.")));
    return FoodScanError::message(detail.value_or(tryAgain));
}

FoodEstimate estimate(const QJsonObject &result) {
    FoodEstimate e;
    e.items = readItems(result.value(QStringLiteral("items")), itemKeys);
    e.name = Outside::name(text(result, "dish").value_or(QString()));
    e.source = FoodEstimate::Source::Server;
    // Compared with a real JSON true: a missing flag, 1 or "true" all mean no food. A true flag
    // with no readable items does too.
    e.isFood = result.value(QStringLiteral("is_food")) == QJsonValue(true) && !e.items.isEmpty();
    e.note = QString();
    return e;
}

// The photo and note are taken by value because the coroutine still needs them after its first
// suspension, when a caller's own objects may be gone.
QCoro::Task<std::variant<FoodEstimate, FoodScanError>> analyze(Photo photo, QString note,
                                                               std::function<void(Stage)> progress,
                                                               platform::BackendJob::Timing timing) {
    // Reported before the photo is encoded, so the caller has a stage to show during that work
    // too.
    if (progress)
        progress(Stage::sending());
    QFuture<QByteArray> preparing = platform::vision::run([photo = std::move(photo)] {
        return jpeg(upright(photo, photoSide), photoQuality).toBase64();
    });
    const QByteArray image = co_await preparing;
    // Base64 text is empty only when the JPEG is, so a photo that can't be encoded stops here,
    // before any request.
    if (image.isEmpty())
        co_return FoodScanError::message(QStringLiteral("Couldn't read the photo. Try another one."));

    platform::BackendJob::Job job;
    job.path = QStringLiteral("/v2/food");
    // The note is trimmed before it is cut, so leading blanks use up none of its characters.
    job.body = QJsonObject{{QStringLiteral("image"), QString::fromLatin1(image)},
                           {QStringLiteral("note"), platform::BackendJob::firstCharacters(note.trimmed(), maxNoteCharacters)}};
    job.probeWhenUnreachable = false;
    job.timing = timing;
    job.progress = progress;
    QCoro::Task<platform::BackendJob::Outcome> running = platform::BackendJob::run(std::move(job));
    const platform::BackendJob::Outcome outcome = co_await running;

    using Outcome = platform::BackendJob::Outcome;
    switch (outcome.kind) {
    case Outcome::Done: {
        // A finished job whose result is no object is read as an empty one: it gives an estimate
        // with isFood false, not an error.
        const QJsonValue result = outcome.reply.value(QStringLiteral("result"));
        co_return estimate(result.isObject() ? result.toObject() : QJsonObject());
    }
    case Outcome::CallFailed:
        // A bad address gets the same advice as a 401; the other failed calls are reported as
        // being offline.
        if (outcome.error == platform::HttpError::BadAddress)
            co_return FoodScanError::message(updateApp);
        co_return FoodScanError::offline();
    case Outcome::Refused:
        co_return failure(outcome.status, outcome.reply);
    case Outcome::JobFailed:
        co_return FoodScanError::message(
            platform::BackendJob::message(outcome.reply, QStringLiteral("error")).value_or(tryAgain));
    // Both leave the switch for the message after it.
    case Outcome::TimedOut:
    case Outcome::Stopped:
        break;
    }
    co_return FoodScanError::message(QStringLiteral("The food scanner is taking too long. Try again."));
}

// The version must be text, but its value is neither compared nor kept.
std::optional<QList<FoodChoice>> decodeTable(const QJsonObject &reply) {
    if (!reply.value(QStringLiteral("version")).isString())
        return std::nullopt;
    return decodeRows(reply.value(QStringLiteral("foods")));
}

// Stored data that doesn't parse, holds one bad row or holds no rows counts as no cache.
QList<FoodChoice> cachedTable() {
    const auto data = platform::SettingsStore::standard().dataValue(QString::fromLatin1(tableKey));
    if (data) {
        if (const std::optional<QJsonArray> array = platform::parseJsonArray(*data)) {
            const auto rows = decodeRows(*array);
            if (rows && !rows->isEmpty())
                return *rows;
        }
    }
    return FoodChoice::basics();
}

QCoro::Task<QList<FoodChoice>> refreshTable() {
    QCoro::Task<platform::WebReply> calling = platform::BackendJob::call(
        "GET", QStringLiteral("/v1/food/table"), std::nullopt, tableTimeout);
    const platform::WebReply reply = co_await calling;
    if (reply.status() != 200)
        co_return cachedTable();
    const auto rows = decodeTable(reply.object());
    // An empty download is refused here, before the write below, so it can't replace rows stored
    // earlier.
    if (!rows || rows->isEmpty())
        co_return cachedTable();
    // Stored as a bare array without the version, the shape cachedTable() parses.
    QJsonArray array;
    for (const FoodChoice &row : *rows)
        array.append(row.toJson());
    platform::SettingsStore::standard().setValue(QString::fromLatin1(tableKey),
                                                 platform::JsonWriter::write(array));
    co_return *rows;
}

}  // namespace scan::FoodServer
