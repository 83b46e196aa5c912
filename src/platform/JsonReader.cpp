#include "platform/JsonReader.h"

#include <QByteArray>
#include <charconv>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

constexpr int nestingLimit = 1024;  // Qt's reader's

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Whether any of eight bytes may end a run of plain text: a quote, a backslash or a byte that
// is not ASCII (a few others may answer yes too; the byte loop then decides).
bool endsRun(quint64 word) {
    constexpr quint64 ones = 0x0101010101010101ULL;
    constexpr quint64 highs = 0x8080808080808080ULL;
    const quint64 quote = word ^ (ones * '"');
    const quint64 backslash = word ^ (ones * '\\');
    return (((quote - ones) & ~quote) | ((backslash - ones) & ~backslash) | word) & highs;
}

bool isContinuation(uchar b) {
    return (b & 0xc0) == 0x80;
}

// One character of UTF-8 from the lead byte at *p (at least 0x80), as Qt reads it: overlong
// forms, surrogates and code points past U+10FFFF are refused, noncharacters taken. Moves *p
// past it; 0xFFFFFFFF when invalid.
char32_t readUtf8(const char *&p, const char *end) {
    constexpr char32_t invalid = 0xFFFFFFFF;
    const uchar b = uchar(*p);
    int needed;
    char32_t min;
    char32_t uc;
    if (b <= 0xc1)
        return invalid;
    if (b < 0xe0) {
        needed = 2;
        min = 0x80;
        uc = b & 0x1f;
    } else if (b < 0xf0) {
        needed = 3;
        min = 0x800;
        uc = b & 0x0f;
    } else if (b < 0xf5) {
        needed = 4;
        min = 0x10000;
        uc = b & 0x07;
    } else {
        return invalid;
    }
    if (end - p < needed)
        return invalid;
    for (int i = 1; i < needed; ++i) {
        const uchar c = uchar(p[i]);
        if (!isContinuation(c))
            return invalid;
        uc = (uc << 6) | (c & 0x3f);
    }
    if (uc < min || (uc >= 0xd800 && uc <= 0xdfff) || uc > 0x10ffff)
        return invalid;
    p += needed;
    return uc;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The escape sequence after the backslash at *p; moves past it. Any character that is not a
// listed escape stands for itself (as one byte, as Qt reads it).
bool readEscape(const char *&p, const char *end, char32_t &ch) {
    ++p;
    if (p >= end)
        return false;
    const uchar escaped = uchar(*p++);
    switch (escaped) {
    case 'b': ch = 0x8; return true;
    case 'f': ch = 0xc; return true;
    case 'n': ch = 0xa; return true;
    case 'r': ch = 0xd; return true;
    case 't': ch = 0x9; return true;
    case 'u': {
        if (p > end - 4)
            return false;
        ch = 0;
        for (int i = 0; i < 4; ++i) {
            const int v = hexValue(*p++);
            if (v < 0)
                return false;
            ch = (ch << 4) | char32_t(v);
        }
        return true;
    }
    default:
        ch = escaped;  // '"', '\\', '/' and any other
        return true;
    }
}

// A double as Qt's reader keeps it: an integer when it is a whole number in 64 bits.
void keep(double d, JsonReader::Number &out) {
    constexpr double limit = 9223372036854775808.0;  // 2^63
    if (d >= -limit && d < limit && std::trunc(d) == d) {
        out.isInteger = true;
        out.integer = qint64(d);
    } else {
        out.isInteger = false;
        out.real = d;
    }
}

// Qt's reader's conversion of a number's text: an integer text (a fraction of zeros counts as
// none) that fits in 64 bits is an integer; anything else is a double by QByteArray::toDouble,
// kept as an integer when whole. False when toDouble refuses it (no digits, or a value out
// of the double's range). The common forms are read here directly: up to 18 digits of
// integer, or up to 19 digits with a fraction and no exponent, where the correctly rounded
// double cannot overflow, underflow or differ.
bool convertNumber(const char *begin, const char *end, bool isInt, JsonReader::Number &out) {
    const char *p = begin;
    const bool negative = p < end && *p == '-';
    if (negative)
        ++p;
    qsizetype digits = 0;
    bool plain = p < end && isDigit(*p) && isDigit(end[-1]);  // digits, at most one '.' between
    for (const char *d = p; d < end && plain; ++d) {
        if (isDigit(*d))
            ++digits;
        else if (*d != '.')
            plain = false;
    }
    if (isInt && plain && digits == end - p && digits <= 18) {
        qint64 n = 0;
        for (const char *d = p; d < end; ++d)
            n = n * 10 + (*d - '0');
        out.isInteger = true;
        out.integer = negative ? -n : n;
        return true;
    }
    if (isInt) {
        bool ok = false;
        const qlonglong n = QByteArray::fromRawData(begin, end - begin).toLongLong(&ok);
        if (ok) {
            out.isInteger = true;
            out.integer = n;
            return true;
        }
    }
    if (plain && digits <= 19) {
        double d = 0;
        const auto result = std::from_chars(begin, end, d);
        if (result.ec == std::errc() && result.ptr == end) {
            keep(d, out);
            return true;
        }
    }
    bool ok = false;
    const double d = QByteArray::fromRawData(begin, end - begin).toDouble(&ok);
    if (!ok)
        return false;
    keep(d, out);
    return true;
}

}  // namespace

