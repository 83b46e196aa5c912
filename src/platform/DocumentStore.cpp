/*
 * Turns documents into JSON text and back, and keeps a document in a file in the user's folder
 * with a second copy in the keychain. On the way in, parseObject() gives an object to JsonFields,
 * where the first failed read turns m_ok off and later reads come back empty, so a decoder can
 * read straight through and test once at the end. On the way out, JsonWriter appends to m_out and
 * keeps the first error in m_error while it goes on writing. DocumentFile remembers how the load
 * went (unreadable, damaged, moved aside or left in place), and write(), mirror() and the reports
 * act on that, so a load has to come before the first write. StoreDates names calendar days and
 * steps between them.
 */
#include "platform/DocumentStore.h"
#include "platform/DocumentStoreProblems.h"

#include "platform/Calendar.h"
#include "platform/Clock.h"
#include "platform/Keychain.h"
#include "platform/Logging.h"
#include "platform/UserFolder.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QStringEncoder>
#include <QTimeZone>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace platform {

// --- Timestamp ---------------------------------------------------------------------------

Timestamp Timestamp::fromDateTime(const QDateTime &t) {
    // Seconds are counted from a moment referenceOffset seconds after the Unix epoch, with the
    // milliseconds as the fraction.
    return Timestamp{double(t.toMSecsSinceEpoch()) / 1000.0 - referenceOffset};
}

Timestamp Timestamp::now() {
    return fromDateTime(Clock::now());
}

// A NaN becomes 0, the reference moment itself, and anything out of range becomes the nearest end
// of the stored range.
qint64 Timestamp::toMSecsSinceEpoch() const {
    // Held within the stored range, so the conversion is defined for any value (NaN included).
    const double held = std::clamp(std::isnan(seconds) ? 0.0 : seconds, -maxStoredSeconds, maxStoredSeconds);
    // The fraction of a second is seldom exact in binary, so the product may lie a hair off a
    // whole millisecond; cutting it would lose one. Adding 0.5 before floor() rounds to the
    // nearest on both sides of 1970: -1500.4 becomes floor(-1499.9) = -1500.
    return qint64(std::floor((held + referenceOffset) * 1000.0 + 0.5));
}

QDateTime Timestamp::toDateTime() const {
    return QDateTime::fromMSecsSinceEpoch(toMSecsSinceEpoch(), QTimeZone::utc());
}

// --- UUIDs -------------------------------------------------------------------------------

QString uuidText(const QUuid &id) {
    // QUuid writes lower-case digits. The upper-case form matches JsonWriter::uuid(), so ids
    // compared as text agree with those in a document.
    return id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> parseUuid(const QString &text) {
    if (text.size() != 36)
        return std::nullopt;
    char ascii[36];
    for (int i = 0; i < 36; ++i) {
        const char16_t c = text.at(i).unicode();
        // Must come before the narrowing below, which keeps just the low byte: U+0130 would
        // otherwise turn into 0x30 and pass as the digit 0.
        if (c > 0x7f)
            return std::nullopt;
        ascii[i] = char(c);
    }
    return parseUuid(QLatin1StringView(ascii, 36));
}

// Stricter than a general UUID reader: no braces, no missing hyphens, exactly 36 characters.
// Failure is nullopt and not a null QUuid, because 32 zero digits are valid text and do give a
// null QUuid.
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
            // A hyphen does not count in `digits`, which therefore tells how many hexadecimal
            // digits were read and not the place in the text.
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
        // The first 16 digits fill `high` and the other 16 fill `low`, four bits at a time with
        // the earliest digit ending up on top.
        quint64 &half = digits < 16 ? high : low;
        half = (half << 4) | quint64(v);
        ++digits;
    }
    // The casts drop the bits above the wanted part. For 00112233-4455-6677-8899-aabbccddeeff,
    // high is 0x0011223344556677, so the first three parts are 0x00112233, 0x4455 and 0x6677, and
    // low gives the eight single bytes from 0x88 to 0xff.
    return QUuid(uint(high >> 32), ushort(high >> 16), ushort(high), uchar(low >> 56), uchar(low >> 48),
                 uchar(low >> 40), uchar(low >> 32), uchar(low >> 24), uchar(low >> 16), uchar(low >> 8), uchar(low));
}

