/*
 * Turns text into a single line of limited length. The UTF-16 input is first decoded to code
 * points, then filtered in one pass that makes breaks into spaces and drops control and format
 * characters, except those that hold an emoji or flag together. Each decision looks only at the
 * next code point and the last one written; the length limit is applied last, to the filtered
 * text.
 */
#include "platform/PlainText.h"

#include "platform/Graphemes.h"

#include <unicode/uchar.h>

namespace platform::PlainText {
namespace {

constexpr char32_t zeroWidthJoiner = 0x200D;
constexpr char32_t emojiPresentation = 0xFE0F;
constexpr char32_t blackFlag = 0x1F3F4;  // starts a subdivision flag written in tags

bool isLineBreak(char32_t c) {
    return c == '\n' || c == '\r' || c == '\t' || c == 0x0B || c == 0x0C || c == 0x85 || c == 0x2028 ||
           c == 0x2029;
}

bool isPictographic(char32_t c) {
    return u_hasBinaryProperty(UChar32(c), UCHAR_EXTENDED_PICTOGRAPHIC);
}

bool isSkinTone(char32_t c) {
    return c >= 0x1F3FB && c <= 0x1F3FF;
}

bool isTag(char32_t c) {
    return c >= 0xE0020 && c <= 0xE007F;
}

QList<char32_t> codePoints(const QString &text) {
    QList<char32_t> out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out.append(QChar::surrogateToUcs4(c, text.at(i + 1)));
            ++i;
        } else if (!c.isSurrogate()) {  // a lone half is no character at all
            out.append(c.unicode());
        }
    }
    return out;
}

}  // namespace

QString oneLine(const QString &text, qsizetype maxCharacters) {
    const QList<char32_t> in = codePoints(text);
    QString out;
    out.reserve(text.size());
    char32_t kept = 0;  // the last code point written
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char32_t c = in.at(i);
        const char32_t next = i + 1 < in.size() ? in.at(i + 1) : 0;
        // Must come before the category test: LF, CR and tab are control characters too and would
        // be dropped there, so "a\tb" would become "ab" instead of "a b".
        if (isLineBreak(c)) {
            if (c == '\r' && next == '\n')
                continue;  // CR LF is one break
            out.append(QLatin1Char(' '));
            kept = ' ';
            continue;
        }
        const QChar::Category category = QChar::category(c);
        if (category == QChar::Other_Control)
            continue;
        if (category == QChar::Other_Format) {
            // `next` is the raw neighbour, `kept` the last code point written, so a dropped
            // character before the joiner does not break the sequence.
            const bool joinsEmoji = c == zeroWidthJoiner && isPictographic(next) &&
                                    (isPictographic(kept) || kept == emojiPresentation || isSkinTone(kept));
            // Tags pass only as a run behind the black flag: each one kept lets the next through.
            const bool flagTag = isTag(c) && (kept == blackFlag || isTag(kept));
            if (!joinsEmoji && !flagTag)
                continue;
        }
        out.append(QStringView(QChar::fromUcs4(c)));
        kept = c;
    }
    return Graphemes::first(out, maxCharacters);
}

}  // namespace platform::PlainText
