#include "scan/LabelReader.h"

#include <algorithm>

namespace scan::LabelReader {

// Text is read at this size: a label's small print stays legible, and recognition on a larger
// photo only takes longer.
constexpr double photoSide = 2200;

namespace {

QStringList rowsOf(const std::optional<QList<platform::vision::TextPiece>> &pieces) {
    return pieces ? groupIntoRows(*pieces) : QStringList();
}

bool complete(const NutritionFacts &f) {
    return f.kcal && f.protein && f.carbs && f.fat;
}

bool anyFigure(const QStringList &rows) {
    return std::any_of(rows.begin(), rows.end(), [](const QString &row) {
        return std::any_of(row.begin(), row.end(), [](QChar c) { return c.isDigit(); });
    });
}

Reading readingOf(const Photo &photo, const std::shared_ptr<platform::vision::TextRecognizer> &recognizer) {
    Reading out;
    const QImage bitmap = upright(photo, photoSide);
    if (bitmap.isNull())
        return out;
    out.rows.append(rowsOf(recognizer->recognize(bitmap)));
    QList<NutritionFacts> readings{LabelParser::parse(out.rows.first())};
    out.facts = readings.first();
    if (!anyFigure(out.rows.first()))
        return out;
    for (int again = 1; !complete(out.facts); ++again) {
        const auto pieces = recognizer->recognizeAgain(bitmap, again);
        if (!pieces)
            break;
        out.rows.append(groupIntoRows(*pieces));
        readings.append(LabelParser::parse(out.rows.last()));
        out.facts = agreed(readings);
    }
    return out;
}

}  // namespace

QCoro::Task<QStringList> rows(Photo photo) {
    auto recognizer = platform::vision::text();
    QFuture<QStringList> reading = platform::vision::run([photo = std::move(photo), recognizer]() {
        const QImage bitmap = upright(photo, photoSide);
        return bitmap.isNull() ? QStringList() : rowsOf(recognizer->recognize(bitmap));
    });
    const QStringList out = co_await reading;
    co_return out;
}

QCoro::Task<Reading> read(Photo photo) {
    auto recognizer = platform::vision::text();
    QFuture<Reading> reading =
        platform::vision::run([photo = std::move(photo), recognizer]() { return readingOf(photo, recognizer); });
    Reading out = co_await reading;
    co_return out;
}

QCoro::Task<NutritionFacts> facts(Photo photo) {
    QCoro::Task<Reading> reading = read(std::move(photo));
    const Reading out = co_await reading;
    co_return out.facts;
}

NutritionFacts agreed(const QList<NutritionFacts> &readings) {
    const auto anyValue = [](const NutritionFacts &f) { return f.kcal || f.protein || f.carbs || f.fat; };
    const auto basis = std::find_if(readings.begin(), readings.end(), anyValue);
    if (basis == readings.end())
        return readings.value(0);
    const auto sameBasis = [&basis](const NutritionFacts &f) {
        return f.per100 == basis->per100 && (f.per100 || f.servingGrams == basis->servingGrams);
    };
    NutritionFacts out = *basis;
    for (auto field : {&NutritionFacts::kcal, &NutritionFacts::protein, &NutritionFacts::carbs, &NutritionFacts::fat,
                       &NutritionFacts::servingGrams}) {
        std::optional<double> value;
        bool differ = false;
        for (const NutritionFacts &f : readings)
            if (const std::optional<double> &v = f.*field; v && sameBasis(f)) {
                differ = differ || (value && *value != *v);
                value = v;
            }
        out.*field = differ ? std::nullopt : value;
    }
    return out;
}

}  // namespace scan::LabelReader
