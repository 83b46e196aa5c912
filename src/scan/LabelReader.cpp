#include "scan/LabelReader.h"

#include "scan/LabelConfirm.h"

#include <QMutex>
#include <algorithm>
#include <cmath>
#include <memory>

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/regex.h>
#include <unicode/unistr.h>

namespace scan::LabelReader {

namespace {

// Fullwidth (U+FF10-FF19), Arabic-Indic (U+0660-0669) and Devanagari (U+0966-096F) digits
// stand for doubtful ones: no label read here prints them.
constexpr char16_t kOtherDigitZero = 0xFF10;
constexpr char16_t kHowManyZero = 0x0660;
constexpr char16_t kBothZero = 0x0966;

// The zero of each form, by its doubt flags.
char16_t zeroOf(unsigned doubt) {
    using platform::vision::TextGlyph;
    switch (doubt & (TextGlyph::WhichGlyph | TextGlyph::HowMany)) {
    case TextGlyph::WhichGlyph:
        return kOtherDigitZero;
    case TextGlyph::HowMany:
        return kHowManyZero;
    default:
        return kBothZero;
    }
}

// The piece's text with its doubtful digits marked. When its glyphs do not make up its text the
// recogniser told nothing of them: any digit of it may be another, or more or fewer.
QString marked(const platform::vision::TextPiece &piece) {
    using platform::vision::TextGlyph;
    QString joined, out;
    for (const auto &g : piece.glyphs) {
        joined += g.text;
        out += g.text.size() == 1 ? QString(doubtful(g.text[0], g.doubt)) : g.text;
    }
    if (joined == piece.text)
        return out;
    out.clear();
    for (const QChar c : piece.text)
        out += doubtful(c, TextGlyph::WhichGlyph | TextGlyph::HowMany);
    return out;
}

}  // namespace

QChar doubtful(QChar digit, unsigned doubt) {
    using platform::vision::TextGlyph;
    if (digit < QLatin1Char('0') || digit > QLatin1Char('9') || doubt == TextGlyph::Sure)
        return digit;
    return QChar(zeroOf(doubt) + (digit.unicode() - u'0'));
}

QChar plain(QChar c) {
    for (const char16_t zero : {kOtherDigitZero, kHowManyZero, kBothZero})
        if (c.unicode() >= zero && c.unicode() <= zero + 9)
            return QChar(u'0' + (c.unicode() - zero));
    return c;
}

unsigned doubtOf(QChar c) {
    using platform::vision::TextGlyph;
    for (const unsigned doubt : {unsigned(TextGlyph::WhichGlyph), unsigned(TextGlyph::HowMany),
                                 unsigned(TextGlyph::WhichGlyph | TextGlyph::HowMany)})
        if (c.unicode() >= zeroOf(doubt) && c.unicode() <= zeroOf(doubt) + 9)
            return doubt;
    return TextGlyph::Sure;
}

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
            texts.append(marked(p));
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

// A number never starts inside another one or right after a letter that the recogniser
// may have made of a digit ("1o46 kJ" is no 46 kJ).
#define NUMBER "(?<![\\d.,|!oli])(\\d+(?:[.,]\\d+)?)"
const QString kcalAfter = QStringLiteral(NUMBER "\\s*kcal");
// "kJ/kcal 1046/250" is a pair, read by kcalPair; its first number is no kcal.
const QString kcalBefore = QStringLiteral("(?<!kj\\s{0,2}/\\s{0,2})kcal\\)?\\s*:?\\s*(\\d+(?:[.,]\\d+)?)");
const QString calorieRow = QStringLiteral("calori\\S*\\s*:?\\s*(\\d+(?:[.,]\\d+)?)");
const QString kilojoules = QStringLiteral(NUMBER "\\s*kj");
// Energy pairs of both columns: "kJ/kcal 1046/250 262/63".
const QString pairColumns = QStringLiteral(
    "(?:kj\\s{0,2}/\\s{0,2}kcal|kcal\\s{0,2}/\\s{0,2}kj)\\)?\\s*:?\\s*(\\d+)\\s{0,2}/\\s{0,2}(\\d+)\\s+(\\d+)\\s{0,2}/"
    "\\s{0,2}(\\d+)(?![\\d.,oli|!])");
// Energy printed as a pair: units and figures in the same order, the kcal taken from its place.
const QString kjKcalPair = QStringLiteral(
    "kj\\s{0,2}/\\s{0,2}kcal\\)?\\s*:?\\s*(\\d+(?:[.,]\\d+)?)\\s{0,2}/\\s{0,2}(\\d+(?:[.,]\\d+)?)(?![\\d.,oli|!])");
const QString kcalKjPair = QStringLiteral(
    "kcal\\s{0,2}/\\s{0,2}kj\\)?\\s*:?\\s*(\\d+(?:[.,]\\d+)?)\\s{0,2}/\\s{0,2}(\\d+(?:[.,]\\d+)?)(?![\\d.,oli|!])");
const QString servingBefore = QStringLiteral(
    "(?:portie|portion|porción|porcion|serving size|serving|per stuk|per piece)[^0-9\\n]{0,24}(\\d+(?:[.,]\\d+)?)\\s*(?:g|ml)");
const QString servingAfter = QStringLiteral("(\\d+(?:[.,]\\d+)?)\\s*(?:g|ml)\\s*\\)?\\s*(?:portie|portion|porción|porcion|serving)");
const QString gramValue = QStringLiteral("<?\\s*(\\d+(?:[.,]\\d+)?)\\s*(?:g|gr|gram)(?![a-z])");
const QString anyNumber = QStringLiteral(NUMBER);
const QString separatedGrams = QStringLiteral("\\d[.,]\\d+\\s*(?:g|gr|gram)(?![a-z])");
// A figure the recogniser garbled into letters: "llg" for "11 g", "O,5 g", "l,2g".
const QString garbledGrams = QStringLiteral("(?:^|\\s)(<?[0-9oli|!]*[oli|!][0-9oli|!]*(?:[.,][0-9oli|!]+)?\\s?g)(?![a-z])");
#undef NUMBER

// Words of a table's other lines: when one stands between a nutrient's name and its figure,
// two printed lines were read as one and the figure belongs to the other line.
const QStringList &otherLineWords() {
    static const QStringList w{QStringLiteral("sugar"), QStringLiteral("suiker"), QStringLiteral("zucker"),
                               QStringLiteral("sucre"), QStringLiteral("zuccher"), QStringLiteral("azúcar"),
                               QStringLiteral("salt"), QStringLiteral("zout"), QStringLiteral("salz"),
                               QStringLiteral("sel "), QStringLiteral("sale "), QStringLiteral("fibre"),
                               QStringLiteral("fiber"), QStringLiteral("vezel"), QStringLiteral("ballast"),
                               QStringLiteral("fibra"), QStringLiteral("energ"), QStringLiteral("brennwert"),
                               QStringLiteral("kcal"), QStringLiteral("kj")};
    return w;
}

// Polyols, as tables name them.
const QStringList &polyolWords() {
    static const QStringList w{QStringLiteral("polyol"), QStringLiteral("polyalcohol"),
                               QStringLiteral("polialcol"), QStringLiteral("mehrwertige alkohole")};
    return w;
}

struct Found {
    double value = 0;
    qsizetype start = -1;  // of capture group 1
    QString text;          // of capture group 1, as written (with plain digits)
    std::optional<double> second;  // capture group 2, when the pattern has one
    qsizetype matchStart = -1, matchEnd = -1;  // of the whole match
    QString raw;           // of capture group 1, with its doubtful digits marked
    QString secondRaw;
};

std::optional<Found> match(const QString &text, const QString &pattern) {
    UErrorCode status = U_ZERO_ERROR;
    icu::RegexMatcher matcher(icuText(pattern), 0, status);
    if (U_FAILURE(status))
        return std::nullopt;
    const icu::UnicodeString input = icuText(text);
    matcher.reset(input);
    if (!matcher.find(status) || U_FAILURE(status) || matcher.groupCount() < 1)
        return std::nullopt;
    const icu::UnicodeString group = matcher.group(1, status);
    const int32_t start = matcher.start(1, status);
    if (U_FAILURE(status) || start < 0)
        return std::nullopt;
    const auto value = groupNumber(qtText(group));
    if (!value)
        return std::nullopt;
    Found found{*value,       start, plainText(qtText(group)), std::nullopt, matcher.start(status), matcher.end(status),
                qtText(group), {}};
    if (matcher.groupCount() >= 2) {
        const icu::UnicodeString two = matcher.group(2, status);
        if (U_SUCCESS(status)) {
            found.second = groupNumber(qtText(two));
            found.secondRaw = qtText(two);
        }
    }
    return found;
}

// The numbers of every capture group of every match, match by match; with `sureOnly`, only
// matches without a doubtful digit.
QList<QList<double>> allMatches(const QString &text, const QString &pattern, bool sureOnly = false) {
    QList<QList<double>> out;
    UErrorCode status = U_ZERO_ERROR;
    icu::RegexMatcher matcher(icuText(pattern), 0, status);
    if (U_FAILURE(status))
        return out;
    const icu::UnicodeString input = icuText(text);
    matcher.reset(input);
    while (matcher.find(status) && U_SUCCESS(status)) {
        QList<double> numbers;
        for (int g = 1; g <= matcher.groupCount(); ++g) {
            const QString figure = qtText(matcher.group(g, status));
            const auto v = groupNumber(figure);
            if (U_FAILURE(status) || !v || (sureOnly && hasDoubt(figure)))
                break;
            numbers << *v;
        }
        if (numbers.size() == matcher.groupCount())
            out << numbers;
    }
    return out;
}

bool holds(const QString &text, const QString &pattern) {
    UErrorCode status = U_ZERO_ERROR;
    icu::RegexMatcher matcher(icuText(pattern), 0, status);
    if (U_FAILURE(status))
        return false;
    const icu::UnicodeString input = icuText(text);
    matcher.reset(input);
    return matcher.find(status) && U_SUCCESS(status);
}

Amount amountOf(const Found &number, bool below) {
    return LabelParser::amountOf(number.text, number.value, below);
}

// The text's first gram figure ("<" included), when it is the text's first number.
std::optional<Found> gramsAt(const QString &text, const Found &number) {
    const auto value = match(text, gramValue);
    if (!value || value->start != number.start)
        return std::nullopt;
    return value;
}

bool isBelow(const QString &text, const Found &grams) {
    return text.mid(grams.matchStart, grams.start - grams.matchStart).contains(QLatin1Char('<'));
}

// The value of a nutrient in the text after its name: the first number there, when it is
// written as grams. A garbled figure, a number without its unit or a word of another line
// before it gives nothing, never the number after it (most often the portion column's).
std::optional<Grams> gramsIn(const QString &tail, const QStringList &keywords) {
    const auto number = match(tail, anyNumber);
    // "06" is no way to write a number: a comma was lost.
    if (!number || (number->text.size() > 1 && number->text[0] == QLatin1Char('0') && number->text[1].isDigit()))
        return std::nullopt;
    const QString before = tail.left(number->start);
    if (holds(before, garbledGrams))
        return std::nullopt;
    for (const QString &w : otherLineWords() + skipWords() + proteinWords() + carbWords() + fatWords()) {
        if (keywords.contains(w))
            continue;
        if (find(before, w) >= 0)
            return std::nullopt;
    }
    const auto value = gramsAt(tail, *number);
    if (!value)
        return std::nullopt;
    const bool whole = !number->text.contains(QLatin1Char('.')) && !number->text.contains(QLatin1Char(','));
    Grams g{amountOf(*value, isBelow(tail, *value)), value->value, whole && number->text.size() >= 2, std::nullopt};
    g.raw = value->raw;
    g.below = isBelow(tail, *value);
    // The next figure on the line, when it is grams too, is the portion column's.
    const QString rest = tail.mid(value->matchEnd);
    if (const auto next = match(rest, anyNumber))
        if (const auto portion = gramsAt(rest, *next)) {
            g.portion = amountOf(*portion, isBelow(rest, *portion));
            g.portionDoubtful = hasDoubt(portion->raw);
        }
    return g;
}

std::optional<Grams> gramsFound(const QStringList &keywords, const QStringList &rows, const QStringList &skip) {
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
        if (const auto v = gramsIn(text.mid(at + keyword.size()), keywords))
            return v;
    }
    return std::nullopt;
}

