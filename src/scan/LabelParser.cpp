#include "scan/LabelParser.h"

#include "scan/LabelConfirm.h"
#include "scan/LabelRows.h"

#include <QHash>
#include <QMutex>
#include <algorithm>
#include <cmath>
#include <memory>

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/regex.h>
#include <unicode/unistr.h>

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

// The text with each accented letter as its base letter, one character for one: the recogniser
// often gives a letter another accent than the printed one ("Matiéres" for "Matières").
QString folded(const QString &text) {
    QString out = text;
    for (QChar &c : out)
        if (c.unicode() >= 0xC0 && c.decompositionTag() == QChar::Canonical) {
            const QString parts = c.decomposition();
            if (!parts.isEmpty() && parts[0].unicode() < 0x80 && parts[0].isLetter())
                c = parts[0];
        }
    return out;
}

qsizetype find(const QString &composedText, const QString &word) {
    return folded(composedText).indexOf(folded(composed(word)));
}

bool containsAny(const QString &composedText, const QStringList &words) {
    return std::any_of(words.begin(), words.end(), [&](const QString &w) { return find(composedText, w) >= 0; });
}

// A space within a row: a figure belongs to the words of its own row, never to a unit or a
// name on the next.
#define SP "[^\\S\\n]"
// A number never starts inside another one or right after a letter that the recogniser
// may have made of a digit ("1o46 kJ" is no 46 kJ).
#define NUMBER "(?<![\\d.,|!oli])(\\d+(?:[.,]\\d+)?)"
const QString calorieRow = QStringLiteral("calori\\S*\\s*:?\\s*(\\d+(?:[.,]\\d+)?)");
// Energy units as words of their own; a figure printed before its unit ("1046 kJ"); a bare
// figure, which follows its unit ("kJ 1046 262"): no percentage, and no word after it, which
// is most often its own unit garbled ("kJ 310 Ke": 310 kcal), a gram or millilitre figure.
const QString energyUnit = QStringLiteral("(?<!\\p{L})(kj|kcal)(?!\\p{L})");
const QString figureThenUnit = QStringLiteral(NUMBER SP "*(kj|kcal)(?!\\p{L})");
const QString bareFigure = QStringLiteral(NUMBER "(?!\\d|[.,]\\d|" SP "*(?:%|\\p{L}))");
const QString slashedFigure = QStringLiteral("\\d" SP "*/|/" SP "*\\d");
// Energy printed as pairs: "kJ/kcal 1046/250 262/63", units and figures in the same order; the
// "kJ" of the pair may be misread ("kcal/k]"), the figures' agreement checks what it was.
#define KJ "k(?:j|\\]|\\||l|i|1|\\))"
const QString pairUnits = QStringLiteral("(?<!\\p{L})(" KJ "|kcal)\\)?" SP "{0,2}/" SP "{0,2}\\(?(" KJ "|kcal)(?![\\p{L}\\d])");
#undef KJ
const QString pairFigures =
    QStringLiteral(NUMBER SP "{0,2}/" SP "{0,2}(\\d+(?:[.,]\\d+)?)(?![\\d.,oli|!])");
const QString servingBefore = QStringLiteral(
    "(?:portie|portion|porzione|porción|porcion|ración|racion|serving size|serving|per stuk|per piece)[^\\d\\n]{0,24}"
    "(\\d+(?:[.,]\\d+)?)" SP "*(?:g|ml)");
const QString servingAfter = QStringLiteral("(\\d+(?:[.,]\\d+)?)" SP "*(?:g|ml)" SP "*\\)?" SP
                                            "*(?:portie|portion|porzione|porción|porcion|ración|racion|serving)");
// The size a portion's heading gives after its name: "per bar (40 g)"; its "g" is often read "q",
// and in some faces "a" ("por porción de 50 a").
const QString sizeAfterName = QStringLiteral("^[^\\d\\n]{0,24}?(\\d+(?:[.,]\\d+)?)" SP "*(?:g|q|a|ml)(?!\\p{L})");
// A size in brackets whose "g" was read as a digit, the one glyph after it: "(45 9)", or any
// digit the recogniser took for another glyph ("(45 ２)"). Nothing else stands between a
// portion's size and its closing bracket.
const QString sizeUnitAsDigit =
    QStringLiteral("^[^\\d\\n(]{0,24}\\(" SP "*(\\d+(?:[.,]\\d+)?)" SP "+[89\\x{FF10}-\\x{FF19}]" SP "*\\)");
// A figure soon after a portion's name: its size, printed, when it was not read as one.
const QString figureAfterName = QStringLiteral("^[^\\d\\n%]{0,24}\\d");
// A figure in brackets right after a portion's name, its unit misread or lost: "(45 9)", "(15٠ o)".
const QString sizeInBrackets = QStringLiteral("^[^\\d\\n(]{0,24}\\(" SP "*\\d+(?:[.,]\\d+)?" SP "*(?:\\p{L}|\\d)?" SP "*\\)");
// "100" on a heading row, its unit misread: "100 y", "1009", "1008", "100" and a doubtful glyph.
const QString hundredMisread = QStringLiteral("(?<![\\d.,])100(?:" SP "?[a-z]|9|8|[\\x{FF10}-\\x{FF19}\\x{0660}-\\x{0669}])?"
                                              "(?![\\p{L}\\p{Nd}])");
// A column heading's "per"; one ending its row (but for a rule read as "|"), its heading split
// onto the next; "100" ending a row, the 100 g heading split after its figure.
const QString perWord = QStringLiteral("(?<!\\p{L})(?:per|pro|je|par|pour|por)(?!\\p{L})");
const QString perAtEnd = QStringLiteral("(?<!\\p{L})(per|pro|je|par|pour|por)[^\\p{L}\\p{Nd}\\n]*$");
const QString hundredAtEnd = QStringLiteral("(?<![\\d.,])100" SP "*$");
// A "per" with nothing between it and the %RI's heading: the basis its heading printed was
// lost ("Per % RI*" for "Per 25 g % RI*").
const QString perBeforePercent = QStringLiteral("(?<!\\p{L})(?:per|pro|je|par|pour|por)[^\\p{L}\\p{Nd}\\n]*%");
// "Per" and a size whose unit was misread or lost ("Je 20 y", "Per 30"): a portion's heading.
// Group 2: the unit, when read as a glyph the recogniser makes of a "g".
const QString portionUnitMisread =
    QStringLiteral("(?<!\\p{L})(?:per|pro|je|par|pour|por)" SP "*(\\d+(?:[.,]\\d+)?)(?:" SP "*(?:([gqy9a])|\\p{L}))?"
                   "(?![\\p{L}\\p{Nd}.,])");
// A word that names a portion, where the column's heading does not say "per": "Portie (30 g)".
const QString portionWord =
    QStringLiteral("(?<!\\p{L})(?:portie|portion|porzione|porción|porcion|ración|racion|serving)");