// Valid JSON whose top level is an array is refused just like broken text; the caller cannot tell
// the two apart.
std::optional<QJsonObject> parseObject(const QByteArray &bytes) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

// --- JsonFields --------------------------------------------------------------------------

JsonFields::JsonFields(const QJsonValue &value) {
    // A value that is not an object starts the reader off as failed, so nested decoding needs no
    // type check of its own beforehand.
    if (value.isObject())
        m_object = value.toObject();
    else
        m_ok = false;
}

// A null counts as absent here, which lets the optional readers accept it. The required ones go
// through take(), where a null fails the type test.
bool JsonFields::has(QLatin1String key) const {
    const auto it = m_object.constFind(key);
    return it != m_object.constEnd() && !it->isNull() && !it->isUndefined();
}

// The one place where required fields are looked up. `is` is the type test the value must pass; a
// missing key or a wrong type turns m_ok off. The empty value given back then converts to "", 0,
// false or an empty container, so the typed readers can convert without looking first.
QJsonValue JsonFields::take(QLatin1String key, bool (QJsonValue::*is)() const) {
    if (!m_ok)
        return {};
    const auto it = m_object.constFind(key);
    if (it == m_object.constEnd()) {
        m_ok = false;
        return {};
    }
    const QJsonValue v = *it;
    if (!(v.*is)()) {
        m_ok = false;
        return {};
    }
    return v;
}

std::optional<qint64> JsonFields::toInteger(const QJsonValue &v) {
    if (!v.isDouble())
        return std::nullopt;
    // Whole numbers only (3 and 3.0 alike); a fraction is not an integer.
    constexpr qint64 sentinel = std::numeric_limits<qint64>::min();
    // toInteger() gives its default back when the value is not a whole number that fits, so the
    // default has to be told from a real result. 3.5 gives the sentinel and is refused; a document
    // that really holds -2^63 also gives it, and the comparison as a double lets that one through.
    const qint64 i = v.toInteger(sentinel);
    if (i != sentinel || v.toDouble() == double(sentinel))
        return i;
    return std::nullopt;
}

// Refuses times outside the stored range at reading, where JsonWriter::date() reports them at
// writing.
std::optional<Timestamp> JsonFields::toDate(const QJsonValue &v) {
    if (!v.isDouble())
        return std::nullopt;
    const Timestamp t{v.toDouble()};
    if (!t.isStorable())
        return std::nullopt;
    return t;
}

QString JsonFields::string(QLatin1String key) {
    return take(key, &QJsonValue::isString).toString();
}

qint64 JsonFields::integer(QLatin1String key) {
    const QJsonValue v = take(key, &QJsonValue::isDouble);
    if (!m_ok)
        return 0;
    if (std::optional<qint64> i = toInteger(v))
        return *i;
    m_ok = false;
    return 0;
}

double JsonFields::number(QLatin1String key) {
    return take(key, &QJsonValue::isDouble).toDouble();
}

bool JsonFields::boolean(QLatin1String key) {
    return take(key, &QJsonValue::isBool).toBool();
}

// Text that is present but not a UUID fails the reader just as a missing field does.
QUuid JsonFields::uuid(QLatin1String key) {
    const QString text = string(key);
    if (!m_ok)
        return {};
    if (std::optional<QUuid> id = parseUuid(text))
        return *id;
    m_ok = false;
    return {};
}

Timestamp JsonFields::date(QLatin1String key) {
    const QJsonValue v = take(key, &QJsonValue::isDouble);
    if (!m_ok)
        return {};
    if (std::optional<Timestamp> t = toDate(v))
        return *t;
    m_ok = false;
    return {};
}

