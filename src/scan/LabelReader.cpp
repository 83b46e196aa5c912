#include "scan/LabelReader.h"

#include "platform/NumberReader.h"

#include <QMutex>
#include <algorithm>
#include <cmath>
#include <memory>

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/regex.h>
#include <unicode/unistr.h>

namespace scan::LabelReader {

QStringList groupIntoRows(const QList<platform::vision::TextPiece> &pieces) {
    if (pieces.isEmpty())
        return {};
    QList<double> heights;
    for (const auto &p : pieces)
        heights.append(p.box.height());
    std::sort(heights.begin(), heights.end());
    const double median = heights[heights.size() / 2];
    const double tolerance = std::max(0.6 * median, 0.004);

    auto centre = [](const platform::vision::TextPiece &p) { return p.box.y() + p.box.height() / 2; };
    QList<platform::vision::TextPiece> sorted = pieces;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](const auto &a, const auto &b) { return centre(a) > centre(b); });

    QList<QList<platform::vision::TextPiece>> rows;
    for (const auto &piece : sorted) {
        if (!rows.isEmpty() && std::fabs(centre(piece) - centre(rows.last().first())) < tolerance)
            rows.last().append(piece);
        else
            rows.append({piece});
    }
    QStringList out;
    for (auto &row : rows) {
        std::stable_sort(row.begin(), row.end(), [](const auto &a, const auto &b) { return a.box.x() < b.box.x(); });
        QStringList texts;
        for (const auto &p : row)
            texts.append(p.text);
        out.append(texts.join(QLatin1Char(' ')));
    }
    return out;
}

// Text is read at this size: a label's small print stays legible, and recognition on a larger
// photo only takes longer.
constexpr double photoSide = 2200;

QCoro::Task<QStringList> rows(Photo photo) {
    auto recognizer = platform::vision::text();
    QFuture<QStringList> reading = platform::vision::run([photo = std::move(photo), recognizer]() -> QStringList {
        const QImage bitmap = upright(photo, photoSide);
        if (bitmap.isNull())
            return {};
        const auto pieces = recognizer->recognize(bitmap);
        if (!pieces)
            return {};
        return groupIntoRows(*pieces);
    });
    const QStringList out = co_await reading;
    co_return out;
}

}  // namespace scan::LabelReader

