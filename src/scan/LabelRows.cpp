#include "scan/LabelRows.h"

#include <algorithm>
#include <cmath>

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
    using platform::vision::TextPiece;
    if (pieces.isEmpty())
        return {};
    QList<double> heights;
    for (const auto &p : pieces)
        heights.append(p.box.height());
    std::sort(heights.begin(), heights.end());
    const double median = heights[heights.size() / 2];
    const double tolerance = std::max(0.6 * median, 0.004);

    const auto centre = [](const TextPiece &p) { return p.box.y() + p.box.height() / 2; };
    const auto middle = [](const TextPiece &p) { return p.box.x() + p.box.width() / 2; };
    // Left to right, each piece joins the row whose first piece or last piece (its neighbour on
    // the left) lies nearest its height, within the tolerance: a row follows its line where the
    // table is bent round a bottle or the photo is tilted, not one straight band.
    QList<TextPiece> sorted = pieces;
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return a.box.x() < b.box.x(); });
    QList<QList<TextPiece>> rows;
    for (const auto &piece : sorted) {
        qsizetype best = -1;
        double bestDistance = tolerance;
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
    // Top first: of two rows, the one whose piece is higher where they stand nearest across.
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
    QList<const QList<TextPiece> *> ordered;
    for (const auto &row : rows) {
        qsizetype at = 0;
        while (at < ordered.size() && !above(row, *ordered[at]))
            ++at;
        ordered.insert(at, &row);
    }
    QStringList out;
    for (const auto *row : ordered) {
        QStringList texts;
        for (const auto &p : *row)
            texts.append(marked(p));
        out.append(texts.join(QLatin1Char(' ')));
    }
    return out;
}

}  // namespace scan::LabelReader
