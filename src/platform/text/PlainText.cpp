#include "platform/text/PlainText.h"

#include "platform/text/Graphemes.h"

#include <QStringList>
#include <QStringView>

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

bool endsSentence(const QString &character) {
    return character == QLatin1String(".") || character == QLatin1String("!") || character == QLatin1String("?")
           || character == QStringView(u"。") || character == QStringView(u"！") || character == QStringView(u"？");
}

}  // namespace

// How much of a text is read for a cap of `maxCharacters`: room for every character to carry
// marks and joiners, and for invisible characters that are dropped.
constexpr qsizetype readPerCharacter = 64;

QString oneLine(const QString &text, qsizetype maxCharacters) {
    if (maxCharacters <= 0)
        return {};
    const bool whole = maxCharacters >= text.size() / readPerCharacter + 1;
    const QList<char32_t> in = codePoints(whole ? text : text.left(maxCharacters * readPerCharacter));
    QString out;
    out.reserve(text.size());
    char32_t kept = 0;  // the last code point written
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char32_t c = in.at(i);
        const char32_t next = i + 1 < in.size() ? in.at(i + 1) : 0;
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
            const bool joinsEmoji = c == zeroWidthJoiner && isPictographic(next) &&
                                    (isPictographic(kept) || kept == emojiPresentation || isSkinTone(kept));
            const bool flagTag = isTag(c) && (kept == blackFlag || isTag(kept));
            if (!joinsEmoji && !flagTag)
                continue;
        }
        out.append(QStringView(QChar::fromUcs4(c)));
        kept = c;
    }
    return Graphemes::first(out, maxCharacters);
}

QString message(const QString &text, qsizetype maxCharacters) {
    if (maxCharacters <= 1)
        return {};
    // However long the message, no more of it is read than could be shown.
    const QString head = text.left(maxCharacters * readPerCharacter);
    const QString clean = oneLine(head, head.size());
    if (clean == text && Graphemes::count(clean) <= maxCharacters)
        return text;
    const QStringList characters = Graphemes::split(clean.simplified());
    if (characters.size() <= maxCharacters)
        return characters.join(QString());
    // The sentences that fit, whole.
    for (qsizetype i = maxCharacters - 1; i >= 0; --i) {
        if (endsSentence(characters.at(i)) && characters.at(i + 1) == QLatin1String(" "))
            return characters.mid(0, i + 1).join(QString());
    }
    // No sentence ends in time: whole words up to the limit, and a mark that more was said.
    qsizetype end = maxCharacters - 1;
    for (qsizetype i = end; i > maxCharacters / 2; --i) {
        if (characters.at(i) == QLatin1String(" ")) {
            end = i;
            break;
        }
    }
    return characters.mid(0, end).join(QString()).trimmed() + QStringLiteral("…");
}

}  // namespace platform::PlainText
