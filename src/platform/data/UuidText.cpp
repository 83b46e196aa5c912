/*
 * Turns UUIDs into upper-case hyphenated text and back, accepting either letter case but no braces
 * or other layouts. The QString parser narrows its input to ASCII and hands it to the Latin-1 one,
 * which does the decoding.
 */
#include "platform/data/UuidText.h"

namespace platform {

QString uuidText(const QUuid &id) {
    return id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> parseUuid(const QString &text) {
    if (text.size() != 36)
        return std::nullopt;
    char ascii[36];
    for (int i = 0; i < 36; ++i) {
        const char16_t c = text.at(i).unicode();
        // Checked before narrowing: U+0141 cast to char would become 0x41, an 'A', and pass as a
        // digit.
        if (c > 0x7f)
            return std::nullopt;
        ascii[i] = char(c);
    }
    return parseUuid(QLatin1StringView(ascii, 36));
}

std::optional<QUuid> parseUuid(QLatin1StringView text) {
    if (text.size() != 36)
        return std::nullopt;
    // 8-4-4-4-12 hexadecimal digits, either case.
    quint64 high = 0, low = 0;
    int digits = 0;
    for (int i = 0; i < 36; ++i) {
        const char c = text.data()[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-')
                return std::nullopt;
            continue;
        }
        int v;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else
            return std::nullopt;
        // Digits 0 to 15 fill high and 16 to 31 fill low, so neither half shifts a digit out.
        quint64 &half = digits < 16 ? high : low;
        half = (half << 4) | quint64(v);
        ++digits;
    }
    return QUuid(uint(high >> 32), ushort(high >> 16), ushort(high), uchar(low >> 56), uchar(low >> 48),
                 uchar(low >> 40), uchar(low >> 32), uchar(low >> 24), uchar(low >> 16), uchar(low >> 8), uchar(low));
}

}  // namespace platform