std::optional<QByteArray> JsonFields::toBytes(const QString &base64) {
    // Without this flag Qt skips characters outside the base64 alphabet and returns whatever is
    // left, so damaged text would pass as shorter data.
    auto decoded = QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

QByteArray JsonFields::base64(QLatin1String key) {
    const QString text = string(key);
    if (!m_ok)
        return {};
    std::optional<QByteArray> decoded = toBytes(text);
    if (!decoded) {
        m_ok = false;
        return {};
    }
    return *decoded;
}

QJsonArray JsonFields::array(QLatin1String key) {
    return take(key, &QJsonValue::isArray).toArray();
}

QJsonObject JsonFields::subobject(QLatin1String key) {
    return take(key, &QJsonValue::isObject).toObject();
}

// Absent or null gives nullopt and leaves the reader in order. A present value of the wrong type
// fails the reader, and the result then holds an empty string, so it means something only while
// m_ok stands. The number, boolean and date forms below work alike.
std::optional<QString> JsonFields::optionalString(QLatin1String key) {
    if (!m_ok || !has(key))
        return std::nullopt;
    return string(key);
}

std::optional<double> JsonFields::optionalNumber(QLatin1String key) {
    if (!m_ok || !has(key))
        return std::nullopt;
    return number(key);
}

std::optional<bool> JsonFields::optionalBoolean(QLatin1String key) {
    if (!m_ok || !has(key))
        return std::nullopt;
    return boolean(key);
}

std::optional<Timestamp> JsonFields::optionalDate(QLatin1String key) {
    if (!m_ok || !has(key))
        return std::nullopt;
    return date(key);
}

std::optional<QByteArray> JsonFields::optionalBase64(QLatin1String key) {
    if (!m_ok || !has(key))
        return std::nullopt;
    QByteArray bytes = base64(key);
    // Here a failed decode gives nullopt as well, not an empty array.
    if (!m_ok)
        return std::nullopt;
    return bytes;
}

// --- JsonWriter --------------------------------------------------------------------------

namespace {

// Writes the decimal digits of n backwards, ending just before `end`; gives where they start.
char *digitsBefore(char *end, quint64 n) {
    // The test comes last so that 0 still writes one digit.
    do {
        *--end = char('0' + n % 10);
        n /= 10;
    } while (n != 0);
    return end;
}

// The text std::to_chars gives for the numbers the documents mostly hold, written at `out`
// without its general search: whole numbers below 1e15 and times to the millisecond. Returns
// the end, or nullptr for any other number.
char *writeCommonNumber(char *out, double value) {
    // Written as a negated "less than" so that a NaN is turned away too. Negative zero is left to
    // std::to_chars, which writes "-0": the sign test further down is value < 0, which is false
    // for it.
    const double magnitude = std::abs(value);
    if (!(magnitude < 1e15) || (value == 0 && std::signbit(value)))
        return nullptr;
    char digits[24];
    char *const end = digits + sizeof digits;
    if (magnitude == std::trunc(magnitude)) {
        // Shortest as "123", or as "1.23e+05" when that has fewer characters (a tie goes to
        // the first): 1000000 is written "1e+06".
        const auto whole = quint64(magnitude);
        char *start = digitsBefore(end, whole);
        const auto length = end - start;
        auto significant = length;
        while (significant > 1 && start[significant - 1] == '0')
            --significant;
        // The exponent form takes the significant digits, a point if there is more than one, and
        // four characters such as "e+05". 100000 has 6 characters against 1 + 4 = 5 and goes to
        // std::to_chars; 10000 ties at 5 and stays plain; 120000 has 6 against 2 + 1 + 4 = 7 and
        // stays plain.
        if (length > significant + (significant > 1 ? 1 : 0) + 4)
            return nullptr;
        if (value < 0)
            *out++ = '-';
        return std::copy(start, end, out);
    }
    // A time kept to the millisecond: m / 1000 is the only text of at most three decimals
    // that reads back to this double (doubles lie closer than 0.001 below 2^43), so it is
    // the shortest, and at or above 1 the plain form is shorter than the exponent form.
    if (magnitude < 1 || magnitude >= 8796093022208.0)
        return nullptr;
    // Below 2^43 the product stays under 2^53, where doubles still hold whole numbers exactly.
    // Dividing back and comparing proves that three decimals are enough: 1.0005 does not come back
    // and is left to the general search.
    const auto thousandths = quint64(std::llround(magnitude * 1000));
    if (double(thousandths) / 1000 != magnitude)
        return nullptr;
    quint64 fraction = thousandths % 1000;
    // Whole numbers were dealt with above. A 0 here would keep the loop below running for ever,
    // since 0 % 10 is 0.
    if (fraction == 0)
        return nullptr;
    int decimals = 3;
    while (fraction % 10 == 0) {
        fraction /= 10;
        --decimals;
    }
    // Built from the right, because the fraction has lost its leading zeros. For 12.05,
    // thousandths is 12050 and the fraction 50 shrinks to 5 with two decimals left; "5" is padded
    // to "05", then come the point and "12".
    char *start = digitsBefore(end, fraction);
    while (end - start < decimals)
        *--start = '0';
    *--start = '.';
    start = digitsBefore(start, thousandths / 1000);
    if (value < 0)
        *out++ = '-';
    return std::copy(start, end, out);
}

}  // namespace


// Puts the comma between neighbours. m_first has one flag per open object or array, true until
// something is written in it. A value straight after its key takes no comma, as the key has
// already been through here; a value at the top level finds m_first empty and takes none either.
void JsonWriter::separator() {
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (!m_first.empty()) {
        if (!m_first.back())
            m_out += ',';
        m_first.back() = false;
    }
}

void JsonWriter::beginObject() {
    separator();
    m_out += '{';
    m_first.push_back(true);
}

void JsonWriter::endObject() {
    m_out += '}';
    // The enclosing container's flag needs no care: beginObject() cleared it through separator()
    // before pushing this one. An end without its begin would pop an empty list.
    m_first.pop_back();
}

void JsonWriter::beginArray() {
    separator();
    m_out += '[';
    m_first.push_back(true);
}

void JsonWriter::endArray() {
    m_out += ']';
    m_first.pop_back();
}

void JsonWriter::key(QLatin1String name) {
    // Member names of the documents are plain ASCII: no escaping needed.
    separator();
    m_out += '"';
    m_out.append(name.data(), size_t(name.size()));
    m_out += "\":";
    m_afterKey = true;
}

// For names that may need escaping. m_afterKey is set after string() and not before, as the
// separator() inside string() would use it up: the comma before the name would be missing and one
// would stand before the value.
void JsonWriter::key(const QString &name) {
    string(name);
    m_out += ':';
    m_afterKey = true;
}

void JsonWriter::string(const QString &text) {
    separator();
    // Runs of characters that need no escape go through Qt's UTF-8 encoder; stateless, so a
    // lone surrogate (which has no UTF-8 form) becomes U+FFFD wherever it stands.
    QStringEncoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QStringView all(text);
    // Worst case per UTF-16 unit: a six-byte escape or three UTF-8 bytes; plus the quotes.
    const size_t used = m_out.size();
    // Room for the worst case is made once, so the loop can write through a bare pointer that no
    // growth moves; the last line cuts the text back to what was used.
    m_out.resize(used + size_t(all.size()) * 6 + 2);
    char *const begin = m_out.data() + used;
    char *out = begin;
    static const char hex[] = "0123456789abcdef";
    *out++ = '"';
    qsizetype runStart = 0;
    // Runs one step past the end, with a quote standing in for the character, so that the last run
    // is flushed by the same code. For a"b, step 1 writes a and the escaped quote, and step 3
    // writes b and leaves the loop.
    for (qsizetype i = 0; i <= all.size(); ++i) {
        const char16_t c = i < all.size() ? all[i].unicode() : u'"';
        if (i < all.size() && c >= 0x20 && c != u'"' && c != u'\\')
            continue;
        out = utf8.appendToBuffer(out, all.sliced(runStart, i - runStart));
        runStart = i + 1;
        if (i == all.size())
            break;
        *out++ = '\\';
        switch (c) {
        case u'"': *out++ = '"'; break;
        case u'\\': *out++ = '\\'; break;
        case u'\n': *out++ = 'n'; break;
        case u'\r': *out++ = 'r'; break;
        case u'\t': *out++ = 't'; break;
        case u'\b': *out++ = 'b'; break;
        case u'\f': *out++ = 'f'; break;
        default:
            *out++ = 'u'; *out++ = '0'; *out++ = '0';
            *out++ = hex[c >> 4];
            *out++ = hex[c & 0xf];
        }
    }
    *out++ = '"';
    m_out.resize(used + size_t(out - begin));
}

void JsonWriter::uuid(const QUuid &id) {
    separator();
    static const char hex[] = "0123456789ABCDEF";
    // Exactly 32 digits, four hyphens and two quotes; the whole buffer is appended, so the pieces
    // below must fill it to the last character.
    char buffer[38];
    char *out = buffer;
    *out++ = '"';
    const auto put = [&out](quint64 value, int digits) {
        for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
            *out++ = hex[(value >> shift) & 0xf];
    };
    put(id.data1, 8);
    *out++ = '-';
    put(id.data2, 4);
    *out++ = '-';
    put(id.data3, 4);
    *out++ = '-';
    // The fourth group is the first two bytes of data4 joined into one number; the remaining six
    // bytes make the last group.
    put((quint64(id.data4[0]) << 8) | id.data4[1], 4);
    *out++ = '-';
    for (int i = 2; i < 8; ++i)
        put(id.data4[i], 2);
    *out++ = '"';
    m_out.append(buffer, sizeof buffer);
}

void JsonWriter::number(double value) {
    separator();
    if (!std::isfinite(value)) {
        // Just the first error is kept, and a 0 is written in the number's place so that the text
        // stays well formed while the caller goes on.
        if (m_error.isEmpty())
            m_error = QStringLiteral("The number %1 has no JSON form").arg(value);
        m_out += '0';
        return;
    }
    // Shortest text that reads back to the same double, whatever the locale. The general
    // search costs about 500 instructions a number, most of a food log's save.
    char buffer[32];
    char *end = writeCommonNumber(buffer, value);
    if (!end)
        end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    m_out.append(buffer, size_t(end - buffer));
}

void JsonWriter::date(Timestamp t) {
    // A time that is not finite is left to number(), which records its own message; setting one
    // here would hide it, as the first error wins.
    if (!t.isStorable() && std::isfinite(t.seconds) && m_error.isEmpty())
        m_error = QStringLiteral("The time %1 lies outside the range a document can hold").arg(t.seconds);
    number(t.seconds);
}

// Writes plain digits whatever the size: 1000000 stays "1000000" here, where number() gives
// "1e+06".
void JsonWriter::integer(qint64 value) {
    separator();
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    m_out.append(buffer, size_t(result.ptr - buffer));
}

void JsonWriter::boolean(bool value) {
    separator();
    m_out += value ? "true" : "false";
}

void JsonWriter::base64(const QByteArray &bytes) {
    string(QString::fromLatin1(bytes.toBase64()));
}

// --- DocumentFile ------------------------------------------------------------------------

DocumentFile::DocumentFile(const QString &userId, const QString &fileName, const QString &mirrorWord)
    : m_mirrorAccount(QStringLiteral("backup.") + mirrorWord + userId) {
    // A user id that gives no folder name leaves m_filePath empty. That stands for "no file" from
    // here on: reads give nothing and write() fails with a reason.
    if (const std::optional<QString> name = userFolderName(userId)) {
        // The path is fixed even when the folder cannot be made now; reads and writes then
        // fail on their own.
        m_folder = applicationSupportDir() + QStringLiteral("/users/") + *name;
        m_filePath = m_folder + QLatin1Char('/') + fileName;
        userFolder(userId);
    }
}

std::optional<QByteArray> DocumentFile::readFile() const {
    if (m_filePath.isEmpty())
        return std::nullopt;
    return platform::readFile(m_filePath);
}

// A missing file and an unreadable one both give nullopt; what tells them apart is
// m_unreadableReason, set just for the second. It is cleared first, so a new load does not inherit
// an old failure.
std::optional<QByteArray> DocumentFile::readFileForLoad() {
    m_unreadableReason.clear();
    if (m_filePath.isEmpty())
        return std::nullopt;
    FileRead read = readWholeFile(m_filePath);
    if (read.status == FileRead::Unreadable) {
        // The reason must not stay empty after a failed read, because an empty one is how
        // unreadableGone() marks the trouble as over.
        m_unreadableReason = read.reason.isEmpty() ? QStringLiteral("unknown") : read.reason;
        qCWarning(lcStore, "%s could not be read (%s); nothing is saved over it", qPrintable(m_filePath),
                  qPrintable(m_unreadableReason));
    }
    if (read.status != FileRead::Read)
        return std::nullopt;
    // The move is spelled out because a member of a local object is not moved from by itself on
    // return.
    return std::move(read.bytes);
}

// Lets saving start again after a load that could not read the file. The reason and the message to
// the user go together, so neither outlasts the other.
bool DocumentFile::unreadableGone() {
    // Only when nothing at all stands there any more: a file that has become readable holds
    // what this store never read, and is not written over either.
    if (readWholeFile(m_filePath).status != FileRead::Missing)
        return false;
    m_unreadableReason.clear();
    StoreProblems::instance()->clear(QStringLiteral("unreadable:") + m_filePath);
    return true;
}

void DocumentFile::removeStaleTemporaries() const {
    if (!m_filePath.isEmpty())
        platform::removeStaleTemporaries(m_filePath);
}

std::optional<QByteArray> DocumentFile::readMirror() const {
    return Keychain::get(m_mirrorAccount);
}

// The checks go from what forbids writing to the write itself: a file that was never read, an id
// without a folder, a damaged file still in its place. The first of these returns without a new
// report, the others end in reportUnsaved().
bool DocumentFile::write(const QByteArray &bytes, QString *error) {
    if (unreadable() && !unreadableGone()) {
        // Told once already, at the load.
        if (error)
            *error = QStringLiteral("The file couldn't be read, so it is not written over");
        return false;
    }
    QString why;
    bool written = false;
    if (m_filePath.isEmpty())
        why = QStringLiteral("The user id cannot name a folder");
    else if (m_keptInPlace)
        why = QStringLiteral("The damaged file there could not be moved aside, so it is not written over");
    else
        written = writeFileAtomic(m_filePath, bytes, &why);
    if (written) {
        // The same key as in reportUnsaved(), so the first save that works takes down the message
        // of those that failed.
        StoreProblems::instance()->clear(QStringLiteral("save:") + m_filePath);
        return true;
    }
    reportUnsaved(why);
    if (error)
        *error = why;
    return false;
}

// Also called by stores directly when there are no bytes to write, as TrackerStore::save() does
// when encoding fails.
void DocumentFile::reportUnsaved(const QString &reason) const {
    if (unreadable())
        return;  // nothing is saved, as the user was told at the load
    const QString where = m_filePath.isEmpty() ? QStringLiteral("your data folder") : m_filePath;
    // Both texts go into one arg() call, which fills the places in a single pass: a path that
    // itself contains "%2" is not taken for the place of the reason.
    StoreProblems::instance()->report(
        QStringLiteral("save:") + m_filePath, QStringLiteral("Couldn't save your changes"),
        QStringLiteral("Your latest changes couldn't be saved to %1. The reason: %2. They stay in the "
                       "app until you quit it, and the next change tries to save again.")
            .arg(where, reason.isEmpty() ? QStringLiteral("unknown") : reason));
}

// An unreadable file is reported with or without a copy. A damaged one is reported here just when
// no copy could stand in for it, with a different text depending on whether it could be moved
// aside.
void DocumentFile::reportLoadProblem(bool fromCopy) const {
    StoreProblems *problems = StoreProblems::instance();
    const QString meanwhile = fromCopy ? QStringLiteral("The backup copy is shown meanwhile.")
                                       : QStringLiteral("This part of the app starts empty meanwhile.");
    if (unreadable()) {
        problems->reportUnreadable(m_filePath, m_unreadableReason, meanwhile);
    } else if (m_damaged && !fromCopy && m_keptInPlace) {
        problems->report(QStringLiteral("damaged:") + m_filePath, QStringLiteral("A data file was damaged"),
                         QStringLiteral("%1 couldn't be read and there is no backup copy, so this part of the "
                                        "app starts empty. The file couldn't be moved aside, so it stays at "
                                        "%2 and nothing is saved over it.")
                             .arg(QFileInfo(m_filePath).fileName(), m_filePath));
    } else if (m_damaged && !fromCopy) {
        problems->reportDamaged(m_filePath, m_setAsidePath,
                                QStringLiteral("There is no backup copy, so this part of the app starts empty."));
    }
}

void DocumentFile::mirror(const QByteArray &bytes) const {
    // While the file cannot be read, the store holds at best the old copy and what was done since,
    // so the keychain keeps what it has. write() may end that state, which is why a store writes
    // first and mirrors after: the same change then reaches both.
    if (unreadable())
        return;
    Keychain::mirror(bytes, m_mirrorAccount);
}

// An empty path from setAsideDamaged() means the file is still where it was. m_keptInPlace then
// makes write() refuse, so the damaged bytes are not replaced.
void DocumentFile::setAside() {
    m_damaged = true;
    m_setAsidePath = setAsideDamaged(m_filePath);
    m_keptInPlace = m_setAsidePath.isEmpty();
    if (!m_setAsidePath.isEmpty())
        qCWarning(lcStore, "%s did not decode; kept as %s", qPrintable(m_filePath), qPrintable(m_setAsidePath));
    else
        qCWarning(lcStore, "%s did not decode and could not be moved aside", qPrintable(m_filePath));
}

// --- StoreDates --------------------------------------------------------------------------

namespace StoreDates {

// The padding makes text order the same as date order for four-digit years, and
// TrackerStore::save() drops old days by comparing keys. Unpadded, "2024-9-30" would sort after
// "2024-10-01".
QString dayKey(const QDateTime &t) {
    const QDate d = Calendar::dayOf(t);
    return QString::asprintf("%04d-%02d-%02d", d.year(), d.month(), d.day());
}

// Moves by calendar days and not by 24-hour steps: 08:30 stays 08:30 across a clock change, where
// adding 86400 seconds would land an hour off.
QDateTime addDaysKeepingTime(const QDateTime &t, qint64 days) {
    const QDateTime local = t.toTimeZone(Calendar::zone());
    const QTime time = local.time();
    const std::optional<QDateTime> moved =
        Calendar::dateAt(Calendar::addDays(local.date(), days), time.hour(), time.minute(), time.second());
    // When no such moment can be made the time comes back unmoved, so a caller cannot tell this
    // from a step of 0 days.
    if (!moved)
        return t;
    // dateAt() was given whole seconds, so the milliseconds are put back here: 08:30:15.250 keeps
    // its .250.
    return moved->addMSecs(time.msec());
}

}  // namespace StoreDates

}  // namespace platform