JsonReader::JsonReader(QByteArrayView text)
    : m_begin(text.data()), m_pos(text.data()), m_end(text.data() + text.size()) {}

bool JsonReader::eatSpace() {
    while (m_pos < m_end && isSpace(*m_pos))
        ++m_pos;
    return m_pos < m_end;
}

char JsonReader::nextToken() {
    if (!eatSpace())
        return 0;
    const char token = *m_pos++;
    switch (token) {
    case '[': case '{': case ':': case ',': case ']': case '}': case '"':
        return token;
    default:
        return 0;
    }
}

JsonReader::Type JsonReader::beginDocument() {
    if (m_end - m_pos > 3 && uchar(m_pos[0]) == 0xef && uchar(m_pos[1]) == 0xbb && uchar(m_pos[2]) == 0xbf)
        m_pos += 3;
    if (!eatSpace()) {
        fail();
        return Type::Invalid;
    }
    const Type t = peek();
    if (t != Type::Object && t != Type::Array) {
        fail();
        return Type::Invalid;
    }
    return t;
}

bool JsonReader::endDocument() {
    if (!m_ok)
        return false;
    eatSpace();
    return m_pos == m_end || fail();
}

JsonReader::Type JsonReader::peek() const {
    if (!m_ok || m_pos >= m_end)
        return Type::Invalid;
    switch (*m_pos) {
    case 'n': return Type::Null;
    case 't': case 'f': return Type::Bool;
    case '"': return Type::String;
    case '[': return Type::Array;
    case '{': return Type::Object;
    case ',': case ']': case '}': return Type::Invalid;
    default: return Type::Number;  // or nothing valid: reading it tells
    }
}

bool JsonReader::readBool(bool &value) {
    if (!m_ok)
        return false;
    // As Qt's reader: the word and at least one byte after it.
    if (m_end - m_pos >= 5 && std::memcmp(m_pos, "true", 4) == 0) {
        m_pos += 4;
        value = true;
        return true;
    }
    if (m_end - m_pos >= 6 && std::memcmp(m_pos, "false", 5) == 0) {
        m_pos += 5;
        value = false;
        return true;
    }
    return fail();
}

bool JsonReader::readNumber(Number &value) {
    return m_ok && (scanNumber(value) || fail());
}

bool JsonReader::scanNumber(Number &value) {
    // The grammar Qt's reader scans: [-] (0 | digits) [. digits] [(e|E) [+|-] digits], every
    // part that may be empty allowed to be; the conversion then decides.
    const char *start = m_pos;
    bool isInt = true;
    if (m_pos < m_end && *m_pos == '-')
        ++m_pos;
    if (m_pos < m_end && *m_pos == '0') {
        ++m_pos;
    } else {
        while (m_pos < m_end && isDigit(*m_pos))
            ++m_pos;
    }
    if (m_pos < m_end && *m_pos == '.') {
        ++m_pos;
        while (m_pos < m_end && isDigit(*m_pos)) {
            isInt = isInt && *m_pos == '0';
            ++m_pos;
        }
    }
    if (m_pos < m_end && (*m_pos == 'e' || *m_pos == 'E')) {
        isInt = false;
        ++m_pos;
        if (m_pos < m_end && (*m_pos == '-' || *m_pos == '+'))
            ++m_pos;
        while (m_pos < m_end && isDigit(*m_pos))
            ++m_pos;
    }
    if (m_pos >= m_end)
        return false;
    return convertNumber(start, m_pos, isInt, value);
}

bool JsonReader::readText(Text &value) {
    return m_ok && (scanText(value) || fail());
}

