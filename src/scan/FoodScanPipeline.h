#pragma once
// One photo in, one result out: the sources of a scan tried in a fixed order until one gives
// something usable. The sources come in as a set of functions, so tests can script them and
// the app hands in the real ones.
#include "platform/net/BackendJob.h"
#include "scan/Photo.h"
#include "scan/ScanTypes.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QUuid>
#include <functional>
#include <variant>

namespace scan {

class FoodScanModel;

// A source that can fail hands back its value or this: the error's own text for the user, or
// empty when the error had none (the caller then shows its fixed text).
struct SourceFailure {
    QString description;
    // The source's server was out of reach: the same photo can be tried again.
    bool unreached = false;
};
template <typename T>
using Attempt = std::variant<T, SourceFailure>;

struct ScanSources {
    // Read once per scan.
    std::function<std::optional<QString>()> savedKey;
    std::function<QCoro::Task<std::optional<QString>>(Photo)> findBarcode;
    std::function<QCoro::Task<ProductLookup>(QString code)> lookUpProduct;
    // The label's table read and parsed, both off the window's thread.
    std::function<QCoro::Task<NutritionFacts>(Photo)> readLabel;
    std::function<QCoro::Task<Attempt<NutritionFacts>>(QString key, Photo)> claudeLabel;
    std::function<QCoro::Task<Attempt<FoodEstimate>>(QString key, Photo, QString note)> claudeFood;
    std::function<QCoro::Task<Attempt<FoodEstimate>>(Photo, QString note,
                                                     std::function<void(platform::BackendJob::Stage)> progress)>
        server;
    std::function<QCoro::Task<std::optional<FoodEstimate>>(Photo)> guess;
    // Gets the label reader ready before a label is taken; may be empty.
    std::function<void()> prepareLabel;
    // Whether no label can be read on this computer (no usable text recogniser); may be empty.
    std::function<bool()> labelUnreadable;
};

namespace ScanTexts {
inline const QString labelFailed = QStringLiteral(
    "Couldn't find a barcode or read the nutrition table. Take a sharper photo, straight on, with good light.");
// No usable text recogniser: a better photo cannot help.
inline const QString labelUnreadable = QStringLiteral(
    "Couldn't find a barcode, and nutrition labels can't be read on this computer: its text recognition is "
    "missing or broken. Photograph the barcode, or use Custom.");
QString barcodeUnknownUnreadable(const QString &code);
inline const QString claudeFailed = QStringLiteral("Something went wrong. Try again.");
inline const QString claudeNotFood = QStringLiteral("That doesn't look like food. Try another photo.");
inline const QString serverNotFood = QStringLiteral(
    "That doesn't look like food. Try another photo, or tell the AI what it is in the box.");
inline const QString foodFailed = QStringLiteral(
    "Couldn't recognise this food. Try a clearer photo from above, scan the packaging, or use Custom.");
inline const QString readingTable = QStringLiteral("Reading the nutrition table…");
QString lookingUp(const QString &code);
// Nothing read, although the photo's barcode was: the lookup answered without values (the
// photo's table is then to blame). Otherwise the lookup is: it found no connection, met a
// server it could not trust, got no answer in time, or no usable one.
QString barcodeUnknown(const QString &code);
QString barcodeOffline(const QString &code);
QString barcodeUntrusted(const QString &code);
QString barcodeTimedOut(const QString &code);
QString barcodeLookupFailed(const QString &code);
// How far the backend has got with a plate.
QString stage(const platform::BackendJob::Stage &stage);
}  // namespace ScanTexts

// Runs one scan for the sheet. It reaches the sheet only through the guard and only while the
// sheet's scan token still equals `token`: a stale scan writes nothing, plays no haptic and
// starts no further source (its started work runs on and is dropped). Never fails.
QCoro::Task<> analyze(QPointer<FoodScanModel> sheet, Photo photo, ScanMode mode, QUuid token,
                      QString hint, ScanSources sources);

}  // namespace scan