// The three figures' energy with each figure at the lowest, the read and the highest value
// its print stands for ("7,5" for 7.45 to 7.55).
struct MacroEnergy {
    double least = 0, read = 0, most = 0;
};

MacroEnergy macroEnergy(const std::optional<Grams> &protein, const std::optional<Grams> &carbs,
                        const std::optional<Grams> &fat) {
    MacroEnergy e;
    for (const auto &[g, factor] : {std::pair{&protein, kcalPerGramProtein}, std::pair{&carbs, kcalPerGramCarbs},
                                    std::pair{&fat, kcalPerGramFat}})
        if (*g) {
            e.least += factor * (*g)->amount.low;
            e.read += factor * (*g)->value;
            e.most += factor * (*g)->amount.high;
        }
    return e;
}

// A table per 100 g follows the EU rule, where fibre, alcohol and the like only add to the
// energy: the three never give more than the printed kcal but for its rounding to a whole
// number for print (half a kcal) and for energy worked out in kJ, where fat counts 37 kJ a
// gram, 8.84 kcal, up to 2 % less than the 9 counted here (3 % leaves room to spare).
constexpr double printedKcalRounding = 0.5;
constexpr double kilojouleFatRoom = 1.03;
// Any other table, and one that lists polyols (2.4 kcal a gram where they count among the
// carbohydrates at 4), is held to a looser bound: 15 % for energy counted a little
// differently (a US label counts its fibre among the carbohydrates) and 10 kcal for small
// figures rounded for print (a US label rounds its calories to 5 or 10).
constexpr double looseRoom = 1.15;
constexpr double looseRoomKcal = 10;