bool JsonReader::scanText(Text &value) {
    const char *p = m_pos + 1;  // past the opening quote
    value.begin = p;
    value.escaped = false;
    value.ascii = true;
    for (;;) {
        // Runs of plain ASCII first, eight bytes at a time: the common case.
        while (m_end - p >= 8) {
            quint64 word;
            std::memcpy(&word, p, 8);
            if (endsRun(word))
                break;
            p += 8;
        }
        while (p < m_end && uchar(*p) < 0x80 && *p != '"' && *p != '\\')
            ++p;
        if (p >= m_end)
            return false;
        if (*p == '"')
            break;
        if (*p == '\\') {
            value.escaped = true;
            value.ascii = false;
            char32_t ch;
            if (!readEscape(p, m_end, ch))
                return false;
            continue;
        }
        value.ascii = false;
        if (readUtf8(p, m_end) == 0xFFFFFFFF)
            return false;
    }
    value.end = p;
    m_pos = p + 1;
    // As Qt's reader: a text is never the last byte of the document.
    return m_pos < m_end;
}

QString JsonReader::toString(const Text &text) {
    if (!text.escaped) {
        return text.ascii ? QString::fromLatin1(text.begin, text.end - text.begin)
                          : QString::fromUtf8(text.begin, text.end - text.begin);
    }
    QString out;
    out.reserve(text.end - text.begin);
    for (const char *p = text.begin; p < text.end;) {
        char32_t ch;
        if (*p == '\\')
            readEscape(p, text.end, ch);
        else if (uchar(*p) < 0x80)
            ch = uchar(*p++);
        else
            ch = readUtf8(p, text.end);
        const auto units = QChar::fromUcs4(ch);
        out.append(QStringView(units));
    }
    return out;
}

bool JsonReader::open() {
    if (++m_depth > nestingLimit)
        return fail();
    m_fresh = true;
    return true;
}

bool JsonReader::enterObject() {
    if (!m_ok || m_pos >= m_end || *m_pos != '{')
        return fail();
    ++m_pos;
    return open();
}

bool JsonReader::nextMember() {
    if (!m_ok)
        return false;
    char token = nextToken();
    if (token == '}' ) {
        --m_depth;
        m_fresh = false;
        return false;
    }
    if (!m_fresh) {
        if (token != ',')
            return fail();
        token = nextToken();
    }
    m_fresh = false;
    if (token != '"')
        return fail();
    --m_pos;
    if (!scanText(m_key))
        return fail();
    if (nextToken() != ':')
        return fail();
    if (!eatSpace())
        return fail();
    return true;
}

bool JsonReader::keyIs(QLatin1StringView name) const {
    if (!m_key.escaped)
        return m_key.end - m_key.begin == name.size() && std::memcmp(m_key.begin, name.data(), size_t(name.size())) == 0;
    return toString(m_key) == name;
}

bool JsonReader::enterArray() {
    if (!m_ok || m_pos >= m_end || *m_pos != '[')
        return fail();
    ++m_pos;
    return open();
}

bool JsonReader::nextElement() {
    if (!m_ok)
        return false;
    if (m_fresh) {
        m_fresh = false;
        if (!eatSpace())
            return fail();
        if (*m_pos == ']') {
            ++m_pos;
            --m_depth;
            return false;
        }
        return true;
    }
    const char token = nextToken();
    if (token == ']') {
        --m_depth;
        return false;
    }
    if (token != ',')
        return fail();
    if (!eatSpace())
        return fail();
    return true;
}

bool JsonReader::skip(QByteArrayView *text) {
    const char *start = m_pos;
    if (!m_ok || !(skipValue() || fail()))
        return false;
    if (text)
        *text = QByteArrayView(start, m_pos - start);
    return true;
}

bool JsonReader::skipValue() {
    switch (peek()) {
    case Type::Null:
        if (m_end - m_pos >= 5 && std::memcmp(m_pos, "null", 4) == 0) {
            m_pos += 4;
            return true;
        }
        return false;
    case Type::Bool: {
        bool b;
        return readBool(b);
    }
    case Type::Number: {
        Number n;
        return scanNumber(n);
    }
    case Type::String: {
        Text t;
        return scanText(t);
    }
    case Type::Array:
        if (!enterArray())
            return false;
        while (nextElement()) {
            if (!skipValue())
                return false;
        }
        return m_ok;
    case Type::Object:
        if (!enterObject())
            return false;
        while (nextMember()) {
            if (!skipValue())
                return false;
        }
        return m_ok;
    case Type::Invalid:
        return false;
    }
    return false;
}

}  // namespace platform
