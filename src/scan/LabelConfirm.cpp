#include "scan/LabelConfirm.h"

#include "platform/text/NumberReader.h"
#include "scan/LabelRows.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace scan::LabelParser {

QString plainText(const QString &text) {
    QString out = text;
    for (QChar &c : out)
        c = LabelReader::plain(c);
    return out;
}

bool hasDoubt(const QString &text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return LabelReader::plain(c) != c; });
}

std::optional<double> groupNumber(const QString &captured) {
    QString text = plainText(captured);
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    return platform::readNumber(text);
}


Amount amountOf(const QString &t, double value, bool below) {
    const qsizetype separator = std::max(t.indexOf(QLatin1Char('.')), t.indexOf(QLatin1Char(',')));
    const double half = 0.5 * std::pow(10.0, -double(separator < 0 ? 0 : t.size() - separator - 1));
    if (below)
        return {value, 0, value};
    return {value, std::max(0.0, value - half), value + half};
}

// A doubtful figure is shown only when the label confirms it: a check that its own reading
// passes and every other reading it may stand for fails. The other readings are all those the
// doubt leaves room for, never only the likely ones: a digit that may be another read as any
// of the ten (the recogniser's runner-up among them) or as a separator; any doubtful digit read
// where it is not (read twice), or with a digit or a separator missed beside it; a digit that
// may stand for more or fewer glyphs with a separator beside it that is none; a digit that
// may have lost a separator right after it with that separator (and nothing else); and a whole
// figure in a table that prints separators, with one missed between any two of its digits. The
// checks: the energy in kJ against the kcal, the portion column, and the energy the nutrients
// give against the printed one. The rows' own relations rule readings out: no more than 100 g
// in 100 g, no more sugars than carbohydrate, no more saturates than fat.

namespace {

constexpr qsizetype mostFigureDigits = 5;

// Whether the text is a figure as printed: "12", "0,5", never "05" or "1,".
bool isFigure(const QString &t) {
    static const QRegularExpression figure(QStringLiteral("^(?:0|[1-9]\\d*)(?:[.,]\\d+)?$"));
    return figure.match(t).hasMatch();
}

}  // namespace

// `whole`: an energy figure, never written with a separator; `separatorMissed`: a separator
// may be missing between any two digits.
QList<Amount> otherReadings(const QString &raw, bool below, bool whole, bool separatorMissed) {
    using platform::vision::TextGlyph;
    const QString t = plainText(raw);
    // No figure on a label has more digits than this (10460 kJ would be a portion of 2500
    // kcal); a longer run is a rule or a dotted
    // leader read as digits, and may stand for any figure at all.
    if (std::count_if(t.begin(), t.end(), [](QChar c) { return c.isDigit(); }) > mostFigureDigits)
        return {Amount{-1, 0, 1e6}};
    const auto isSeparatorAt = [&t](qsizetype i) {
        return i >= 0 && i < t.size() && (t[i] == QLatin1Char(',') || t[i] == QLatin1Char('.'));
    };
    const bool mayAddSeparator = !whole && !t.contains(QLatin1Char(',')) && !t.contains(QLatin1Char('.'));
    QStringList texts;
    if (separatorMissed && mayAddSeparator)
        for (qsizetype i = 1; i < t.size(); ++i)
            texts << t.left(i) + QLatin1Char(',') + t.mid(i);
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const unsigned doubt = LabelReader::doubtOf(raw[i]);
        if (doubt == TextGlyph::Sure)
            continue;
        // A separator lost after a glyph that is there: the glyph stays as read, and the
        // figure's separator, where it shows one, stood there instead.
        if (doubt == TextGlyph::SeparatorAfter) {
            if (mayAddSeparator) {
                texts << t.left(i + 1) + QLatin1Char(',') + t.mid(i + 1);
            } else if (!whole) {
                QString digits = t.left(i + 1), rest = t.mid(i + 1);
                digits.remove(QLatin1Char(',')).remove(QLatin1Char('.'));
                rest.remove(QLatin1Char(',')).remove(QLatin1Char('.'));
                texts << digits + QLatin1Char(',') + rest;
            }
            continue;
        }
        const bool which = doubt & TextGlyph::WhichGlyph;
        texts << t.left(i) + t.mid(i + 1);
        for (char16_t d = u'0'; d <= u'9'; ++d) {
            texts << t.left(i) + QChar(d) + t.mid(i) << t.left(i + 1) + QChar(d) + t.mid(i + 1);
            if (which)
                texts << t.left(i) + QChar(d) + t.mid(i + 1);
        }
        if (mayAddSeparator) {
            texts << t.left(i) + QLatin1Char(',') + t.mid(i) << t.left(i + 1) + QLatin1Char(',') + t.mid(i + 1);
            if (which)
                texts << t.left(i) + QLatin1Char(',') + t.mid(i + 1);
        }
        if (doubt & TextGlyph::HowMany)
            for (const qsizetype at : {i - 1, i + 1})
                if (isSeparatorAt(at))
                    texts << t.left(at) + t.mid(at + 1);
    }
    QList<Amount> out;
    QSet<QString> seen{t};
    for (const QString &other : texts) {
        if (seen.contains(other) || !isFigure(other))
            continue;
        seen.insert(other);
        if (const auto value = groupNumber(other))
            out << amountOf(other, *value, below);
    }
    return out;
}