// A column's heading per portion, in the six languages a label prints: "per" and a size
// ("je 60 g", "per 30 g") or a portion's name ("per portion", "per bar (40 g)", "pro Riegel",
// "par biscuit", "por porción", "per 2 biscuits"). Group 1: the size right after "per".
// Its "g" is often read "q", and the space after "per" lost ("pour60g").
const QString &portionHeading() {
    static const QString pattern = [] {
        // A portion's names, by language.
        const QString names = QStringList{
            // English
            QStringLiteral("portion|serving|bar|biscuit|cookie|piece|slice|pack|packet|bag|pot|cup|can|bottle|tablet|"
                           "sachet|stick|bun|roll|muffin|cracker|scoop|bowl|glass|egg|unit|pouch|tub|carton|square|"
                           "wafer|waffle|cake"),
            // Dutch
            QStringLiteral("portie|stuk|reep|reepje|koek|koekje|plak|plakje|zakje|beker|bekertje|blik|blikje|fles|"
                           "flesje|pak|pakje|glas|wafel|snee|sneetje|bolletje|kuipje"),
            // German
            QStringLiteral("riegel|stück|stk|keks|scheibe|packung|beutel|becher|dose|flasche|tafel|tüte|brötchen|"
                           "waffel|kugel|schale|tasse|stange"),
            // French
            QStringLiteral("barre|part|pièce|tranche|canette|bouteille|verre|gâteau|unité|paquet|tablette|gaufre|carré|"
                           "boule|barquette|galette"),
            // Italian
            QStringLiteral("porzione|biscotto|biscotti|barretta|pezzo|fetta|confezione|vasetto|bustina|lattina|"
                           "bottiglia|bicchiere|merendina|unità|tavoletta|cialda|pacchetto|monoporzione"),
            // Spanish
            QStringLiteral("porción|porcion|ración|racion|barrita|galleta|unidad|pieza|rebanada|envase|lata|botella|"
                           "vaso|sobre|tarrina|paquete|bolsa|tableta"),
        }.join(QLatin1Char('|'));
        return QStringLiteral("(?<!\\p{L})(?:per|pro|je|par|pour|por)(?:" SP "*(\\d+(?:[.,]\\d+)?)" SP "*(?:g|q|ml)"
                              "(?!\\p{L})|" SP "+(?:(?:\\d{1,2}|une?|una?|uno|een|eine?[mnr]?|one|an?)" SP "+)?(?:") +
               names + QStringLiteral(")\\p{L}{0,2}(?!\\p{L}))");
    }();
    return pattern;
}

// Its "g" is often read "q", and in some faces "a".
const QString gramValue = QStringLiteral("<?\\s*(\\d+(?:[.,]\\d+)?)\\s*(?:g|gr|gram|q|a)(?![a-z])");
const QString anyNumber = QStringLiteral(NUMBER);
// A figure of a column of amounts: a column of percentages (%RI) is none.
const QString amountFigure = QStringLiteral(NUMBER "(?!\\d|[.,]\\d|" SP "*%)");
// "1.046": energy with a point or comma for thousands, as de, fr, nl, it and es print it.
const QString thousands = QStringLiteral("^\\d{1,3}[.,]\\d{3}$");
const QString separatedGrams = QStringLiteral("\\d[.,]\\d+\\s*(?:g|gr|gram|q|a)(?![a-z])");
// A figure the recogniser garbled into letters: "llg" for "11 g", "O,5 g", "l,2g".
const QString garbledGrams = QStringLiteral("(?:^|\\s)(<?[0-9oli|!]*[oli|!][0-9oli|!]*(?:[.,][0-9oli|!]+)?\\s?g)(?![a-z])");
// A %RI figure right after a nutrient's figure ("16 %", "<1%"): group 1 its "<", 2 its digits.
const QString percentNext = QStringLiteral("^" SP "*(<?)" SP "*(\\d+)" SP "*%");
// A lone digit between a figure and its %RI: the figure's unit, misread ("1١٨ 8 24%").
const QString digitApart = QStringLiteral("^" SP "+(\\d)(?=" SP "+<?" SP "*\\d+" SP "*%)");
// A paragraph's figure whose "g" was read as a digit, the one glyph before its clause ends:
// "proteínas 1,2 9; sal". A figure has one separator, so the glyph after it is no digit of it.
const QString unitReadAsDigit =
    QStringLiteral("\\d[.,]\\d+(" SP "+[89\\x{FF18}\\x{FF19}])(?=" SP "*[;,.](?:" SP "|$))");
// A figure in kJ whose "J" was misread ("2662 k]", "209 k)"): a label that prints kJ all the same.
const QString kilojoulesMisread = QStringLiteral("\\d" SP "*k(?:j|\\]|\\)|\\||l|i|1)(?![\\p{L}\\d])");
#undef NUMBER
#undef SP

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