namespace scan::LabelParser {
namespace {

icu::UnicodeString icuText(const QString &text) {
    return icu::UnicodeString(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
}

QString qtText(const icu::UnicodeString &text) {
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

// Canonically equivalent texts compare equal: both sides are composed before the search.
QString composed(const QString &text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2 *nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status))
        return text;
    const icu::UnicodeString out = nfc->normalize(icuText(text), status);
    return U_SUCCESS(status) ? qtText(out) : text;
}

qsizetype find(const QString &composedText, const QString &word) {
    return composedText.indexOf(composed(word));
}

bool containsAny(const QString &composedText, const QStringList &words) {
    return std::any_of(words.begin(), words.end(), [&](const QString &w) { return find(composedText, w) >= 0; });
}

const QString kcalAfter = QStringLiteral("(\\d+(?:[.,]\\d+)?)\\s*kcal");
const QString kcalBefore = QStringLiteral("kcal\\)?\\s*:?\\s*(\\d+(?:[.,]\\d+)?)");
const QString calorieRow = QStringLiteral("calori\\S*\\s*:?\\s*(\\d+(?:[.,]\\d+)?)");
const QString kilojoules = QStringLiteral("(\\d+(?:[.,]\\d+)?)\\s*kj");
const QString servingBefore = QStringLiteral(
    "(?:portie|portion|serving size|serving|per stuk|per piece)[^0-9\\n]{0,24}(\\d+(?:[.,]\\d+)?)\\s*(?:g|ml)");
const QString servingAfter = QStringLiteral("(\\d+(?:[.,]\\d+)?)\\s*(?:g|ml)\\s*\\)?\\s*(?:portie|portion|serving)");
const QString gramValue = QStringLiteral("<?\\s*(\\d+(?:[.,]\\d+)?)\\s*(?:g|gr|gram)(?![a-z])");

std::optional<double> groupNumber(const QString &captured) {
    QString text = captured;
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    return platform::readNumber(text);
}

}  // namespace

QString lowered(const QString &text) {
    icu::UnicodeString s = icuText(text);
    s.toLower(icu::Locale::getRoot());
    return qtText(s);
}

const QStringList &proteinWords() {
    static const QStringList w{QStringLiteral("protein"), QStringLiteral("eiwit"), QStringLiteral("eiweiß"),
                               QStringLiteral("eiweiss"), QStringLiteral("protéine"), QStringLiteral("proteïne"),
                               QStringLiteral("proteína")};
    return w;
}
const QStringList &carbWords() {
    static const QStringList w{QStringLiteral("carbohydrate"), QStringLiteral("koolhydra"),
                               QStringLiteral("kohlenhydrat"), QStringLiteral("glucide"),
                               QStringLiteral("carboidrat"), QStringLiteral("hidratos"), QStringLiteral("carbs")};
    return w;
}
const QStringList &fatWords() {
    static const QStringList w{QStringLiteral("fat"), QStringLiteral("vet"), QStringLiteral("fett"),
                               QStringLiteral("lipide"), QStringLiteral("matières grasses"),
                               QStringLiteral("grassi"), QStringLiteral("grasas")};
    return w;
}
const QStringList &skipWords() {
    static const QStringList w{QStringLiteral("waarvan"), QStringLiteral("of which"), QStringLiteral("davon"),
                               QStringLiteral("dont"), QStringLiteral("satur"), QStringLiteral("verzadig"),
                               QStringLiteral("gesättig"), QStringLiteral("trans"), QStringLiteral("calorie")};
    return w;
}

std::optional<double> first(const QString &text, const QString &pattern) {
    UErrorCode status = U_ZERO_ERROR;
    icu::RegexMatcher matcher(icuText(pattern), 0, status);
    if (U_FAILURE(status))
        return std::nullopt;
    const icu::UnicodeString input = icuText(text);
    matcher.reset(input);
    if (!matcher.find(status) || U_FAILURE(status) || matcher.groupCount() < 1)
        return std::nullopt;
    const icu::UnicodeString group = matcher.group(1, status);
    if (U_FAILURE(status) || matcher.start(1, status) < 0)
        return std::nullopt;
    return groupNumber(qtText(group));
}

std::optional<double> grams(const QStringList &keywords, const QStringList &rows, const QStringList &skip) {
    for (const QString &row : rows) {
        const QString text = composed(row);
        qsizetype at = -1;
        QString keyword;
        for (const QString &k : keywords) {
            at = find(text, k);
            if (at >= 0) {
                keyword = composed(k);
                break;
            }
        }
        if (at < 0 || containsAny(text, skip))
            continue;
        if (const auto v = first(text.mid(at + keyword.size()), gramValue))
            return v;
    }
    return std::nullopt;
}

NutritionFacts parse(const QStringList &rows) {
    QStringList low;
    for (const QString &row : rows)
        low.append(lowered(row));
    const QString text = low.join(QLatin1Char('\n'));
    const QString composedText = composed(text);

    NutritionFacts f;
    f.kcal = first(text, kcalAfter);
    if (!f.kcal)
        f.kcal = first(text, kcalBefore);
    if (!f.kcal) {
        for (const QString &row : low) {
            const QString c = composed(row);
            if (!containsAny(c, {QStringLiteral("calories"), QStringLiteral("calorieën")}) ||
                find(c, QStringLiteral("from fat")) >= 0)
                continue;
            if ((f.kcal = first(row, calorieRow)))
                break;
        }
    }
    if (!f.kcal) {
        if (const auto kj = first(text, kilojoules))
            f.kcal = kcalFromKilojoules(*kj);
    }
    f.protein = grams(proteinWords(), low, {});
    f.carbs = grams(carbWords(), low, skipWords());
    f.fat = grams(fatWords(), low, skipWords());

    const bool hundred = containsAny(composedText, {QStringLiteral("100 g"), QStringLiteral("100g"),
                                                    QStringLiteral("100 ml"), QStringLiteral("100ml")});
    auto serving = first(text, servingBefore);
    if (!serving)
        serving = first(text, servingAfter);
    if (serving && *serving > 0)
        f.servingGrams = serving;
    f.per100 = hundred || !f.servingGrams;
    return f;
}

}  // namespace scan::LabelParser