namespace {

Amount kcalAmount(double kcal) {
    return {kcal, std::max(0.0, kcal - 0.5), kcal + 0.5};
}

// Each food energy source counts by EU labelling's factors (Regulation (EU) No 1169/2011,
// Annex XIV), in kcal and kJ a gram: 17/4 for protein and carbohydrate, 37/9 for fat, 8/2 for
// fibre. A food's kJ figure is its kcal figure times a ratio between fat's and carbohydrate's
// (fibre only pulls it below 4.1 where it gives over a third of the energy), each figure
// rounded to a whole number.
constexpr double leastKjPerKcal = 4.1;
constexpr double mostKjPerKcal = 4.26;
constexpr double kcalPerGramFibre = 2;

bool kjFits(const Amount &kcal, const Amount &kj) {
    return kj.high >= leastKjPerKcal * kcal.low && kj.low <= mostKjPerKcal * kcal.high;
}

// The printed energy against what the listed sources give, with each figure at the least and
// the most its print stands for: within 3 % and 1 kcal either way for energy counted from
// unrounded figures or in kJ, and on the upper side the most that fibre left off the table
// adds (15 g, 30 kcal) when no fibre is listed.
constexpr double energyRoom = 0.03;
constexpr double energyRoomKcal = 1;
constexpr double unlistedFibreKcal = 30;

// A reading's part in that check, made to add up: one reading of each figure fits when their
// `least` parts come to at most energyRoomKcal (the least the sources give, less the most the
// kcal stands for) and their `most` parts to at least minus that room and any unlisted fibre's
// (the most they give, less the least the kcal stands for). A reading that may be any figure
// has a part that always fits.
struct Part {
    double least = 0, most = 0;
};
constexpr double anyFigure = std::numeric_limits<double>::infinity();

Part sourcePart(const Amount &a, double kcalPerGram) {
    if (a.value < 0)
        return {-anyFigure, anyFigure};
    return {(1 - energyRoom) * kcalPerGram * a.low, (1 + energyRoom) * kcalPerGram * a.high};
}

Part kcalPart(const Amount &kcal) {
    if (kcal.value < 0)
        return {-anyFigure, anyFigure};
    return {-kcal.high, -kcal.low};
}

// Every sum of one part of each list, sorted by `least`, with the largest `most` of any sum up to
// each: whether some sum stays within a `least` and reaches a `most` is then one search.
class Sums {
public:
    explicit Sums(const std::vector<const std::vector<Part> *> &lists) {
        m_sums = {Part{}};
        for (const auto *list : lists) {
            std::vector<Part> next;
            next.reserve(m_sums.size() * list->size());
            for (const Part &s : m_sums)
                for (const Part &p : *list)
                    next.push_back({s.least + p.least, s.most + p.most});
            m_sums.swap(next);
        }
        std::sort(m_sums.begin(), m_sums.end(), [](const Part &x, const Part &y) { return x.least < y.least; });
        m_mostUpTo.reserve(m_sums.size());
        for (const Part &s : m_sums)
            m_mostUpTo.push_back(m_mostUpTo.empty() ? s.most : std::max(m_mostUpTo.back(), s.most));
    }
    const std::vector<Part> &all() const { return m_sums; }
    bool reaches(double leastAtMost, double mostAtLeast) const {
        const auto end = std::upper_bound(m_sums.begin(), m_sums.end(), leastAtMost,
                                          [](double v, const Part &s) { return v < s.least; });
        return end != m_sums.begin() && m_mostUpTo[size_t(end - m_sums.begin() - 1)] >= mostAtLeast;
    }

private:
    std::vector<Part> m_sums;
    std::vector<double> m_mostUpTo;
};

}  // namespace