// Whether protein, carbohydrates and fat give no more than `kcal`, within the room above: when
// they give more, a figure (or the energy) was misread.
bool withinEnergy(double kcal, const MacroEnergy &e, bool europeanRule) {
    if (europeanRule)
        return e.least <= (kcal + printedKcalRounding) * kilojouleFatRoom;
    return e.read <= kcal * looseRoom + looseRoomKcal;
}

// Protein, carbohydrates and fat give at most their own energy (withinEnergy): when they come
// to more than the label's kcal, a figure was misread. Figures that may have lost their comma
// go first (the one that alone explains it, else all of them); when the rest still does not
// fit, nothing of the four is taken.
//
// True when the figures showed that a separator was lost: one of them alone explains it.
bool checkEnergy(NutritionFacts &f, std::optional<Grams> &protein, std::optional<Grams> &carbs,
                 std::optional<Grams> &fat, bool europeanRule) {
    if (!f.kcal)
        return false;
    const double kcal = *f.kcal;
    auto fits = [&] { return withinEnergy(kcal, macroEnergy(protein, carbs, fat), europeanRule); };
    if (fits())
        return false;
    QList<std::optional<Grams> *> lostComma;
    for (std::optional<Grams> *g : {&protein, &carbs, &fat})
        if (*g && (*g)->maybeLostComma)
            lostComma << g;
    QList<std::optional<Grams> *> explains;
    for (std::optional<Grams> *g : lostComma) {
        const std::optional<Grams> kept = *g;
        g->reset();
        if (fits())
            explains << g;
        *g = kept;
    }
    if (explains.size() == 1) {
        explains.first()->reset();
        return true;
    }
    for (std::optional<Grams> *g : lostComma)
        g->reset();
    if (fits())
        return false;
    f.kcal.reset();
    protein.reset();
    carbs.reset();
    fat.reset();
    return false;
}

