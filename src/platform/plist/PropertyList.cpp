/*
 * Turns the bytes of an XML property list into a QVariant in one forward pass. parse() owns the
 * stream reader, readDocument() checks the enclosing element, and readValue() recurses through
 * containers and converts the leaves. All of them share the reader's position and its error state:
 * a failure travels up as an empty optional, while its reason stays in the reader for parse() to
 * pick up.
 */
#include "platform/plist/PropertyList.h"

#include <QDateTime>
#include <QXmlStreamReader>
#include <cmath>

namespace platform::PropertyList {
namespace {

// Nesting deeper than any real property list is refused rather than recursed into.
constexpr int kMaxDepth = 64;

// Keeps an error the reader already holds, so the parser's own message, or that of a deeper value,
// is not overwritten by a later one.
std::optional<QVariant> fail(QXmlStreamReader &xml, const QString &why) {
    if (!xml.hasError())
        xml.raiseError(why);
    return std::nullopt;
}

// Reads the value whose start element the reader is on, leaving it on the end element.
std::optional<QVariant> readValue(QXmlStreamReader &xml, int depth) {
    // The top value has depth 0, so a value inside 64 containers is still read and one inside 65
    // is refused.
    if (depth > kMaxDepth)
        return fail(xml, QStringLiteral("nested too deeply"));
    const QStringView name = xml.name();
    if (name == u"dict") {
        QVariantMap map;
        while (xml.readNextStartElement()) {
            if (xml.name() != u"key")
                return fail(xml, QStringLiteral("expected <key> in <dict>, found <%1>").arg(xml.name()));
            const QString key = xml.readElementText();
            if (xml.hasError() || !xml.readNextStartElement())
                return fail(xml, QStringLiteral("key \"%1\" has no value").arg(key));
            std::optional<QVariant> v = readValue(xml, depth + 1);
            if (!v)
                return std::nullopt;
            // A repeated key replaces the earlier value: the last one wins.
            map.insert(key, *v);
        }
        // The loop ends on the closing tag and on a parse error alike; only this check tells a
        // complete dict from a truncated one.
        if (xml.hasError())
            return std::nullopt;
        return QVariant(map);
    }
    if (name == u"array") {
        QVariantList list;
        while (xml.readNextStartElement()) {
            std::optional<QVariant> v = readValue(xml, depth + 1);
            if (!v)
                return std::nullopt;
            list.append(*v);
        }
        if (xml.hasError())
            return std::nullopt;
        return QVariant(list);
    }
    if (name == u"true" || name == u"false") {
        // Compared before the reader moves on, because name is a view into the reader's own data.
        const bool value = name == u"true";
        xml.readElementText();
        if (xml.hasError())
            return std::nullopt;
        return QVariant(value);
    }
    // A copy, since reading the text below invalidates the view.
    const QString kind = name.toString();
    const QString text = xml.readElementText();
    if (xml.hasError())
        return std::nullopt;
    if (kind == QLatin1String("string"))
        return QVariant(text);
    if (kind == QLatin1String("integer")) {
        bool ok = false;
        // Base 10 refuses "0x1F", and a number beyond 64 bits, such as 9223372036854775808, fails
        // rather than wraps.
        const qint64 n = text.trimmed().toLongLong(&ok, 10);
        return ok ? std::optional<QVariant>(QVariant(n)) : fail(xml, QStringLiteral("bad <integer>"));
    }
    if (kind == QLatin1String("real")) {
        bool ok = false;
        const double d = text.trimmed().toDouble(&ok);
        return ok && std::isfinite(d) ? std::optional<QVariant>(QVariant(d)) : fail(xml, QStringLiteral("bad <real>"));
    }
    if (kind == QLatin1String("date")) {
        const QString t = text.trimmed();
        // Property-list dates are UTC with a trailing "Z".
        const QDateTime d = t.endsWith(QLatin1Char('Z')) ? QDateTime::fromString(t, Qt::ISODate) : QDateTime();
        return d.isValid() ? std::optional<QVariant>(QVariant(d.toUTC())) : fail(xml, QStringLiteral("bad <date>"));
    }
    if (kind == QLatin1String("data")) {
        QByteArray compact = text.toLatin1();
        // Base64 is usually wrapped and indented, and the strict decoding below would stop at that
        // whitespace.
        compact.replace(' ', "").replace('\n', "").replace('\t', "").replace('\r', "");
        auto decoded = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
        return decoded ? std::optional<QVariant>(QVariant(*decoded)) : fail(xml, QStringLiteral("bad <data>"));
    }
    return fail(xml, QStringLiteral("unknown element <%1>").arg(kind));
}

std::optional<QVariant> readDocument(QXmlStreamReader &xml) {
    if (!xml.readNextStartElement())
        return fail(xml, QStringLiteral("empty document"));
    if (xml.name() != u"plist")
        return fail(xml, QStringLiteral("not a property list"));
    if (!xml.readNextStartElement())
        return fail(xml, QStringLiteral("empty property list"));
    std::optional<QVariant> value = readValue(xml, 0);
    if (!value)
        return std::nullopt;
    // Nothing but the closing </plist> may follow.
    if (xml.readNextStartElement())
        return fail(xml, QStringLiteral("more than one value"));
    // Reads past the closing tag to the end, so malformed trailing content rejects the value
    // already read.
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError())
        return std::nullopt;
    return value;
}

}  // namespace

std::optional<QVariant> parse(const QByteArray &bytes, QString *error) {
    QXmlStreamReader xml(bytes);
    std::optional<QVariant> value = readDocument(xml);
    // On success the caller's error string is left untouched.
    if (!value && error)
        *error = xml.errorString().isEmpty() ? QStringLiteral("not a property list") : xml.errorString();
    return value;
}

}  // namespace platform::PropertyList