namespace {

// A figure's readings with one of its doubtful glyphs left out, where it has two or more: the
// glyph left out may be the other's misreading ("3,15" for 3,7, its 1 a 7 and its 5 read where
// nothing is), and such a reading, keeping the other as read, is no better than the figure.
// The other readings change one glyph each as well, but are never taken for such a reading.
QList<Amount> readingsDroppingOneOfSeveral(const QString &raw, bool below) {
    QList<Amount> out;
    const auto inDoubt = [](QChar c) { return LabelReader::doubtOf(c) != platform::vision::TextGlyph::Sure; };
    if (std::count_if(raw.begin(), raw.end(), inDoubt) < 2)
        return out;
    const QString t = plainText(raw);
    for (qsizetype i = 0; i < raw.size(); ++i)
        if (inDoubt(raw[i]))
            if (const QString other = t.left(i) + t.mid(i + 1); isFigure(other))
                if (const auto value = groupNumber(other))
                    out << amountOf(other, *value, below);
    return out;
}

}  // namespace

// Confirmed: the reading passes one of the checks and every other reading that the rows do not
// rule out fails it.
bool confirmed(const Amount &reading, const QList<Amount> &others, const std::function<bool(const Amount &)> &ruledOut,
               const QList<std::function<bool(const Amount &)>> &checks) {
    if (ruledOut(reading))
        return false;
    for (const auto &passes : checks) {
        if (!passes(reading))
            continue;
        if (std::none_of(others.begin(), others.end(),
                         [&](const Amount &o) { return !ruledOut(o) && passes(o); }))
            return true;
    }
    return false;
}

// At most this many readings of a figure, times the sums of two others' readings, are tried
// against the energy; beyond it (a label read as garble) nothing is confirmed by it.
constexpr double mostTries = 1e6;