// The share, from the energy figures of both columns (whole numbers, each rounded for print),
// else from the serving size when the table gives it beside a 100 g column. The energy comes
// first: a serving read as 100 g is most often the heading "100 g portion" of the columns.
std::optional<Share> portionShare(const QStringList &rows, bool hundred, std::optional<double> serving) {
    std::optional<Share> share;
    auto take = [&](double per100, double portion) {
        if (per100 <= 1)
            return;
        const Share s{std::max(0.0, portion - 0.5) / (per100 + 0.5), (portion + 0.5) / (per100 - 0.5)};
        share = share ? Share{std::max(share->low, s.low), std::min(share->high, s.high)} : s;
    };
    for (const QString &row : rows) {
        for (const QString &unit : {kilojoules, kcalAfter}) {
            const auto figures = allMatches(row, unit, true);
            if (figures.size() >= 2)
                take(figures[0][0], figures[1][0]);
        }
        for (const auto &pair : allMatches(row, pairColumns, true)) {
            take(pair[0], pair[2]);
            take(pair[1], pair[3]);
        }
    }
    // Figures that disagree: one of them was misread, and none tells the share.
    if (share && share->low > share->high)
        return std::nullopt;
    if (!share && hundred && serving && *serving != 100)
        return Share{*serving / 100, *serving / 100};
    return share;
}