// A matcher of the pattern on `input` (which must outlive it), else none when the pattern does
// not compile. Each pattern is compiled once: every row of every label is matched against the
// same few dozen.
std::unique_ptr<icu::RegexMatcher> matcherOn(const QString &pattern, const icu::UnicodeString &input) {
    static QMutex mutex;
    static QHash<QString, std::shared_ptr<const icu::RegexPattern>> compiled;
    std::shared_ptr<const icu::RegexPattern> p;
    {
        QMutexLocker lock(&mutex);
        p = compiled.value(pattern);
        if (!p) {
            UErrorCode status = U_ZERO_ERROR;
            std::shared_ptr<const icu::RegexPattern> made(icu::RegexPattern::compile(icuText(pattern), 0, status));
            if (U_FAILURE(status) || !made)
                return nullptr;
            compiled.insert(pattern, made);
            p = made;
        }
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(p->matcher(input, status));
    return U_SUCCESS(status) ? std::move(matcher) : nullptr;
}

std::optional<Found> match(const QString &text, const QString &pattern) {
    const icu::UnicodeString input = icuText(text);
    const auto m = matcherOn(pattern, input);
    if (!m)
        return std::nullopt;
    icu::RegexMatcher &matcher = *m;
    UErrorCode status = U_ZERO_ERROR;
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

// Every match of the pattern: where it and each capture group stand, and each group's text as
// written (its doubtful digits marked; empty when the group took no part).
struct Hit {
    qsizetype start = -1, end = -1;
    QList<qsizetype> groupStart;
    QStringList groups;
};

QList<Hit> hits(const QString &text, const QString &pattern) {
    QList<Hit> out;
    const icu::UnicodeString input = icuText(text);
    const auto m = matcherOn(pattern, input);
    if (!m)
        return out;
    icu::RegexMatcher &matcher = *m;
    UErrorCode status = U_ZERO_ERROR;
    while (matcher.find(status) && U_SUCCESS(status)) {
        Hit h{matcher.start(status), matcher.end(status), {}, {}};
        for (int g = 1; g <= matcher.groupCount(); ++g) {
            h.groupStart << matcher.start(g, status);
            h.groups << qtText(matcher.group(g, status));
        }
        if (U_FAILURE(status))
            break;
        out << h;
    }
    return out;
}

// Group `g` (0 for capture group 1) of a hit as a figure, when it reads as a number.
std::optional<Found> figureOf(const Hit &h, int g) {
    const auto value = groupNumber(h.groups.value(g));
    if (!value)
        return std::nullopt;
    Found f;
    f.value = *value;
    f.start = h.groupStart[g];
    f.text = plainText(h.groups[g]);
    f.matchStart = h.start;
    f.matchEnd = h.end;
    f.raw = h.groups[g];
    return f;
}

bool holds(const QString &text, const QString &pattern) {
    const icu::UnicodeString input = icuText(text);
    const auto matcher = matcherOn(pattern, input);
    UErrorCode status = U_ZERO_ERROR;
    return matcher && matcher->find(status) && U_SUCCESS(status);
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

// The row without the lone digits that stand between a figure and its %RI ("1١٨ 8 24%").
QString withoutUnitDigits(const QString &row) {
    static const QString unitDigit = QStringLiteral("\\d([^\\S\\n]+\\d)(?=[^\\S\\n]+<?[^\\S\\n]*\\d+[^\\S\\n]*%)");
    QString out = row;
    const QList<Hit> found = hits(row, unitDigit);
    for (auto h = found.rbegin(); h != found.rend(); ++h)
        out.remove(h->groupStart[0], h->groups[0].size());
    return out;
}

// The row with the "g" a paragraph's figure had read as a digit written back ("1,2 9;").
QString withUnitsRead(const QString &row) {
    QString out = row;
    const QList<Hit> found = hits(row, unitReadAsDigit);
    for (auto h = found.rbegin(); h != found.rend(); ++h)
        out.replace(h->groupStart[0], h->groups[0].size(), QStringLiteral(" g"));
    return out;
}

// The value of a nutrient in the text after its name: the number in its column (`column` 0
// for the first, 1 for the second), when it and those before it are written as grams. A
// garbled figure, a number without its unit or a word of another line before it gives
// nothing, never the number after it (most often another column's).
std::optional<Grams> gramsIn(const QString &tail, const QStringList &keywords, qsizetype column) {
    const auto number = match(tail, anyNumber);
    // "06" is no way to write a number: a comma was lost.
    const auto leadingZero = [](const Found &n) {
        return n.text.size() > 1 && n.text[0] == QLatin1Char('0') && n.text[1].isDigit();
    };
    if (!number || leadingZero(*number))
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
    std::optional<Found> value = gramsAt(tail, *number);
    qsizetype valueEnd = value ? value->matchEnd : -1;
    bool below = value && isBelow(tail, *value);
    // A figure with a %RI after it and no unit between: its "g" was read as a digit, glued to
    // it (the glyphs a "g" is taken for: "798 16 %") or apart ("1١٨ 8 24%").
    Grams::Unit unit = Grams::Unit::Read;
    QString unitDigit;
    if (!value && column == 0) {
        const QString after = tail.mid(number->matchEnd);
        const QString digits = QString(number->text).remove(QLatin1Char(',')).remove(QLatin1Char('.'));
        if (const QList<Hit> apart = hits(after, digitApart); !apart.isEmpty()) {
            unit = Grams::Unit::DigitApart;
            unitDigit = apart[0].groups[0];
            valueEnd = number->matchEnd + apart[0].end;
        } else if (holds(after, percentNext) && digits.size() >= 2 &&
                   (digits.endsWith(QLatin1Char('8')) || digits.endsWith(QLatin1Char('9')))) {
            unit = Grams::Unit::LastDigit;
            valueEnd = number->matchEnd;
        }
        if (unit != Grams::Unit::Read) {
            value = number;
            below = tail.left(number->start).trimmed().endsWith(QLatin1Char('<'));
        }
    }
    if (!value)
        return std::nullopt;
    QString valueText = tail;
    // The next figure on the line, when it is grams too, is the other column's.
    // It ends where the line names something else: a paragraph's next nutrient is no column.
    QString rest = tail.mid(valueEnd);
    for (const QString &w : otherLineWords() + skipWords() + proteinWords() + carbWords() + fatWords())
        if (const qsizetype at = find(rest, w); at >= 0)
            rest.truncate(at);
    std::optional<Found> other;
    const auto next = match(rest, anyNumber);
    // A portion figure written "05" lost its comma: it neither confirms nor contradicts.
    if (next && (column == 1 || !leadingZero(*next)))
        other = gramsAt(rest, *next);
    QString otherText = rest;
    if (column == 1) {
        // The figure per 100 g stands second: a row with one figure may have lost either.
        if (!other || leadingZero(*next))
            return std::nullopt;
        std::swap(value, other);
        std::swap(valueText, otherText);
    }
    const bool whole = !value->text.contains(QLatin1Char('.')) && !value->text.contains(QLatin1Char(','));
    if (column == 1)
        below = isBelow(valueText, *value);
    Grams g{amountOf(*value, below), value->value, whole && value->text.size() >= 2, std::nullopt};
    g.raw = value->raw;
    g.below = below;
    g.secondNumber = next.has_value();
    g.unit = unit;
    g.unitDigit = unitDigit;
    if (other) {
        g.portion = amountOf(*other, isBelow(otherText, *other));
        g.portionDoubtful = hasDoubt(other->raw);
        g.portionRaw = other->raw;
    } else if (const QList<Hit> percent = hits(rest, percentNext); column == 0 && !percent.isEmpty() &&
                                                                  !hasDoubt(percent[0].groups[1])) {
        // Rounded for print to a whole percent; "<1%" for anything less.
        const double p = plainText(percent[0].groups[1]).toDouble();
        g.percent = percent[0].groups[0].isEmpty() ? Amount{p, std::max(0.0, p - 0.5), p + 0.5} : Amount{p, 0, p};
    }
    return g;
}

// Where the keyword stands in the text, else -1. A fat word is a word of its own, or its plural
// ("vetten"): "vet" in "vetzuren", "fett" in "Fettsäuren", "fat" in "fatty acids" name saturates.
qsizetype keywordAt(const QString &composedText, const QString &keyword) {
    const qsizetype at = find(composedText, keyword);
    if (at < 0 || !fatWords().contains(keyword))
        return at;
    const QString word = folded(composed(keyword));
    const QString text = folded(composedText);
    static const QStringList endings{QString(), QStringLiteral("s"), QStringLiteral("ten")};
    for (qsizetype from = at; from >= 0; from = text.indexOf(word, from + 1)) {
        if (from > 0 && composedText[from - 1].isLetter())
            continue;
        const qsizetype after = from + word.size();
        for (const QString &ending : endings) {
            const qsizetype end = after + ending.size();
            if (composedText.mid(after, ending.size()) == ending &&
                (end >= composedText.size() || !composedText[end].isLetter()))
                return from;
        }
    }
    return -1;
}

// A row's clauses: the row cut after a ";", "," or "." that a word follows, and before each skip
// word. A paragraph ("fat 9.0 g, of which saturates 3.5 g; carbohydrate 31 g, ...") names
// several nutrients on a line, and a skip word governs its own clause only.
QStringList clausesOf(const QString &composedRow) {
    static const QString clauseEnd = QStringLiteral("[;,.](?=[^\\S\\n]*\\p{L})");
    QList<qsizetype> cuts;
    for (const Hit &h : hits(composedRow, clauseEnd))
        cuts << h.end;
    const QString text = folded(composedRow);
    for (const QString &w : skipWords()) {
        const QString word = folded(composed(w));
        for (qsizetype at = text.indexOf(word); at >= 0; at = text.indexOf(word, at + 1))
            if (at > 0)
                cuts << at;
    }
    std::sort(cuts.begin(), cuts.end());
    QStringList out;
    qsizetype from = 0;
    for (const qsizetype cut : cuts)
        if (cut > from) {
            out << composedRow.mid(from, cut - from);
            from = cut;
        }
    out << composedRow.mid(from);
    return out;
}

std::optional<Grams> gramsFound(const QStringList &keywords, const QStringList &rows, const QStringList &skip,
                                qsizetype column = 0) {
    // A paragraph wraps where it will: a clause that ends its row with no figure, after
    // others on that row ("...; Protein" over "3.8 g; Salt..."), is read on with the next row's
    // first clause.
    QStringList clauses;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        QStringList own = clausesOf(composed(rows[r]));
        if (own.size() > 1 && r + 1 < rows.size() && !holds(own.last(), anyNumber))
            own.last() += QLatin1Char(' ') + clausesOf(composed(rows[r + 1])).first();
        clauses << own;
    }
    for (const QString &text : clauses) {
        qsizetype at = -1, length = 0;
        for (const QString &k : keywords) {
            at = keywordAt(text, k);
            if (at >= 0) {
                length = composed(k).size();
                break;
            }
        }
        // A name the recogniser split with a space ("Kohlenhyd rate"): a long one only, whose
        // parts no other word's could be.
        for (qsizetype k = 0; at < 0 && k < keywords.size(); ++k) {
            const QString word = folded(composed(keywords[k]));
            if (word.size() < 6 || word.contains(QLatin1Char(' ')))
                continue;
            const QString plainFolded = folded(text);
            for (qsizetype cut = 1; cut < word.size() && at < 0; ++cut)
                if (const qsizetype found = plainFolded.indexOf(word.left(cut) + QLatin1Char(' ') + word.mid(cut));
                    found >= 0 && (found == 0 || !text[found - 1].isLetter())) {
                    at = found;
                    length = word.size() + 1;
                }
        }
        // A long name with one letter misread ("Carbohvdrates"): no other word a table prints
        // comes within a letter of a name of nine letters or more.
        for (qsizetype k = 0; at < 0 && k < keywords.size(); ++k) {
            const QString word = folded(composed(keywords[k]));
            if (word.size() < 9 || word.contains(QLatin1Char(' ')))
                continue;
            const QString plainFolded = folded(text);
            for (qsizetype from = 0; from + word.size() <= plainFolded.size() && at < 0; ++from) {
                if ((from > 0 && plainFolded[from - 1].isLetter()) || plainFolded[from] != word[0])
                    continue;
                int misread = 0;
                for (qsizetype i = 1; i < word.size(); ++i)
                    if (plainFolded[from + i] != word[i])
                        misread += plainFolded[from + i].isLetter() ? 1 : 2;
                if (misread == 1) {
                    at = from;
                    length = word.size();
                }
            }
        }
        if (at < 0 || containsAny(text, skip))
            continue;
        if (const auto v = gramsIn(text.mid(at + length), keywords, column))
            return v;
    }
    return std::nullopt;
}

// The text from its first letter or digit: past a dash or a rule read as "|" before a name.
QString fromFirstWord(const QString &text) {
    const auto first = std::find_if(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
    return text.mid(first - text.begin());
}

// The rows as a nutrient's figure is looked for in them. A row that continues the one above
// belongs to it: a sub-row's name wrapped onto the next row ("of which saturates" over "fatty
// acids 3,5 g") is one row, skipped as a whole. The next row continues one that gives no
// figure and names a part of a nutrient, unless it starts a line of its own: a word of
// another line, or a nutrient not yet named above ("waarvan suikers" over "Vetten 10 g").
QStringList nutrientRows(const QStringList &rows) {
    static const QStringList subRow = skipWords() + QStringList{QStringLiteral("di cui"), QStringLiteral("de las cuales"),
                                                                QStringLiteral("de los cuales")};
    const std::array<const QStringList *, 3> nutrients{&proteinWords(), &carbWords(), &fatWords()};
    std::array<bool, 3> named{};
    const auto startsWith = [](const QString &text, const QStringList &words) {
        return std::any_of(words.begin(), words.end(), [&](const QString &w) { return keywordAt(text, w) == 0; });
    };
    QStringList out;
    for (const QString &row : rows) {
        const QString start = fromFirstWord(composed(row));
        bool ownLine = startsWith(start, otherLineWords()) || startsWith(start, skipWords());
        for (size_t n = 0; n < nutrients.size(); ++n)
            ownLine = ownLine || (startsWith(start, *nutrients[n]) && !named[n]);
        if (!out.isEmpty() && !ownLine && !holds(out.last(), anyNumber) && containsAny(composed(out.last()), subRow)) {
            out.last() += QLatin1Char(' ') + row;
            continue;
        }
        out << row;
        const QString text = composed(row);
        if (!containsAny(text, skipWords()))
            for (size_t n = 0; n < nutrients.size(); ++n)
                named[n] = named[n] || std::any_of(nutrients[n]->begin(), nutrients[n]->end(),
                                                   [&](const QString &w) { return keywordAt(text, w) >= 0; });
    }
    return out;
}

// The energy figures a row prints, column by column, in each unit: "1046 kJ / 250 kcal 262 kJ
// / 63 kcal" (each figure before its unit), "kJ 1046 262" (the unit first, its figures after
// it), "kJ/kcal 1046/250 262/63" (pairs). `pair`: the row prints pairs.
struct RowEnergy {
    QList<Found> kj, kcal;
    bool pair = false;
};

RowEnergy energyIn(const QString &row) {
    RowEnergy out;
    const auto add = [&out](const QString &unit, std::optional<Found> figure) {
        if (!figure)
            return;
        // Energy is printed whole: three digits after a separator are thousands.
        if (holds(figure->text, thousands)) {
            const qsizetype at = std::max(figure->text.indexOf(QLatin1Char('.')), figure->text.indexOf(QLatin1Char(',')));
            figure->text.remove(at, 1);
            figure->raw.remove(at, 1);
            figure->value = groupNumber(figure->raw).value_or(figure->value);
        }
        // Nor can it have lost a separator: that doubt says nothing of it.
        for (QChar &c : figure->raw)
            c = LabelReader::doubtful(LabelReader::plain(c),
                                     LabelReader::doubtOf(c) & ~unsigned(platform::vision::TextGlyph::SeparatorAfter));
        (unit == QLatin1String("kcal") ? out.kcal : out.kj) << *figure;
    };
    const QList<Hit> pairs = hits(row, pairUnits);
    if (!pairs.isEmpty() && (pairs[0].groups[0] == QLatin1String("kcal")) != (pairs[0].groups[1] == QLatin1String("kcal"))) {
        out.pair = true;
        for (const Hit &h : hits(row.mid(pairs[0].end), pairFigures)) {
            const auto first = figureOf(h, 0), second = figureOf(h, 1);
            if (!first || !second)
                break;
            add(pairs[0].groups[0], first);
            add(pairs[0].groups[1], second);
        }
        return out;
    }
    const QList<Hit> units = hits(row, energyUnit);
    if (units.isEmpty())
        return out;
    const QList<Hit> before = hits(row, figureThenUnit);
    if (!before.isEmpty() && before[0].start < units[0].start) {
        for (const Hit &h : before)
            add(h.groups[1], figureOf(h, 0));
        return out;
    }
    // The unit first: the bare figures up to the next unit are its own. Figures written as
    // pairs under one unit ("kcal/k] 339/1418", "3/2 744") are garbled: none is taken.
    // They end at the first figure that is not bare: what follows a gram figure or a
    // percentage is another line's or another column's ("kcal 1,1 g 229": a fat row's "2,2 g").
    const QList<Hit> bare = hits(row, bareFigure);
    const QList<Hit> numbers = hits(row, anyNumber);
    for (qsizetype u = 0; u < units.size(); ++u) {
        const qsizetype end = u + 1 < units.size() ? units[u + 1].start : row.size();
        QList<Found> figures;
        for (const Hit &n : numbers) {
            if (n.start < units[u].end || n.end > end)
                continue;
            const auto h = std::find_if(bare.begin(), bare.end(), [&n](const Hit &b) {
                return b.groupStart[0] == n.groupStart[0];
            });
            const bool ownUnitAfter = std::any_of(before.begin(), before.end(), [&n](const Hit &b) {
                return b.groupStart[0] == n.groupStart[0];
            });
            if (h == bare.end() || ownUnitAfter)
                break;
            if (const auto figure = figureOf(*h, 0))
                figures << *figure;
        }
        if (!figures.isEmpty() && !holds(row.mid(units[u].end, end - units[u].end), slashedFigure))
            for (const Found &figure : figures)
                add(units[u].groups[0], figure);
    }
    return out;
}

// The share, from the energy figures of both columns (whole numbers, each rounded for print),
// else from the serving size when the table gives it beside a 100 g column. The energy comes
// first: a serving read as 100 g is most often the heading "100 g portion" of the columns.
// `column`: where the 100 g column stands, first (0) or second (1).
std::optional<Share> portionShare(const QStringList &rows, bool hundred, std::optional<double> serving,
                                  qsizetype column) {
    std::optional<Share> share;
    auto take = [&](double per100, double portion) {
        if (per100 <= 1)
            return;
        const Share s{std::max(0.0, portion - 0.5) / (per100 + 0.5), (portion + 0.5) / (per100 - 0.5)};
        share = share ? Share{std::max(share->low, s.low), std::min(share->high, s.high)} : s;
    };
    for (const QString &row : rows) {
        const RowEnergy e = energyIn(row);
        for (const QList<Found> *figures : {&e.kj, &e.kcal}) {
            if (figures->size() < 2)
                continue;
            const Found &per100 = (*figures)[column], &portion = (*figures)[1 - column];
            if (!hasDoubt(per100.raw) && !hasDoubt(portion.raw))
                take(per100.value, portion.value);
        }
    }
    // Figures that disagree: one of them was misread, and none tells the share.
    if (share && share->low > share->high)
        return std::nullopt;
    if (!share && hundred && serving && *serving != 100)
        return Share{*serving / 100, *serving / 100};
    return share;
}

// Where the 100 g column stands by the energy figures of both columns: the portion's are the
// 100 g ones times its share (`serving` / 100), each rounded for print. Nothing when no row
// prints the two, or rows disagree.
std::optional<qsizetype> columnByEnergy(const QStringList &rows, double serving) {
    const double s = serving / 100;
    const auto portionOf = [s](const Found &per100, const Found &portion) {
        return std::fabs(portion.value - per100.value * s) <= 0.5 + 0.5 * s + 1e-9;
    };
    std::optional<qsizetype> column;
    for (const QString &row : rows) {
        const RowEnergy e = energyIn(row);
        for (const QList<Found> *figures : {&e.kj, &e.kcal}) {
            if (figures->size() != 2 || hasDoubt((*figures)[0].raw) || hasDoubt((*figures)[1].raw))
                continue;
            const bool first = portionOf((*figures)[0], (*figures)[1]), second = portionOf((*figures)[1], (*figures)[0]);
            if (first == second || (column && *column != (first ? 0 : 1)))
                return std::nullopt;
            column = first ? 0 : 1;
        }
    }
    return column;
}

bool agree(double kcal, double kj) {
    const double expected = kcalFromKilojoules(kj);
    return std::fabs(kcal - expected) <= 0.05 * expected + 3;
}

std::optional<EnergyFigure> energyFigure(const std::optional<Found> &found) {
    return found ? std::optional(EnergyFigure{found->value, found->raw}) : std::nullopt;
}

// Each unit's figures come from the first row that prints it, in the column of the 100 g
// figures (`column`); a row with too few figures for that column gives none. A kcal figure
// that disagrees with the kJ figure is another column's or misread, and neither is taken. In a
// table of two columns (`twoColumns`), a row with one figure may hold either column's (a bent
// table puts the portion's energy on a row of its own): the figure is then `columnMissed`.
Energy energy(const QStringList &rows, qsizetype column, bool twoColumns) {
    std::optional<Found> kj, kcal;
    bool kjSeen = false, kcalSeen = false, fromPair = false, kcalShort = false, kjShort = false;
    for (const QString &row : rows) {
        const RowEnergy r = energyIn(row);
        if (!kcalSeen && !r.kcal.isEmpty()) {
            kcalSeen = true;
            fromPair = r.pair;
            kcalShort = twoColumns && r.kcal.size() < 2;
            if (column < r.kcal.size())
                kcal = r.kcal[column];
            if (r.pair) {
                kjSeen = true;
                kjShort = twoColumns && r.kj.size() < 2;
                kj = column < r.kj.size() ? std::optional(r.kj[column]) : std::nullopt;
            }
        }
        if (!kjSeen && !r.kj.isEmpty()) {
            kjSeen = true;
            kjShort = twoColumns && r.kj.size() < 2;
            if (column < r.kj.size())
                kj = r.kj[column];
        }
    }
    // A US label's "Calories 250", when no figure is printed with "kcal".
    if (!kcalSeen && column == 0)
        for (const QString &row : rows) {
            const QString c = composed(row);
            if (!containsAny(c, {QStringLiteral("calories"), QStringLiteral("calorieën")}) ||
                find(c, QStringLiteral("from fat")) >= 0)
                continue;
            if ((kcal = match(row, calorieRow)))
                break;
        }
    // Energy is printed whole ("1.046" at most groups thousands): a figure with one or two
    // decimals is another row's.
    for (std::optional<Found> *figure : {&kj, &kcal})
        if (*figure) {
            const QString t = plainText((*figure)->text);
            const qsizetype separator = std::max(t.indexOf(QLatin1Char('.')), t.indexOf(QLatin1Char(',')));
            if (separator >= 0 && t.size() - separator - 1 < 3)
                figure->reset();
        }
    Energy e;
    e.kj = energyFigure(kj);
    e.bothUnits = kcal && (fromPair || kj);
    if (kcal && kj && !agree(kcal->value, kj->value))
        return e;
    if (kcal) {
        e.kcal = kcal->value;
        e.printed = energyFigure(kcal);
        e.columnMissed = kcalShort;
    } else if (kj) {
        e.kcal = kcalFromKilojoules(kj->value);
        e.columnMissed = kjShort;
    }
    return e;
}

// A clause of the row that names energy (or its unit) and then gives a figure in grams with no
// other nutrient named between them.
bool gramsAfterEnergy(const QString &row) {
    static const QString energyWord = QStringLiteral("(?<!\\p{L})(?:energ|brennwert|kj|kcal)");
    QStringList named = proteinWords() + carbWords() + fatWords() + skipWords();
    for (const QString &w : otherLineWords())
        if (!energyWords().contains(w))
            named << w;
    for (const QString &clause : clausesOf(composed(row))) {
        const QList<Hit> energy = hits(folded(clause), energyWord);
        if (energy.isEmpty())
            continue;
        const qsizetype at = energy.first().start;
        // A heading's size jumbled onto the row ("pour 100g", "(50 g)") is no nutrient's figure.
        static const QString headingSize = QStringLiteral("(?:\\(|(?<!\\p{L})(?:per|pro|je|par|pour|por))[^\\p{L}\\d]*$");
        const QString after = clause.mid(at);
        for (const Hit &h : hits(after, gramValue)) {
            const QString between = after.left(h.start);
            if (std::any_of(named.begin(), named.end(), [&between](const QString &w) { return find(between, w) >= 0; }))
                break;
            const auto figure = figureOf(h, 0);
            if (figure && figure->value != 100 && !holds(after.left(figure->start), headingSize))
                return true;
        }
    }
    return false;
}

// Energy's name on a row with no energy figure, and a figure of it with its unit on a later row
// after a word that names no energy ("Energie" and "Lipides 133 kcal"): the figures stand a
// line off their names (a tilted table read with each line's figures beside the name below).
bool energyAfterOtherName(const QStringList &rows) {
    static const QString energyName = QStringLiteral("(?<!\\p{L})(?:energ|brennwert)");
    static const QString word = QStringLiteral("\\p{L}{3,}");
    bool nameAlone = false;
    for (const QString &row : rows) {
        const QString text = folded(composed(row));
        const RowEnergy energy = energyIn(row);
        const bool figures = !energy.kj.isEmpty() || !energy.kcal.isEmpty();
        if (holds(text, energyName)) {
            nameAlone = nameAlone || !figures;
            continue;
        }
        if (!nameAlone)
            continue;
        for (const Hit &h : hits(text, figureThenUnit)) {
            const QString before = text.left(h.start);
            if (holds(before, word) && !containsAny(before, energyWords()))
                return true;
        }
    }
    return false;
}

// What the headings tell of the columns. `portion`: a column is headed per portion ("per
// portion", "je 60 g", "per biscuit"), `portionSize` the size its heading gives. `column`: where
// the 100 g figures stand when there are any, 0 or 1 by the headings' order on their row, else
// 0 (the portion's own). `told`: false when a 100 g heading and a portion's stand on rows of
// their own next to each other (a heading row the recogniser split), so that the order of
// their columns cannot be told. `hundred`: a 100 g heading whose unit the recogniser misread
// ("100 y", "100" and a doubtful glyph) stands beside a portion's heading on its row.
struct Columns {
    bool hundred = false;
    bool portion = false;
    std::optional<Found> portionSize;
    qsizetype column = 0;
    bool told = true;
    // A portion's heading prints its size, and it could not be read ("Je 5٠ a", "Per 30").
    bool sizeUnread = false;
    // A row heads two columns ("per 100٠ per servina (30 a)"), whether or not either heading
    // could be read.
    bool twoHeadings = false;
    // A heading's "per" whose basis was lost: per 100 g or a portion, nothing tells.
    bool basisUnread = false;
};

Columns columnsOf(const QStringList &rows, bool hundred) {
    static const QStringList hundreds{QStringLiteral("100 g"), QStringLiteral("100g"), QStringLiteral("100 ml"),
                                      QStringLiteral("100ml")};
    Columns c;
    qsizetype hundredRow = -1;
    QList<qsizetype> portionRows;
    bool ordered = false, unreadHeading = false;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QString text = composed(rows[i]);
        // A heading the recogniser split after its "per" ("Pro" over "Riegel") is read whole.
        if (const QList<Hit> per = hits(text, perAtEnd); !per.isEmpty())
            for (qsizetype j = i + 1; j < rows.size(); ++j) {
                const QString next = fromFirstWord(composed(rows[j]));
                if (!next.isEmpty()) {
                    text = text.left(per[0].groupStart[0] + per[0].groups[0].size()) + QLatin1Char(' ') + next;
                    break;
                }
            }
        c.basisUnread = c.basisUnread || holds(text, perBeforePercent);
        std::optional<qsizetype> portionAt;
        for (const Hit &h : hits(text, portionHeading())) {
            const auto size = figureOf(h, 0);
            if (!h.groups[0].isEmpty() && (!size || size->value == 100))
                continue;
            c.portion = true;
            if (!c.portionSize)
                c.portionSize = size ? size : match(text.mid(h.end), sizeAfterName);
            if (!c.portionSize)
                c.portionSize = match(text.mid(h.end), sizeUnitAsDigit);
            // A size in brackets after the portion's name whose unit was misread or lost
            // ("(15٠ o)"), or any figure soon after the name ("por porción de 5٠ o"): printed,
            // and not read.
            if (!c.portionSize && (holds(text.mid(h.end), sizeInBrackets) || holds(text.mid(h.end), figureAfterName)))
                c.sizeUnread = true;
            if (!portionAt)
                portionAt = h.start;
        }
        // Its size stands where it was read without doubt and a "g" after it; a figure in doubt
        // may be the 100 g heading's ("१००४" for "100g"), and is left to the rules above.
        if (!c.portion)
            for (const Hit &h : hits(text, portionUnitMisread)) {
                const QString size = h.groups[0];
                const auto mayBeHundred = [&size] {
                    const QList<Amount> readings = otherReadings(size, false, true);
                    return std::any_of(readings.begin(), readings.end(), [](const Amount &a) { return a.value == 100; });
                };
                if (plainText(size).startsWith(QLatin1String("100")) || (hasDoubt(size) && mayBeHundred()))
                    continue;
                c.portion = true;
                if (!c.portionSize && !hasDoubt(size) && h.groups.size() > 1 && !h.groups[1].isEmpty())
                    c.portionSize = figureOf(h, 0);
                c.sizeUnread = c.sizeUnread || !c.portionSize;
                if (!portionAt)
                    portionAt = h.start;
            }
        if (const QList<Hit> words = hits(text, portionWord); !portionAt && !words.isEmpty())
            portionAt = words[0].start;
        const QString plain = plainText(text);
        qsizetype hundredAt = -1;
        for (const QString &h : hundreds)
            if (const qsizetype at = plain.indexOf(h); at >= 0 && (hundredAt < 0 || at < hundredAt))
                hundredAt = at;
        if (hundredAt < 0 && !hundred && portionAt)
            for (const QString &t : {text, plain})
                if (const QList<Hit> misread = hits(t, hundredMisread); hundredAt < 0 && !misread.isEmpty()) {
                    hundredAt = misread[0].start;
                    c.hundred = true;
                }
        // A "per" before the 100 g heading that is not its own heads a column the recogniser
        // left unreadable ("Per Per100g").
        if (hundredAt >= 0 && !portionAt)
            for (const Hit &h : hits(text.left(hundredAt), perWord))
                unreadHeading = unreadHeading || !text.mid(h.end, hundredAt - h.end).trimmed().isEmpty();
        if (const QList<Hit> pers = hits(text, perWord); pers.size() >= 2)
            c.twoHeadings = c.twoHeadings || !text.mid(pers.last().end).trimmed().isEmpty();
        if (hundredAt >= 0 && hundredRow < 0)
            hundredRow = i;
        if (portionAt)
            portionRows << i;
        if (hundredAt >= 0 && portionAt && !ordered) {
            ordered = true;
            c.column = *portionAt < hundredAt ? 1 : 0;
        }
    }
    // "100" ending the row above a portion's heading: the 100 g heading, split after its figure.
    if (!hundred && !c.hundred)
        for (const qsizetype r : portionRows)
            if (r > 0 && holds(composed(rows[r - 1]), hundredAtEnd)) {
                c.hundred = true;
                hundredRow = r - 1;
                break;
            }
    c.hundred = hundred = hundred || c.hundred;
    if (hundred && !ordered)
        c.told = !unreadHeading && std::none_of(portionRows.begin(), portionRows.end(), [hundredRow](qsizetype r) {
                     return std::abs(r - hundredRow) == 1;
                 });
    if (!hundred)
        c.column = 0;
    return c;
}

// The table's own sign that the recogniser drops separators: a figure that cannot be as
// printed. A gram figure written with a leading zero ("06 g"), in any column of a nutrient's
// line; per 100 g, a nutrient's figure in the 100 g column (`column`) above 100 g.
bool impossibleFigureIn(const QStringList &rows, bool per100, qsizetype column) {
    static const QString gramFigure = QStringLiteral("(?<![\\d.,])(\\d+)(?:[.,]\\d+)?\\s*(?:g|gr|gram|q|a)(?![a-z])");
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
        qsizetype figure = 0;
        while (matcher.find(status) && U_SUCCESS(status)) {
            const QString raw = qtText(matcher.group(1, status));
            const QString whole = plainText(raw);
            const QString all = plainText(qtText(matcher.group(0, status)));
            // A figure whose glyphs the recogniser may have miscounted, or that may have lost a
            // separator, shows its own separator lost, not the table's.
            const bool miscounted = std::any_of(raw.begin(), raw.end(), [](QChar c) {
                return LabelReader::doubtOf(c) &
                       (platform::vision::TextGlyph::HowMany | platform::vision::TextGlyph::SeparatorAfter);
            });
            if (miscounted) {
                ++figure;
                continue;
            }
            if (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
                return true;
            const bool separated = all.contains(QLatin1Char('.')) || all.contains(QLatin1Char(','));
            if (per100 && figure == column && !separated && whole.toDouble() > 100)
                return true;
            ++figure;
        }
    }
    return false;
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

}  // namespace

QString lowered(const QString &text) {
    icu::UnicodeString s = icuText(text);
    s.toLower(icu::Locale::getRoot());
    return qtText(s);
}

const QStringList &energyWords() {
    static const QStringList w{QStringLiteral("energ"), QStringLiteral("brennwert"), QStringLiteral("kcal"),
                               QStringLiteral("kj")};
    return w;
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
        low.append(withUnitsRead(lowered(row)));
    const QString text = low.join(QLatin1Char('\n'));
    const QString composedText = composed(text);

    NutritionFacts f;
    // The columns' heading: a doubtful digit there is most likely what it reads.
    Columns columns = columnsOf(
        low, containsAny(plainText(composedText), {QStringLiteral("100 g"), QStringLiteral("100g"),
                                                   QStringLiteral("100 ml"), QStringLiteral("100ml")}));
    const bool hundred = columns.hundred;
    auto serving = match(text, servingBefore);
    if (!serving)
        serving = match(text, servingAfter);
    if (!serving)
        serving = columns.portionSize;
    if (serving && serving->value > 0 && hasDoubt(serving->raw)) {
        // A serving size in doubt stands where both energy columns confirm it. Their share tells
        // the size only where a heading tells which column is per 100 g: with none read, the
        // share that confirms the size would make the 100 g figures the portion's.
        const auto byEnergy = hundred ? portionShare(low, false, std::nullopt, columns.column) : std::nullopt;
        const auto within = [&byEnergy](const Amount &a) {
            return a.high / 100 >= byEnergy->low - 1e-9 && a.low / 100 <= byEnergy->high + 1e-9;
        };
        if (!byEnergy || !confirmed(amountOf(*serving, false), otherReadings(serving->raw, false, false),
                                    [](const Amount &) { return false; }, {within})) {
            serving.reset();
            // A portion's heading gave it: its size is printed and could not be read.
            columns.sizeUnread = columns.sizeUnread || columns.portion;
        }
    }
    if (serving && serving->value > 0)
        f.servingGrams = serving->value;
    // Per 100 g when a column says so, or when nothing says the figures are a portion's; a
    // heading whose basis was printed and lost says nothing either way, and nothing is shown.
    if (!hundred && !f.servingGrams && !columns.portion && columns.basisUnread)
        return f;
    f.per100 = hundred || (!f.servingGrams && !columns.portion);
    // Figures per portion of a size the label prints and the reading lost cannot be logged.
    if (!f.per100 && !f.servingGrams && columns.sizeUnread)
        return f;
    // Headings whose order cannot be read: the energy of both columns tells which is the
    // portion's, when its size is known.
    if (!columns.told && f.servingGrams && *f.servingGrams != 100)
        if (const auto byEnergy = columnByEnergy(low, *f.servingGrams)) {
            columns.column = *byEnergy;
            columns.told = true;
        }

    // Figures in two columns, neither of them told to be per 100 g, or told in an order that
    // cannot be read: whichever column were taken, its basis would be a guess.
    static const QString gramFigure = QStringLiteral("\\d\\s*(?:g|q|gr|gram)(?![a-z])");
    // A paragraph's row holds several clauses, each a figure of one column.
    const auto figuresInAClause = [](const QString &row, const QString &figure) {
        const QStringList clauses = clausesOf(composed(row));
        return std::any_of(clauses.begin(), clauses.end(), [&figure](const QString &c) { return hits(c, figure).size() >= 2; });
    };
    const auto twoGramColumns = std::count_if(low.begin(), low.end(), [&figuresInAClause](const QString &row) {
        const QString plain = plainText(row);
        return !plain.contains(QLatin1String("100")) && figuresInAClause(plain, gramFigure);
    });
    if (twoGramColumns >= 2 && (!columns.told || (!hundred && !f.per100)))
        return f;

    const qsizetype column = columns.column;
    // Two columns: rows other than the heading and the energy give two figures (a column of
    // percentages is none). Where the headings name one column, a lone digit between a figure
    // and its %RI is the figure's unit misread ("1١٨ 8 24%"), no column's figure.
    const bool oneColumnHeaded = !(hundred && columns.portion);
    int rowsOfTwo = 0;
    for (const QString &row : low)
        if (!containsAny(plainText(row), {QStringLiteral("100"), QStringLiteral("kj"), QStringLiteral("kcal")}))
            rowsOfTwo += figuresInAClause(oneColumnHeaded ? withoutUnitDigits(row) : row, amountFigure) ? 1 : 0;
    // Figures in grams after energy's name or unit, with no nutrient named between: the rows'
    // figures stand a line off their names (a bent table read with each line's figures beside
    // the name above), and no figure can be told to be its row's.
    if (std::any_of(low.begin(), low.end(), [](const QString &row) { return gramsAfterEnergy(row); }))
        return f;
    // Energy's row may hold either column's figure only where the headings name both.
    const Energy read = energy(low, column, rowsOfTwo >= 2 && ((hundred && columns.portion) || columns.twoHeadings));
    const bool energyFromBothUnits = read.bothUnits;
    f.kcal = read.kcal;
    const QStringList named = nutrientRows(low);
    auto protein = gramsFound(proteinWords(), named, {}, column);
    auto carbs = gramsFound(carbWords(), named, skipWords(), column);
    auto fat = gramsFound(fatWords(), named, skipWords(), column);
    // Energy's figures tell themselves by their units wherever they stand; a nutrient's, a line
    // off its name, cannot be told.
    if (energyAfterOtherName(low)) {
        protein.reset();
        carbs.reset();
        fat.reset();
    }
    // A %RI beside a figure is that figure's where the table has one column (its headings and
    // its rows say so: beside two, it is the portion's), on a label that prints kJ (a US
    // label's %DV is worked out from other amounts). A figure whose unit was read as a digit
    // has nothing else to tell its glyphs by.
    const bool intakes = oneColumnHeaded && rowsOfTwo < 2 && (read.kj || holds(text, kilojoulesMisread)) &&
                         !containsAny(composedText, {QStringLiteral("calorie")});
    for (const auto &[g, intake] : {std::pair{&protein, intakeProtein}, std::pair{&carbs, intakeCarbs},
                                    std::pair{&fat, intakeFat}})
        if (*g && intakes && (*g)->percent)
            (*g)->byIntake = Amount{(*g)->percent->value * intake / 100, (*g)->percent->low * intake / 100,
                                    (*g)->percent->high * intake / 100};
        else if (*g && (*g)->unit != Grams::Unit::Read)
            g->reset();
    // A figure that cannot be as printed shows that the recogniser drops separators.
    bool lostSeparator = impossibleFigureIn(low, f.per100, column);
    if (f.per100) {
        // Nothing holds more than 900 kcal or 100 g of anything in 100 g: such a figure is
        // another column's, a kJ value or a figure that lost its decimal comma.
        if (f.kcal && *f.kcal > kMaxKcalPer100) {
            f.kcal.reset();
            lostSeparator = true;
        }
        for (std::optional<Grams> *g : {&protein, &carbs, &fat})
            if (*g && (*g)->value > 100 && !(*g)->doubtful())
                g->reset();
    }
    const auto share = portionShare(low, hundred, f.servingGrams, column);
    const bool europeanRule = hundred && !containsAny(composedText, polyolWords());
    // The energy confirms figures per 100 g (its heading read or not) counted the EU's way, not
    // a US label's calories.
    const bool energyConfirms = f.per100 && !containsAny(composedText, polyolWords()) &&
                                !containsAny(composedText, {QStringLiteral("calorie")});
    const auto sure = [&named, column](const QStringList &words) {
        auto g = gramsFound(words, named, {}, column);
        return g && !g->doubtful() ? g : std::nullopt;
    };
    TableFacts table{read, energyConfirms, f.per100, share, containsAny(composedText, fibreWords()),
                     gramsFound(fibreWords(), named, {}, column), sure(sugarWords()), sure(saturateWords()),
                     containsAny(composedText, polyolWords()) || containsAny(composedText, alcoholWords())};
    for (const QString &row : low)
        table.separators = table.separators || holds(plainText(row), separatedGrams);
    table.twoColumns = rowsOfTwo >= 2;
    // The table prints its nutrients' figures with one decimal where it prints any: two such
    // figures read without doubt, and none with more.
    // Below 10 g, as EU labels round them, it prints tenths: two such figures and none whole.
    int withDecimals = 0, tenthsBelowTen = 0;
    bool moreDecimals = false, wholeBelowTen = false;
    for (const std::optional<Grams> *g : {&protein, &carbs, &fat, &table.fibre, &table.sugars, &table.saturates}) {
        if (!*g || (*g)->doubtful() || (*g)->below)
            continue;
        const QString t = plainText((*g)->raw);
        if (const qsizetype at = std::max(t.indexOf(QLatin1Char(',')), t.indexOf(QLatin1Char('.'))); at >= 0) {
            ++withDecimals;
            moreDecimals = moreDecimals || t.size() - at - 1 > 1;
            tenthsBelowTen += (*g)->value < 10 ? 1 : 0;
        } else {
            wholeBelowTen = wholeBelowTen || (*g)->value < 10;
        }
    }
    table.oneDecimal = withDecimals >= 2 && !moreDecimals;
    table.tenths = table.oneDecimal && tenthsBelowTen >= 2 && !wholeBelowTen;
    // Where separators are printed, a whole portion figure may have lost its own as the 100 g
    // figure did ("70 g" and "31 g" for 7,0 and 3,1): it agrees with either reading and
    // confirms neither.
    if (table.separators)
        for (std::optional<Grams> *g : {&protein, &carbs, &fat})
            if (*g && (*g)->portion && (*g)->portion->value >= 10 && (*g)->portion->high - (*g)->portion->low > 0.99)
                (*g)->portionDoubtful = true;
    confirmDoubtful(f, table, protein, carbs, fat);
    // A figure that its own portion column contradicts was misread, in one column or the other;
    // when the figure with a separator would agree, a separator was lost.
    if (share)
        for (std::optional<Grams> *g : {&protein, &carbs, &fat})
            if (*g && !columnsAgree(**g, *share)) {
                lostSeparator = lostSeparator || ((*g)->maybeLostComma && columnsAgree(shifted(**g, 10), *share));
                // Where the portion's figure, misread as the recogniser may have, agrees, it
                // is that figure that was misread ("48,7 g 975 g"): the 100 g one stands.
                if (portionMisreadAgrees(**g, *share)) {
                    lostSeparator = lostSeparator || !hasDoubt((*g)->portionRaw);
                    continue;
                }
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