// Leaves out the kcal and the three figures in doubt that the label does not confirm. Each is
// first checked on its own (kcal by its kJ figure, a nutrient by its portion column); those
// left are checked together against the energy: a figure's reading is confirmed when the
// readings of all figures in doubt fit the energy as read, and none of the combinations that
// fit has another reading for it.
void confirmDoubtful(NutritionFacts &f, const TableFacts &t, std::optional<Grams> &protein,
                     std::optional<Grams> &carbs, std::optional<Grams> &fat) {
    std::array<std::optional<Grams> *, 3> macros{&protein, &carbs, &fat};
    constexpr std::array<double, 3> factors{kcalPerGramProtein, kcalPerGramCarbs, kcalPerGramFat};
    // A whole figure where the table prints separators may have lost its own; a row with one
    // figure in a table of two columns may have lost the first.
    const auto separatorMissed = [&t](const Grams &g) { return t.separators && g.maybeLostComma; };
    const auto columnMissed = [&t](const Grams &g) { return t.twoColumns && !g.portion; };
    // A part bounds its whole only as it may have been printed: never a figure over 100 g in
    // 100 g, nor a whole one that may have lost its separator ("394 g" sugars for 39,4).
    const auto bound = [&t, &separatorMissed](const std::optional<Grams> &part) {
        return part && !(t.per100 && part->value > 100) && !separatorMissed(*part) ? part : std::nullopt;
    };
    const std::optional<Grams> sugars = bound(t.sugars), saturates = bound(t.saturates);
    const auto ruledOut = [&t, &sugars, &saturates](size_t j, const Amount &a) {
        if (t.per100 && a.low > 100)
            return true;
        // Two decimals (a hundredth's width) where the table prints one.
        if (t.oneDecimal && a.value >= 0 && a.low > 0 && a.high - a.low < 0.05)
            return true;
        // A whole figure below 10 g where the table prints tenths there.
        if (t.tenths && a.value >= 0 && a.value < 10 && a.high - a.low > 0.5)
            return true;
        if (j == 1 && sugars && a.high < sugars->amount.low)
            return true;
        if (j == 2 && saturates && a.high < saturates->amount.low)
            return true;
        return false;
    };

    // Each figure's readings, its own first; figure 3 is the kcal, 4 the fibre. One reading:
    // not in doubt.
    std::array<QList<Amount>, 5> readings;
    std::array<bool, 5> present{};
    // A figure whose unit was read as a digit, read both ways (the digit its unit, or its own
    // and the unit lost) with every other reading of each: the one that its %RI allows, where
    // it allows just one.
    const auto byIntakeAlone = [&t, &ruledOut](size_t j, const Grams &g) -> std::optional<Amount> {
        if (!g.byIntake)
            return std::nullopt;
        const bool last = g.unit == Grams::Unit::LastDigit;
        QList<Amount> passing;
        for (const QString &text : {last ? g.raw.chopped(1) : g.raw, last ? g.raw : g.raw + g.unitDigit}) {
            const QString plain = plainText(text);
            QList<Amount> all;
            if (const auto value = groupNumber(text); value && isFigure(plain))
                all << amountOf(plain, *value, g.below);
            const bool whole = !plain.contains(QLatin1Char(',')) && !plain.contains(QLatin1Char('.'));
            all << otherReadings(text, g.below, false, t.separators && whole && plain.size() >= 2);
            for (const Amount &a : all)
                if (a.value >= 0 && !ruledOut(j, a) && a.high >= g.byIntake->low - 1e-9 &&
                    a.low <= g.byIntake->high + 1e-9 &&
                    std::none_of(passing.begin(), passing.end(), [&a](const Amount &p) { return p.value == a.value; }))
                    passing << a;
        }
        return passing.size() == 1 ? std::optional(passing.first()) : std::nullopt;
    };
    // Figure j settled on one reading: the figure is that, as if read without doubt.
    const auto settle = [&macros, &readings](size_t j, const Amount &reading) {
        Grams &g = **macros[j];
        g.amount = reading;
        g.value = reading.value;
        g.raw = QString::number(g.value);
        g.maybeLostComma = false;
        readings[j] = {g.amount};
    };
    for (size_t j = 0; j < 3; ++j) {
        if (!*macros[j])
            continue;
        Grams &g = **macros[j];
        present[j] = true;
        if (g.unit != Grams::Unit::Read) {
            if (const auto settled = byIntakeAlone(j, g)) {
                settle(j, *settled);
                g.unit = Grams::Unit::Read;
            } else {
                readings[j] = {g.amount, Amount{-1, 0, 1000}};
            }
            continue;
        }
        readings[j] << g.amount;
        // "<0,5 g" is the threshold labels print for these three ("<1 g" on some): any other
        // figure after a "<" was misread, however sure the recogniser was of it.
        const bool threshold = g.below && (g.value == 0.5 || g.value == 1);
        if (!g.doubtful() && !separatorMissed(g) && !columnMissed(g) && (threshold || !g.below))
            continue;
        // "<0,5 g" read in doubt is still that.
        if (g.below && g.value == 0.5 && !columnMissed(g))
            continue;
        QList<Amount> others = otherReadings(g.raw, g.below, false, separatorMissed(g));
        if (g.below && !threshold)
            others << Amount{0.5, 0, 0.5} << Amount{1, 0, 1};
        // The portion's figure, as read or, where nothing of a second column was read, as any
        // other reading of it ("33 g" for its 3,3 g).
        if (columnMissed(g)) {
            if (t.share && t.share->low > 0) {
                const QList<Amount> asRead = g.secondNumber ? QList<Amount>{g.amount} : QList<Amount>{g.amount} + others;
                for (const Amount &a : asRead)
                    others << (a.value < 0 ? a : Amount{a.value / t.share->low, a.low / t.share->high, a.high / t.share->low});
            } else {
                others << Amount{-1, 0, 1000};  // any figure at all: nothing confirms it
            }
        }
        // A reading of the same value ("9" for "9,0") shows the user the same figure: no other.
        for (const Amount &o : others)
            if (!ruledOut(j, o) && o.value != g.amount.value)
                readings[j] << o;
        // In doubt with nothing else it could read: whatever it reads. Read as it cannot be
        // ("१११ g" per 100 g), it may be any figure too, and only a check that its own reading
        // fails and one other reading passes tells which.
        if (others.isEmpty())
            readings[j] = {g.amount, Amount{-1, 0, 1000}};
        else if (ruledOut(j, g.amount))
            readings[j] << Amount{-1, 0, 1000};
    }
    if (f.kcal) {
        present[3] = true;
        const auto asKcal = [](const Amount &kj) {
            return Amount{kj.value, kj.low / mostKjPerKcal, kj.high / leastKjPerKcal};
        };
        if (t.energy.printed) {
            readings[3] << kcalAmount(t.energy.printed->value);
            if (t.energy.doubtful())
                for (const Amount &o : otherReadings(t.energy.printed->raw, false, true))
                    if (!t.per100 || o.low <= kMaxKcalPer100)
                        readings[3] << o;
        } else {
            readings[3] << asKcal(kcalAmount(t.energy.kj->value));
            if (t.energy.doubtful())
                for (const Amount &o : otherReadings(t.energy.kj->raw, false, true))
                    readings[3] << asKcal(o);
        }
        // A figure that may be the portion's: the 100 g energy it would give is another reading.
        if (t.energy.columnMissed) {
            const QList<Amount> asRead = readings[3];
            for (const Amount &a : asRead)
                if (t.share && t.share->low > 0 && a.value >= 0)
                    readings[3] << Amount{a.value / t.share->low, a.low / t.share->high, a.high / t.share->low};
            if (!t.share || t.share->low <= 0)
                readings[3] << Amount{-1, 0, 1e6};
        }
        // A kJ figure beside it that no kcal reading fits shows a digit lost in one or the
        // other, however sure the recogniser was.
        const bool kjDisagrees = t.energy.printed && t.energy.kj && !hasDoubt(t.energy.kj->raw) &&
                                 std::none_of(readings[3].begin(), readings[3].end(), [&t](const Amount &kcal) {
                                     return kjFits(kcal, kcalAmount(t.energy.kj->value));
                                 });
        if ((t.energy.doubtful() && readings[3].size() == 1) || kjDisagrees)
            readings[3] << Amount{-1, 0, 1e6};
        if (t.energy.printed && t.energy.kj && hasDoubt(t.energy.kj->raw) && !t.energy.doubtful() &&
            !kjFits(readings[3].first(), kcalAmount(t.energy.kj->value)))
            readings[3] << Amount{-1, 0, 1e6};
    }
    // Fibre counts with its readings when listed, as none when not (the energy allows for it).
    if (t.fibre) {
        present[4] = true;
        readings[4] << t.fibre->amount;
        if (t.fibre->doubtful())
            readings[4] << otherReadings(t.fibre->raw, t.fibre->below, false);
    } else if (!t.fibreListed) {
        present[4] = true;
        readings[4] << Amount{};
    }
    const auto sole = [&readings](size_t j) { readings[j] = {readings[j].first()}; };
    const auto onlyOwnPasses = [&readings](size_t j, const std::function<bool(const Amount &)> &passes) {
        return passes(readings[j].first()) &&
               std::none_of(readings[j].begin() + 1, readings[j].end(), [&](const Amount &o) { return passes(o); });
    };

    // On their own: the kcal by the kJ figure beside it, a nutrient by its portion column.
    // A kJ figure of the same row stands in the same column: it cannot tell which.
    if (present[3] && readings[3].size() > 1 && t.energy.printed && t.energy.kj && !t.energy.columnMissed) {
        QList<Amount> kjs{kcalAmount(t.energy.kj->value)};
        if (hasDoubt(t.energy.kj->raw))
            kjs << otherReadings(t.energy.kj->raw, false, true);
        bool fits = false, otherFits = false;
        for (qsizetype i = 0; i < readings[3].size(); ++i)
            for (const Amount &kj : kjs)
                if (readings[3][i].value < 0 || kjFits(readings[3][i], kj)) {
                    fits = true;
                    otherFits = otherFits || i != 0;
                }
        if (fits && !otherFits)
            sole(3);
    }
    // And by the %RI beside it, the grams that its rounding for print allows.
    for (size_t j = 0; j < 3; ++j) {
        if (!present[j] || readings[j].size() == 1)
            continue;
        Grams &g = **macros[j];
        QList<std::function<bool(const Amount &)>> checks;
        if (t.share && g.portion && !g.portionDoubtful)
            checks << [share = *t.share, portion = *g.portion](const Amount &a) {
                return a.low >= 0 && portion.high >= a.low * share.low - 1e-9 && portion.low <= a.high * share.high + 1e-9;
            };
        if (g.byIntake)
            checks << [intake = *g.byIntake](const Amount &a) {
                return a.value < 0 || (a.high >= intake.low - 1e-9 && a.low <= intake.high + 1e-9);
            };
        for (const auto &passes : checks) {
            if (onlyOwnPasses(j, passes)) {
                sole(j);
                break;
            }
            // Its own reading contradicted by a figure read without doubt, and just one other
            // reading of its doubt agreeing with it: the figure is that reading.
            if (passes(readings[j].first()))
                continue;
            // Readings of one value ("9" and "9,0") agree as one, within either's rounding.
            QList<Amount> agreeing;
            // Whether each agrees by some reading other than one leaving out one of several
            // doubtful glyphs: such a reading is never settled on, though it still stands
            // against the others.
            QList<bool> keepsAll;
            const QList<Amount> dropping = readingsDroppingOneOfSeveral(g.raw, g.below);
            for (qsizetype r = 1; r < readings[j].size(); ++r) {
                const Amount &a = readings[j][r];
                if (a.value < 0 || !passes(a))
                    continue;
                const bool drops = std::any_of(dropping.begin(), dropping.end(), [&a](const Amount &d) {
                    return d.value == a.value && d.low == a.low && d.high == a.high;
                });
                const auto same = std::find_if(agreeing.begin(), agreeing.end(), [&a](const Amount &o) { return o.value == a.value; });
                if (same == agreeing.end()) {
                    agreeing << a;
                    keepsAll << !drops;
                } else {
                    *same = Amount{a.value, std::min(same->low, a.low), std::max(same->high, a.high)};
                    keepsAll[same - agreeing.begin()] = keepsAll[same - agreeing.begin()] || !drops;
                }
            }
            if (agreeing.size() == 1 && keepsAll.first()) {
                settle(j, agreeing.first());
                break;
            }
        }
    }

    // Together, against the energy.
    const bool energyCounts =
        t.energyConfirms && !t.otherSources && std::all_of(present.begin(), present.end(), [](bool p) { return p; });
    qsizetype combinations = 1;
    for (const auto &r : readings)
        combinations *= std::max<qsizetype>(1, r.size());
    if (energyCounts && combinations > 1) {
        std::array<std::vector<Part>, 5> parts;
        for (size_t j = 0; j < 5; ++j)
            for (const Amount &a : readings[j])
                parts[j].push_back(j < 3 ? sourcePart(a, factors[j]) : j == 3 ? kcalPart(a) : sourcePart(a, kcalPerGramFibre));
        const double leastAtMost = energyRoomKcal;
        const double mostAtLeast = -energyRoomKcal - (t.fibreListed ? 0 : unlistedFibreKcal);
        // Figure j's readings that fit with some reading of the four others, these split in two
        // halves whose sums are met in the middle.
        const auto fitting = [&](size_t j) {
            std::vector<size_t> others;
            for (size_t k = 0; k < 5; ++k)
                if (k != j)
                    others.push_back(k);
            std::sort(others.begin(), others.end(), [&](size_t x, size_t y) { return parts[x].size() > parts[y].size(); });
            // The work is bounded before it is done: both halves' sums, and the tries of the
            // figure's readings against one.
            const double oneSize = double(parts[others[0]].size()) * double(parts[others[3]].size());
            const double twoSize = double(parts[others[1]].size()) * double(parts[others[2]].size());
            if (oneSize * double(parts[j].size()) > mostTries || twoSize > mostTries)
                return std::optional<std::vector<bool>>();
            const Sums one({&parts[others[0]], &parts[others[3]]});
            const Sums two({&parts[others[1]], &parts[others[2]]});
            std::vector<bool> fits(parts[j].size(), false);
            // Its own reading, then the others until one fits: no more is asked of them.
            for (size_t r = 0; r < parts[j].size(); ++r) {
                for (const Part &s : one.all())
                    if (two.reaches(leastAtMost - parts[j][r].least - s.least, mostAtLeast - parts[j][r].most - s.most)) {
                        fits[r] = true;
                        break;
                    }
                if (r > 0 && fits[r])
                    break;
            }
            return std::optional(fits);
        };
        bool anyFits = false, tried = true;
        std::array<bool, 5> otherFits{};
        for (size_t j = 0; j < 4 && tried; ++j) {
            const auto fits = fitting(j);
            tried = bool(fits);
            if (!fits)
                break;
            anyFits = anyFits || std::find(fits->begin(), fits->end(), true) != fits->end();
            otherFits[j] = std::find(fits->begin() + 1, fits->end(), true) != fits->end();
        }
        for (size_t j = 0; j < 4 && tried; ++j)
            if (anyFits && !otherFits[j])
                sole(j);
        // No reading of the figures fits the energy: the energy itself was misread, unless
        // its kJ figure confirms it.
        if (tried && !anyFits && !t.energy.bothUnits)
            readings[3] << Amount{-1, 0, 1e6};
    }

    // An energy left out for doubt still bounds the figures: when they give more than any of
    // its readings, one of them was misread (most often a comma lost in both columns, which
    // then agree), and none is taken.
    if (present[3] && readings[3].size() > 1) {
        const bool bounded = std::none_of(readings[3].begin(), readings[3].end(), [](const Amount &a) { return a.value < 0; });
        double most = 0, least = 0;
        for (const Amount &kcal : readings[3])
            most = std::max(most, kcal.high);
        // A figure that may be any figure bounds nothing.
        for (size_t j = 0; j < 3; ++j)
            if (present[j] && std::none_of(readings[j].begin(), readings[j].end(), [](const Amount &a) { return a.value < 0; }))
                least += factors[j] * readings[j].first().low;
        if (bounded && (1 - energyRoom) * least - energyRoomKcal > most)
            for (size_t j = 0; j < 3; ++j)
                present[j] = false, macros[j]->reset();
    }
    for (size_t j = 0; j < 3; ++j)
        if (present[j] && readings[j].size() > 1)
            macros[j]->reset();
    if (present[3] && readings[3].size() > 1)
        f.kcal.reset();
}