// A nutrient's figures in the two columns agree when some true values within their rounding
// stand in the portion's share.
bool columnsAgree(const Grams &g, const Share &share) {
    if (!g.portion)
        return true;
    return g.portion->high >= g.amount.low * share.low - 1e-9 && g.portion->low <= g.amount.high * share.high + 1e-9;
}

bool agree(double kcal, double kj) {
    const double expected = kcalFromKilojoules(kj);
    return std::fabs(kcal - expected) <= 0.05 * expected + 3;
}

std::optional<EnergyFigure> energyFigure(const std::optional<Found> &found) {
    return found ? std::optional(EnergyFigure{found->value, found->raw}) : std::nullopt;
}

// `fromPair`: the kcal figure came from a kJ and kcal pair that agrees, whose kJ figure is
// `pairKj`.
std::optional<EnergyFigure> kcalOf(const QString &text, const QStringList &rows, bool &fromPair,
                                   std::optional<EnergyFigure> &pairKj) {
    fromPair = true;
    if (const auto pair = match(text, kjKcalPair)) {
        if (!pair->second || !agree(*pair->second, pair->value))
            return std::nullopt;
        pairKj = EnergyFigure{pair->value, pair->raw};
        return EnergyFigure{*pair->second, pair->secondRaw};
    }
    if (const auto pair = match(text, kcalKjPair)) {
        if (!pair->second || !agree(pair->value, *pair->second))
            return std::nullopt;
        pairKj = EnergyFigure{*pair->second, pair->secondRaw};
        return EnergyFigure{pair->value, pair->raw};
    }
    fromPair = false;
    if (const auto kcal = match(text, kcalAfter))
        return energyFigure(kcal);
    if (const auto kcal = match(text, kcalBefore))
        return energyFigure(kcal);
    for (const QString &row : rows) {
        const QString c = composed(row);
        if (!containsAny(c, {QStringLiteral("calories"), QStringLiteral("calorieën")}) ||
            find(c, QStringLiteral("from fat")) >= 0)
            continue;
        if (const auto kcal = match(row, calorieRow))
            return energyFigure(kcal);
    }
    return std::nullopt;
}

