#include "scan/LabelReader.h"

namespace scan::LabelReader {

// Text is read at this size: a label's small print stays legible, and recognition on a larger
// photo only takes longer.
constexpr double photoSide = 2200;

namespace {

QStringList rowsOf(const Photo &photo, const std::shared_ptr<platform::vision::TextRecognizer> &recognizer) {
    const QImage bitmap = upright(photo, photoSide);
    if (bitmap.isNull())
        return {};
    const auto pieces = recognizer->recognize(bitmap);
    if (!pieces)
        return {};
    return groupIntoRows(*pieces);
}

}  // namespace

QCoro::Task<QStringList> rows(Photo photo) {
    auto recognizer = platform::vision::text();
    QFuture<QStringList> reading =
        platform::vision::run([photo = std::move(photo), recognizer]() { return rowsOf(photo, recognizer); });
    const QStringList out = co_await reading;
    co_return out;
}

QCoro::Task<NutritionFacts> facts(Photo photo) {
    auto recognizer = platform::vision::text();
    QFuture<NutritionFacts> reading = platform::vision::run(
        [photo = std::move(photo), recognizer]() { return LabelParser::parse(rowsOf(photo, recognizer)); });
    const NutritionFacts out = co_await reading;
    co_return out;
}

}  // namespace scan::LabelReader