// Checks of the figures against the energy, and of whole figures that may have lost a separator.

namespace {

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

}  // namespace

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

// A nutrient's figures in the two columns agree when some true values within their rounding
// stand in the portion's share.
bool columnsAgree(const Grams &g, const Share &share) {
    if (!g.portion)
        return true;
    return g.portion->high >= g.amount.low * share.low - 1e-9 && g.portion->low <= g.amount.high * share.high + 1e-9;
}

// A figure as it would read had the recogniser kept a decimal separator it dropped: "18"
// as 1.8 (by 10), "125" as 12.5 or 1.25 (by 10 or 100).
Grams shifted(const Grams &g, double by) {
    Grams s = g;
    s.value /= by;
    s.amount = {g.amount.value / by, g.amount.low / by, g.amount.high / by};
    return s;
}

bool portionMisreadAgrees(const Grams &g, const Share &share) {
    if (!g.portion || g.below)
        return false;
    const QString t = plainText(g.portionRaw);
    QList<Amount> readings;
    if (hasDoubt(g.portionRaw))
        readings = otherReadings(g.portionRaw, false, false);
    if (t.size() >= 2 && std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); }))
        for (const double by : {10.0, 100.0})
            readings << Amount{g.portion->value / by, g.portion->low / by, g.portion->high / by};
    return std::any_of(readings.begin(), readings.end(), [&](const Amount &a) {
        Grams read = g;
        read.portion = a;
        return a.value >= 0 && columnsAgree(read, share);
    });
}

namespace {

// Whether the printed energy and the three figures agree: they give no more than the energy
// (withinEnergy), and not so much less that a large part of it is unaccounted for: fibre,
// alcohol and the like add only a little, so at least 80 % of it, less 5 kcal for small
// figures rounded for print.
constexpr double leastAccountedShare = 0.8;
constexpr double leastAccountedRoomKcal = 5;

}  // namespace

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
        if (!share || !g.portion || g.portionDoubtful || !columnsAgree(g, *share))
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

}  // namespace scan::LabelParser
