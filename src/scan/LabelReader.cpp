#include "scan/LabelReader.h"

#include "scan/LabelConfirm.h"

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

bool anyValue(const NutritionFacts &f) {
    return f.kcal || f.protein || f.carbs || f.fat;
}

// Whether other readings may add to a first reading's facts: it read some value, on a basis
// that is known (per 100 g, or a portion of a known size).
bool takesMore(const NutritionFacts &first) {
    return anyValue(first) && (first.per100 || first.servingGrams);
}

// A value as printed, within its rounding for print; at most 0.5 may have been printed
// "<0,5".
LabelParser::Grams printedGrams(double value) {
    LabelParser::Grams g;
    g.value = value;
    g.amount = LabelParser::amountOf(QString::number(value), value, false);
    if (value <= 0.5)
        g.amount.low = 0;
    return g;
}

// Whether the four values account for the energy as a label's do (LabelParser::energyAgrees).
bool energyAgrees(const NutritionFacts &f) {
    if (!complete(f))
        return false;
    return LabelParser::energyAgrees(*f.kcal, printedGrams(*f.protein), printedGrams(*f.carbs), printedGrams(*f.fat),
                                     f.per100);
}

Reading readingOf(const Photo &photo, const std::shared_ptr<platform::vision::TextRecognizer> &recognizer) {
    Reading out;
    const QImage bitmap = upright(photo, photoSide);
    if (bitmap.isNull())
        return out;
    out.rows.append(rowsOf(recognizer->recognize(bitmap)));
    QList<NutritionFacts> readings{LabelParser::parse(out.rows.first())};
    out.facts = readings.first();
    if (!takesMore(out.facts))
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
    if (readings.isEmpty())
        return {};
    const NutritionFacts &first = readings.first();
    if (!takesMore(first))
        return first;
    constexpr std::optional<double> NutritionFacts::*kFields[] = {&NutritionFacts::kcal, &NutritionFacts::protein,
                                                                  &NutritionFacts::carbs, &NutritionFacts::fat,
                                                                  &NutritionFacts::servingGrams};
    NutritionFacts out = first;
    QList<std::optional<double> NutritionFacts::*> readTwoWays;
    for (qsizetype i = 1; i < readings.size(); ++i) {
        const NutritionFacts &again = readings[i];
        if (again.per100 != first.per100 || (!first.per100 && again.servingGrams != first.servingGrams))
            continue;
        const bool bears = std::any_of(std::begin(kFields), std::end(kFields), [&](auto field) {
            return (first.*field) && (again.*field) && *(first.*field) == *(again.*field) &&
                   field != &NutritionFacts::servingGrams;
        });
        if (!bears)
            continue;
        for (auto field : kFields) {
            const std::optional<double> &v = again.*field;
            if (!v || readTwoWays.contains(field))
                continue;
            if (!(out.*field)) {
                out.*field = v;
            } else if (*(out.*field) != *v) {
                out.*field = std::nullopt;
                readTwoWays.append(field);
            }
        }
    }
    // A later reading is held to its own checks, and a glyph it misread with confidence passes
    // them where its row has nothing to check it by (a "7,3" the first reading was in doubt of,
    // read "1,3" with the protein left out): what the others lend stands only where the four
    // values then account for the energy as a label's do.
    if (!energyAgrees(out))
        for (auto field : kFields)
            if (!(first.*field))
                out.*field = std::nullopt;
    return out;
}

}  // namespace scan::LabelReader
