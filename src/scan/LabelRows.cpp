#include "scan/LabelRows.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace scan::LabelReader {

namespace {

// Fullwidth (U+FF10-FF19), Arabic-Indic (U+0660-0669), Devanagari (U+0966-096F), Bengali
// (U+09E6-09EF) and Thai (U+0E50-0E59) digits stand for doubtful ones: no label read here prints
// them.
constexpr char16_t kOtherDigitZero = 0xFF10;
constexpr char16_t kHowManyZero = 0x0660;
constexpr char16_t kBothZero = 0x0966;
constexpr char16_t kSeparatorAfterZero = 0x09E6;
constexpr char16_t kOtherDigitSeparatorAfterZero = 0x0E50;
constexpr char16_t kZeroes[] = {kOtherDigitZero, kHowManyZero, kBothZero, kSeparatorAfterZero,
                                kOtherDigitSeparatorAfterZero};

// The doubt a form stands for. A digit that may stand for more or fewer glyphs may also have
// a separator lost beside it: the one form says both.
unsigned formOf(unsigned doubt) {
    using platform::vision::TextGlyph;
    if (doubt & TextGlyph::HowMany)
        doubt &= ~unsigned(TextGlyph::SeparatorAfter);
    return doubt & (TextGlyph::WhichGlyph | TextGlyph::HowMany | TextGlyph::SeparatorAfter);
}

// The zero of each form, by its doubt flags (formOf).
char16_t zeroOf(unsigned form) {
    using platform::vision::TextGlyph;
    switch (form) {
    case TextGlyph::WhichGlyph:
        return kOtherDigitZero;
    case TextGlyph::HowMany:
        return kHowManyZero;
    case TextGlyph::SeparatorAfter:
        return kSeparatorAfterZero;
    case TextGlyph::WhichGlyph | TextGlyph::SeparatorAfter:
        return kOtherDigitSeparatorAfterZero;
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

// The bend the printed lines share, as the height to take off a piece's centre at `x`: a table
// bowed round a bottle bends every row alike, and a tilted photo slants them alike.
struct Bend {
    double a = 0, b = 0;
    double at(double x) const { return a * x + b * x * x; }
};

// Fitted to the slopes between each piece and its nearest neighbour on the right, no wider
// than a column's gap away and within the tolerance: a row's own words and figures show how it
// runs across, where the gap between a name and its figures may be too wide to bridge. Pairs
// that stray from the fit are dropped and it is fitted again; with too few pairs the lines are
// taken as straight.
Bend bendOf(const QList<platform::vision::TextPiece> &pieces, double tolerance) {
    using platform::vision::TextPiece;
    QList<double> letterWidths;
    for (const auto &p : pieces)
        if (!p.text.isEmpty())
            letterWidths.append(p.box.width() / double(p.text.size()));
    if (letterWidths.isEmpty())
        return {};
    std::sort(letterWidths.begin(), letterWidths.end());
    const double letter = letterWidths[letterWidths.size() / 2];
    // Which way a piece's letters reach past the body of its line: two pieces' box tops stand
    // alike where both reach up (capitals, digits, "k"), their bottoms where neither reaches
    // down; "<0,5" and "g" compare neither way. Pieces of other marks (rules, dashes, slashes)
    // compare none.
    enum Reach { None = 0, Up = 1, Down = 2, Odd = 4 };
    const auto reach = [](const TextPiece &p) {
        static const QString up = QStringLiteral("bdfhklt"), down = QStringLiteral("gjpqy,;");
        static const QString plain = QStringLiteral(".<%:");
        int out = None;
        bool word = false;
        for (const QChar c : p.text) {
            word = word || c.isLetterOrNumber();
            if (c.isUpper() || c.isDigit() || up.contains(c))
                out |= Up;
            if (down.contains(c))
                out |= Down;
            else if (!c.isLetterOrNumber() && !plain.contains(c))
                out |= Odd;
        }
        return word ? out : Odd;
    };
    const auto level = [&reach](const TextPiece &p, const TextPiece &q) -> std::optional<std::pair<double, double>> {
        const int rp = reach(p), rq = reach(q);
        if ((rp | rq) & Odd)
            return std::nullopt;
        if (rp & rq & Up)
            return std::pair(p.box.y() + p.box.height(), q.box.y() + q.box.height());
        if (!((rp | rq) & Down))
            return std::pair(p.box.y(), q.box.y());
        return std::nullopt;
    };
    const auto middle = [](const TextPiece &p) { return p.box.x() + p.box.width() / 2; };
    const auto centre = [](const TextPiece &p) { return p.box.y() + p.box.height() / 2; };
    struct Pair {
        double dx, dxx, dy;
    };
    QList<Pair> pairs;
    for (const auto &p : pieces) {
        const TextPiece *next = nullptr;
        double nearest = 8 * letter;
        for (const auto &q : pieces) {
            const double gap = q.box.left() - p.box.right();
            if (&q != &p && gap > -0.5 * letter && gap < nearest && std::fabs(centre(q) - centre(p)) < tolerance) {
                nearest = gap;
                next = &q;
            }
        }
        if (!next)
            continue;
        if (const auto heights = level(p, *next)) {
            const double x0 = middle(p), x1 = middle(*next);
            pairs.append({x1 - x0, x1 * x1 - x0 * x0, heights->second - heights->first});
        }
    }
    Bend bend;
    for (int round = 0; round < 3; ++round) {
        // Least squares of dy = a dx + b dxx over the pairs that fit the last round's bend.
        double sxx = 0, sxy = 0, syy = 0, sx = 0, sy = 0;
        int used = 0;
        for (const Pair &pr : pairs) {
            if (round > 0 && std::fabs(pr.dy - bend.a * pr.dx - bend.b * pr.dxx) > tolerance / 3)
                continue;
            sxx += pr.dx * pr.dx;
            sxy += pr.dx * pr.dxx;
            syy += pr.dxx * pr.dxx;
            sx += pr.dx * pr.dy;
            sy += pr.dxx * pr.dy;
            ++used;
        }
        const double det = sxx * syy - sxy * sxy;
        if (used < 8 || !(std::fabs(det) > 1e-18))
            return {};
        bend = {(sx * syy - sy * sxy) / det, (sy * sxx - sx * sxy) / det};
    }
    return bend;
}

}  // namespace

QChar doubtful(QChar digit, unsigned doubt) {
    using platform::vision::TextGlyph;
    if (digit < QLatin1Char('0') || digit > QLatin1Char('9') || formOf(doubt) == TextGlyph::Sure)
        return digit;
    return QChar(zeroOf(formOf(doubt)) + (digit.unicode() - u'0'));
}

QChar plain(QChar c) {
    for (const char16_t zero : kZeroes)
        if (c.unicode() >= zero && c.unicode() <= zero + 9)
            return QChar(u'0' + (c.unicode() - zero));
    return c;
}

unsigned doubtOf(QChar c) {
    using platform::vision::TextGlyph;
    for (const unsigned doubt : {unsigned(TextGlyph::WhichGlyph), unsigned(TextGlyph::HowMany),
                                 unsigned(TextGlyph::WhichGlyph | TextGlyph::HowMany),
                                 unsigned(TextGlyph::SeparatorAfter),
                                 unsigned(TextGlyph::WhichGlyph | TextGlyph::SeparatorAfter)})
        if (c.unicode() >= zeroOf(doubt) && c.unicode() <= zeroOf(doubt) + 9)
            return doubt;
    return TextGlyph::Sure;
}

namespace {

// The pieces in rows, heights measured along `bend`: left to right, each piece joins the row
// whose first piece or last piece (its neighbour on the left) lies nearest its height, within
// the tolerance, so that a row follows its line where the photo is tilted, not one straight
// band. Rows top first: of two rows, the one whose piece is higher where they stand nearest
// across.
QList<QList<platform::vision::TextPiece>> rowsAlong(const QList<platform::vision::TextPiece> &pieces, double median,
                                                    double tolerance, const Bend &bend) {
    using platform::vision::TextPiece;
    const auto middle = [](const TextPiece &p) { return p.box.x() + p.box.width() / 2; };
    const auto centre = [&bend, &middle](const TextPiece &p) {
        return p.box.y() + p.box.height() / 2 - bend.at(middle(p));
    };
    QList<TextPiece> sorted = pieces;
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return a.box.x() < b.box.x(); });
    QList<QList<TextPiece>> rows;
    for (const auto &piece : sorted) {
        qsizetype best = -1;
        // A piece boxed taller than a line (a bent word, or several boxed as one) has its line
        // anywhere within the excess.
        double bestDistance = tolerance + std::max(0.0, piece.box.height() - median) / 2;
        for (qsizetype r = 0; r < rows.size(); ++r) {
            const double distance = std::min(std::fabs(centre(piece) - centre(rows[r].first())),
                                             std::fabs(centre(piece) - centre(rows[r].last())));
            if (distance < bestDistance) {
                best = r;
                bestDistance = distance;
            }
        }
        if (best >= 0)
            rows[best].append(piece);
        else
            rows.append({piece});
    }
    const auto above = [&](const QList<TextPiece> &a, const QList<TextPiece> &b) {
        double across = -1, aCentre = 0, bCentre = 0;
        for (const auto &p : a)
            for (const auto &q : b)
                if (const double d = std::fabs(middle(p) - middle(q)); across < 0 || d < across) {
                    across = d;
                    aCentre = centre(p);
                    bCentre = centre(q);
                }
        return aCentre > bCentre;
    };
    QList<QList<TextPiece>> ordered;
    for (const auto &row : rows) {
        qsizetype at = 0;
        while (at < ordered.size() && !above(row, ordered[at]))
            ++at;
        ordered.insert(at, row);
    }
    return ordered;
}

}  // namespace

QStringList groupIntoRows(const QList<platform::vision::TextPiece> &pieces) {
    if (pieces.isEmpty())
        return {};
    QList<double> heights;
    for (const auto &p : pieces)
        heights.append(p.box.height());
    std::sort(heights.begin(), heights.end());
    const double median = heights[heights.size() / 2];
    const double tolerance = std::max(0.6 * median, 0.004);

    auto rows = rowsAlong(pieces, median, tolerance, {});
    // Where the lines share a bend, heights are measured along it; that reading is taken where
    // it puts the pieces on fewer rows (a bowed row's name and figures joined), never where it
    // splits rows a straight reading kept whole.
    if (const Bend bend = bendOf(pieces, tolerance); bend.a != 0 || bend.b != 0)
        if (auto bent = rowsAlong(pieces, median, tolerance, bend); bent.size() < rows.size())
            rows = std::move(bent);
    QStringList out;
    for (const auto &row : rows) {
        QStringList texts;
        for (const auto &p : row)
            texts.append(marked(p));
        out.append(texts.join(QLatin1Char(' ')));
    }
    return out;
}

}  // namespace scan::LabelReader
