#pragma once
// The client of the backend's proof check: prepares at most four still images from the
// proof's photos and videos, submits them with the problem, section and note as a job
// ("/v2/proof"), follows the job and returns the backend's verdict. Every failure ends in
// one CheckError with a fixed text for the user. Keeps no state between checks.
#include "platform/net/BackendJob.h"

#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

#include <QCoroTask>

namespace proof {
namespace BackendJob = platform::BackendJob;
}

namespace proof::ProofChecker {

using Stage = BackendJob::Stage;

// One proof file.
struct Item {
    bool isVideo = false;
    QUrl url;  // a local file
    friend bool operator==(const Item &, const Item &) = default;
};

struct Details {
    std::optional<QStringList> images;
    std::optional<QString> needed;
    std::optional<qint64> seconds;

    static std::optional<Details> fromJson(const QJsonObject &object);
    friend bool operator==(const Details &, const Details &) = default;
};

// The backend's judgement. Only "accepted" in `verdict` means acceptance.
struct Verdict {
    QString verdict;
    double confidence = 0;
    QString reason;
    QString tip;
    std::optional<Details> details;

    // Strict: the four main keys with their types are required; unknown keys are ignored.
    static std::optional<Verdict> fromJson(const QJsonObject &object);
    friend bool operator==(const Verdict &, const Verdict &) = default;
};

struct CheckError {
    enum class Kind { TooMany, Unavailable, BadProof, Offline, Outdated };
    Kind kind = Kind::Unavailable;
    QString text;  // carried by TooMany, Unavailable and BadProof

    static CheckError tooMany(const QString &text) { return {Kind::TooMany, text}; }
    static CheckError unavailable(const QString &text) { return {Kind::Unavailable, text}; }
    static CheckError badProof(const QString &text) { return {Kind::BadProof, text}; }
    static CheckError offline() { return {Kind::Offline, {}}; }
    static CheckError outdated() { return {Kind::Outdated, {}}; }

    // The text shown to the user.
    QString description() const;
    friend bool operator==(const CheckError &, const CheckError &) = default;
};

namespace Texts {
inline const QString offline =
    QStringLiteral("No internet. Your proof is checked online, so connect and try again.");
inline const QString outdated =
    QStringLiteral("This version of the app can't check proof any more. Update the app.");
inline const QString tooMany = QStringLiteral("Too many tries. Wait a bit and try again.");
inline const QString unreadable =
    QStringLiteral("Your proof couldn't be read. Take a new photo or video.");
inline const QString couldNotCheck =
    QStringLiteral("The proof checker couldn't check this right now. Try again.");
inline const QString unreachable =
    QStringLiteral("The proof checker can't be reached right now. Try again.");
inline const QString unclear = QStringLiteral("The proof checker gave an unclear answer. Try again.");
inline const QString tooLong = QStringLiteral("The proof checker is taking too long. Try again.");
}  // namespace Texts

// What a check ended with: a verdict, an error, or neither when it was stopped.
struct Outcome {
    std::optional<Verdict> verdict;
    std::optional<CheckError> error;
    bool stopped() const { return !verdict && !error; }
};

struct Options {
    BackendJob::Timing timing;
    std::function<bool()> keepGoing;  // asked after every wait between polls
};

// Where proof jobs are submitted; their polls go to this path, "/" and the job id.
inline const QString jobPath = QStringLiteral("/v2/proof");

// Runs one check. `progress` gets Sending once, Waiting when the job is accepted, then one
// report per "queued" or "working" poll reply, always on the calling thread.
QCoro::Task<Outcome> check(QString problem, QString section, QString note, QList<Item> items,
                           std::function<void(Stage)> progress, Options options = {});

// "photo" without videos, "video" for one video alone, else "mixed".
QString kind(const QList<Item> &items);

// The submit body.
QJsonObject requestBody(const QString &problem, const QString &section, const QString &note,
                        const QList<Item> &items, const QStringList &images);

// The error for a status the client did not expect, with its reply object.
CheckError failure(int status, const QJsonObject &reply);

// ---- Media preparation (work for a worker thread) ----

inline constexpr int maxImages = 4;
inline constexpr double maxSide = 800;
inline constexpr int jpegQuality = 72;

// The proof's still images, thinned to at most four and encoded; empty when nothing could be
// read. Runs on a worker thread.
QCoro::Task<QStringList> prepareImages(QList<Item> items);
// The same work, blocking the calling thread.
QStringList prepareImagesNow(const QList<Item> &items);

// Which of m images are kept: all when m <= 4, else round(i x (m - 1) / 3) for i = 0..3.
QList<int> keptIndices(int count);

// Up to `count` upright frames of the movie, fitted in 800 x 800, spread over its length.
QList<QImage> frames(const QString &moviePath, int count);

// Scaled to fit `maxSide` (never enlarged), flattened on black, JPEG at quality 0.72, Base64.
std::optional<QString> jpegBase64(const QImage &image, double maxSide);

}  // namespace proof::ProofChecker
