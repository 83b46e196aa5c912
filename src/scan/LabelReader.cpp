#include "scan/LabelReader.h"

#include "scan/LabelConfirm.h"

#include <algorithm>

namespace scan::LabelReader {

// Text is read at this size: a label's small print stays legible, and recognition on a larger
// photo only takes longer.
constexpr double photoSide = 2200;
// A band read again reaches this many of its names' height above the highest and below the
// lowest; a band more than this part of the page is read as the whole page.
constexpr double kBandReach = 0.5;
constexpr double kWholePage = 0.5;

namespace {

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

using platform::vision::TextPiece;

// Whether a piece of text names a value's row: holds one of its words, or the first word of a
// name of several ("matières" of "matières grasses"), each piece being one word.
bool names(const TextPiece &piece, const QStringList &words) {
    const QString text = LabelParser::lowered(piece.text);
    return std::any_of(words.begin(), words.end(), [&text](const QString &w) {
        const QString first = w.section(QLatin1Char(' '), 0, 0);
        return text.contains(w) || (first.size() >= 5 && first != w && text.contains(first));
    });
}

double centreOf(const TextPiece &piece) {
    return piece.box.center().y();
}

// The band of the page that holds the rows of the values `facts` lacks: from the highest piece
// naming one of them to the lowest, and half their height more each way, so the figures of a
// row that lie a little off its name's line are in it and its neighbours' are not. Empty (the
// whole page) where a value's row is named nowhere, or the band would be half the page: read
// whole, a page costs hardly more then.
QRectF bandOf(const QList<TextPiece> &pieces, const NutritionFacts &facts) {
    const QList<std::pair<bool, const QStringList *>> values{{!facts.kcal, &LabelParser::energyWords()},
                                                             {!facts.protein, &LabelParser::proteinWords()},
                                                             {!facts.carbs, &LabelParser::carbWords()},
                                                             {!facts.fat, &LabelParser::fatWords()}};
    double low = 1, high = 0, height = 0;
    for (const auto &[lacking, words] : values) {
        if (!lacking)
            continue;
        bool named = false;
        for (const TextPiece &p : pieces)
            if (names(p, *words)) {
                named = true;
                low = std::min(low, p.box.top());
                high = std::max(high, p.box.bottom());
                height = std::max(height, p.box.height());
            }
        if (!named)
            return {};
    }
    if (high <= low)
        return {};
    const QRectF band(0, low - kBandReach * height, 1, high - low + 2 * kBandReach * height);
    return band.height() > kWholePage ? QRectF() : band;
}

// The first reading's pieces with those in `band` replaced by a reading of the band.
QList<TextPiece> replaced(const QList<TextPiece> &first, const QRectF &band, const QList<TextPiece> &again) {
    QList<TextPiece> out;
    for (const TextPiece &p : first)
        if (!(centreOf(p) >= band.top() && centreOf(p) < band.bottom()))
            out << p;
    out << again;
    return out;
}

Reading readingOf(const Photo &photo, const std::shared_ptr<platform::vision::TextRecognizer> &recognizer) {
    Reading out;
    const QImage bitmap = upright(photo, photoSide);
    if (bitmap.isNull())
        return out;
    const QList<TextPiece> first = recognizer->recognize(bitmap).value_or(QList<TextPiece>());
    out.rows.append(groupIntoRows(first));
    QList<NutritionFacts> readings{LabelParser::parse(out.rows.first())};
    out.facts = readings.first();
    if (!takesMore(out.facts))
        return out;
    // A further reading of the whole page costs about what the first did, most of it in rows
    // read right already. So the rows of the values lacking, where their names tell which they
    // are, are read the first other way alone, the rest left as first read; that reading counts
    // only where it completes the facts. A band read alone is cut off from the rest of the
    // table, and reads some rows worse than the whole page does: where it leaves a value out
    // still, it is dropped, and the page read whole as before.
    if (const QRectF band = bandOf(first, out.facts); !band.isEmpty()) {
        if (const auto pieces = recognizer->recognizeAgain(bitmap, 1, band)) {
            const QStringList rows = groupIntoRows(replaced(first, band, *pieces));
            const NutritionFacts facts = agreed({readings.first(), LabelParser::parse(rows)});
            if (complete(facts)) {
                out.rows.append(rows);
                out.facts = facts;
                return out;
            }
        }
    }
    for (int again = 1; !complete(out.facts); ++again) {
        const auto pieces = recognizer->recognizeAgain(bitmap, again, QRectF());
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
        return bitmap.isNull() ? QStringList() : groupIntoRows(recognizer->recognize(bitmap).value_or(QList<TextPiece>()));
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