// A kcal figure that disagrees with the label's first kJ figure is another column's or
// misread, and neither is taken.
Energy energy(const QString &text, const QStringList &rows) {
    Energy e;
    const auto kj = energyFigure(match(text, kilojoules));
    bool fromPair = false;
    std::optional<EnergyFigure> pairKj;
    const auto kcal = kcalOf(text, rows, fromPair, pairKj);
    e.kj = pairKj ? pairKj : kj;
    e.bothUnits = kcal && (fromPair || kj);
    if (kcal && kj && !agree(kcal->value, kj->value))
        return e;
    if (kcal) {
        e.kcal = kcal->value;
        e.printed = kcal;
    } else if (kj) {
        e.kcal = kcalFromKilojoules(kj->value);
    }
    return e;
}

// A figure as it would read had the recogniser kept a decimal separator it dropped: "18"
// as 1.8 (by 10), "125" as 12.5 or 1.25 (by 10 or 100).
Grams shifted(const Grams &g, double by) {
    Grams s = g;
    s.value /= by;
    s.amount = {g.amount.value / by, g.amount.low / by, g.amount.high / by};
    return s;
}

// The table's own sign that the recogniser drops separators: a figure that cannot be as
// printed. A gram figure written with a leading zero ("06 g"), in any column of a nutrient's
// line; per 100 g, a nutrient's first figure above 100 g.
bool impossibleFigureIn(const QStringList &rows, bool per100) {
    static const QString gramFigure = QStringLiteral("(?<![\\d.,])(\\d+)(?:[.,]\\d+)?\\s*(?:g|gr|gram)(?![a-z])");
    QStringList nutrientWords = proteinWords() + carbWords() + fatWords();
    for (const QString &w : otherLineWords() + skipWords())
        if (!w.startsWith(QLatin1String("energ")) && w != QLatin1String("brennwert") && w != QLatin1String("kcal") &&
            w != QLatin1String("kj") && w != QLatin1String("calorie"))
            nutrientWords << w;
    for (const QString &row : rows) {
        const QString text = composed(row);
        if (!containsAny(text, nutrientWords))
            continue;
        UErrorCode status = U_ZERO_ERROR;
        icu::RegexMatcher matcher(icuText(gramFigure), 0, status);
        if (U_FAILURE(status))
            return false;
        const icu::UnicodeString input = icuText(text);
        matcher.reset(input);
        bool firstFigure = true;
        while (matcher.find(status) && U_SUCCESS(status)) {
            const QString whole = plainText(qtText(matcher.group(1, status)));
            const QString all = plainText(qtText(matcher.group(0, status)));
            if (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
                return true;
            const bool separated = all.contains(QLatin1Char('.')) || all.contains(QLatin1Char(','));
            if (per100 && firstFigure && !separated && whole.toDouble() > 100)
                return true;
            firstFigure = false;
        }
    }
    return false;
}

// Whether the printed energy and the three figures agree: they give no more than the energy
// (withinEnergy), and not so much less that a large part of it is unaccounted for: fibre,
// alcohol and the like add only a little, so at least 80 % of it, less 5 kcal for small
// figures rounded for print.
constexpr double leastAccountedShare = 0.8;
constexpr double leastAccountedRoomKcal = 5;

bool energyAgrees(double kcal, const std::optional<Grams> &protein, const std::optional<Grams> &carbs,
                  const std::optional<Grams> &fat, bool europeanRule) {
    const MacroEnergy e = macroEnergy(protein, carbs, fat);
    return withinEnergy(kcal, e, europeanRule) && e.most >= kcal * leastAccountedShare - leastAccountedRoomKcal;
}

// Once a table has shown that separators were dropped, a whole figure of two or more digits
// may be one that lost its own: it is kept only where something else on the label confirms
// it as printed. Its portion column confirms it when it agrees with the figure as printed
// and not with the figure shifted; the energy confirms the figures that agree with it when
// shifting any one of them would break that agreement. Energy printed in kJ and kcal that
// agree needs no more; energy printed once is confirmed by the figures in the same way.
void confirmWholeFigures(NutritionFacts &f, bool energyFromBothUnits, std::optional<Grams> &protein,
                         std::optional<Grams> &carbs, std::optional<Grams> &fat, const std::optional<Share> &share,
                         bool europeanRule) {
    const auto byColumn = [&share](const Grams &g) {
        if (!share || !g.portion || !columnsAgree(g, *share))
            return false;
        return !columnsAgree(shifted(g, 10), *share) && (g.value < 100 || !columnsAgree(shifted(g, 100), *share));
    };
    const bool kcalSuspect = f.kcal && !energyFromBothUnits && *f.kcal >= 10 && *f.kcal == std::floor(*f.kcal);
    // With a figure missing, the energy it would give is unknown and confirms none of the others:
    // "11 g" for a printed "1,1 g" protein fits a 63 kcal table as well as any fat left unread.
    const bool agree = f.kcal && protein && carbs && fat && energyAgrees(*f.kcal, protein, carbs, fat, europeanRule);
    const bool kcalConfirmed = !kcalSuspect || (agree && !energyAgrees(*f.kcal / 10, protein, carbs, fat, europeanRule));
    QList<std::optional<Grams> *> unconfirmed;
    for (std::optional<Grams> *g : {&protein, &carbs, &fat}) {
        if (!*g || !(*g)->maybeLostComma || byColumn(**g))
            continue;
        bool byEnergy = false;
        if (agree && kcalConfirmed) {
            const std::optional<Grams> kept = *g;
            *g = shifted(*kept, 10);
            byEnergy = !energyAgrees(*f.kcal, protein, carbs, fat, europeanRule);
            *g = kept;
        }
        if (!byEnergy)
            unconfirmed << g;
    }
    for (std::optional<Grams> *g : unconfirmed)
        g->reset();
    if (!kcalConfirmed)
        f.kcal.reset();
}

const QStringList &fibreWords() {
    static const QStringList w{QStringLiteral("fibre"), QStringLiteral("fiber"), QStringLiteral("vezel"),
                               QStringLiteral("ballaststoff"), QStringLiteral("fibra"), QStringLiteral("fibres")};
    return w;
}
const QStringList &sugarWords() {
    static const QStringList w{QStringLiteral("sugar"), QStringLiteral("suiker"), QStringLiteral("zucker"),
                               QStringLiteral("sucre"), QStringLiteral("zuccher"), QStringLiteral("azúcar")};
    return w;
}
const QStringList &saturateWords() {
    static const QStringList w{QStringLiteral("satur"), QStringLiteral("verzadig"), QStringLiteral("gesättig")};
    return w;
}
const QStringList &alcoholWords() {
    static const QStringList w{QStringLiteral("alcohol "), QStringLiteral("alkohol "), QStringLiteral("alcool")};
    return w;
}

std::optional<Grams> sureGrams(const QStringList &keywords, const QStringList &rows) {
    auto g = gramsFound(keywords, rows, {});
    return g && !g->doubtful() ? g : std::nullopt;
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
    const auto found = match(text, pattern);
    return found ? std::optional(found->value) : std::nullopt;
}

std::optional<double> grams(const QStringList &keywords, const QStringList &rows, const QStringList &skip) {
    const auto g = gramsFound(keywords, rows, skip);
    return g ? std::optional(g->value) : std::nullopt;
}

NutritionFacts parse(const QStringList &rows) {
    QStringList low;
    for (const QString &row : rows)
        low.append(lowered(row));
    const QString text = low.join(QLatin1Char('\n'));
    const QString composedText = composed(text);

    NutritionFacts f;
    // The columns' heading: a doubtful digit there is most likely what it reads.
    const bool hundred = containsAny(plainText(composedText), {QStringLiteral("100 g"), QStringLiteral("100g"),
                                                               QStringLiteral("100 ml"), QStringLiteral("100ml")});
    auto serving = match(text, servingBefore);
    if (!serving)
        serving = match(text, servingAfter);
    if (serving && serving->value > 0 && hasDoubt(serving->raw)) {
        // A serving size in doubt stands where both energy columns confirm it.
        const auto byEnergy = portionShare(low, false, std::nullopt);
        const auto within = [&byEnergy](const Amount &a) {
            return a.high / 100 >= byEnergy->low - 1e-9 && a.low / 100 <= byEnergy->high + 1e-9;
        };
        if (!byEnergy || !confirmed(amountOf(*serving, false), otherReadings(serving->raw, false, false),
                                    [](const Amount &) { return false; }, {within}))
            serving.reset();
    }
    if (serving && serving->value > 0)
        f.servingGrams = serving->value;
    f.per100 = hundred || !f.servingGrams;

    const Energy read = energy(text, low);
    const bool energyFromBothUnits = read.bothUnits;
    f.kcal = read.kcal;
    auto protein = gramsFound(proteinWords(), low, {});
    auto carbs = gramsFound(carbWords(), low, skipWords());
    auto fat = gramsFound(fatWords(), low, skipWords());
    // A figure that cannot be as printed shows that the recogniser drops separators.
    bool lostSeparator = impossibleFigureIn(low, f.per100);
    if (f.per100) {
        // Nothing holds more than 900 kcal or 100 g of anything in 100 g: such a figure is
        // another column's, a kJ value or a figure that lost its decimal comma.
        if (f.kcal && *f.kcal > kMaxKcalPer100) {
            f.kcal.reset();
            lostSeparator = true;
        }
        for (std::optional<Grams> *g : {&protein, &carbs, &fat})
            if (*g && (*g)->value > 100)
                g->reset();
    }
    const auto share = portionShare(low, hundred, f.servingGrams);
    const bool europeanRule = hundred && !containsAny(composedText, polyolWords());
    // The energy confirms figures per 100 g (its heading read or not) counted the EU's way, not
    // a US label's calories.
    const bool energyConfirms = f.per100 && !containsAny(composedText, polyolWords()) &&
                                !containsAny(composedText, {QStringLiteral("calorie")});
    TableFacts table{read, energyConfirms, f.per100, share, containsAny(composedText, fibreWords()),
                     gramsFound(fibreWords(), low, {}), sureGrams(sugarWords(), low), sureGrams(saturateWords(), low),
                     containsAny(composedText, polyolWords()) || containsAny(composedText, alcoholWords())};
    // Two columns: rows other than the heading and the energy give two figures.
    int rowsOfTwo = 0;
    for (const QString &row : low) {
        table.separators = table.separators || holds(plainText(row), separatedGrams);
        if (!containsAny(plainText(row), {QStringLiteral("100"), QStringLiteral("kj"), QStringLiteral("kcal")}))
            rowsOfTwo += allMatches(row, anyNumber).size() >= 2 ? 1 : 0;
    }
    table.twoColumns = rowsOfTwo >= 2;
    confirmDoubtful(f, table, protein, carbs, fat);
    // A figure that its own portion column contradicts was misread, in one column or the other;
    // when the figure with a separator would agree, a separator was lost.
    if (share)
        for (std::optional<Grams> *g : {&protein, &carbs, &fat})
            if (*g && !columnsAgree(**g, *share)) {
                lostSeparator = lostSeparator || ((*g)->maybeLostComma && columnsAgree(shifted(**g, 10), *share));
                g->reset();
            }
    if (checkEnergy(f, protein, carbs, fat, europeanRule))
        lostSeparator = true;
    if (lostSeparator)
        confirmWholeFigures(f, energyFromBothUnits, protein, carbs, fat, share, europeanRule);
    // Energy printed once has nothing but the three figures to check it by: when they are all
    // read and leave much of it unaccounted for, a digit of it was misread ("213" or "572" for
    // a printed 113 or 372), and it is not taken.
    if (f.kcal && !energyFromBothUnits && protein && carbs && fat &&
        !energyAgrees(*f.kcal, protein, carbs, fat, europeanRule))
        f.kcal.reset();
    f.protein = protein ? std::optional(protein->value) : std::nullopt;
    f.carbs = carbs ? std::optional(carbs->value) : std::nullopt;
    f.fat = fat ? std::optional(fat->value) : std::nullopt;
    return f;
}

}  // namespace scan::LabelParser
