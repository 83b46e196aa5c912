/*
 * Turns the bytes of an XML property list into nested QVariants, or into nothing at the first
 * thing it cannot accept. parse() checks the plist wrapper and hands the single top value to
 * readValue(), which calls itself for dict entries and array items. All levels share one stream
 * reader, so a successful call must stop on its own end element for the caller's loop to find the
 * next sibling. A failure at any depth passes straight up, and no partial result is returned.
 */
#include "lock/PropertyList.h"

#include <QDateTime>
#include <QXmlStreamReader>
#include <cmath>

namespace lock::PropertyList {
namespace {

// Reads the value whose start element the reader is on, leaving it on the end element.
std::optional<QVariant> readValue(QXmlStreamReader &xml, int depth) {
    // Bounds the recursion so that deep nesting cannot exhaust the stack. The top value is at
    // depth 0, so 65 levels are read and a value at depth 65 fails.
    if (depth > 64)
        return std::nullopt;
    const QStringView name = xml.name();
    if (name == u"dict") {
        QVariantMap map;
        while (xml.readNextStartElement()) {
            if (xml.name() != u"key")
                return std::nullopt;
            const QString key = xml.readElementText();
            if (xml.hasError() || !xml.readNextStartElement())
                return std::nullopt;
            std::optional<QVariant> v = readValue(xml, depth + 1);
            if (!v)
                return std::nullopt;
            // A repeated key keeps its last value.
            map.insert(key, *v);
        }
        // The loop ends on the closing tag but also on malformed XML; the error flag tells the two
        // apart.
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
        const bool value = name == u"true";
        xml.readElementText();
        if (xml.hasError())
            return std::nullopt;
        return QVariant(value);
    }
    // Copied because name is a view into the reader, which readElementText() moves on.
    const QString kind = name.toString();
    const QString text = xml.readElementText();
    if (xml.hasError())
        return std::nullopt;
    if (kind == QLatin1String("string"))
        return QVariant(text);
    if (kind == QLatin1String("integer")) {
        bool ok = false;
        // Base 10 only, so 0x10 fails, as does a number beyond 64 bits.
        const qint64 n = text.trimmed().toLongLong(&ok, 10);
        return ok ? std::optional<QVariant>(QVariant(n)) : std::nullopt;
    }
    if (kind == QLatin1String("real")) {
        bool ok = false;
        const double d = text.trimmed().toDouble(&ok);
        return ok && std::isfinite(d) ? std::optional<QVariant>(QVariant(d)) : std::nullopt;
    }
    if (kind == QLatin1String("date")) {
        const QString t = text.trimmed();
        // Property-list dates are UTC with a trailing "Z".
        if (!t.endsWith(QLatin1Char('Z')))
            return std::nullopt;
        const QDateTime d = QDateTime::fromString(t, Qt::ISODate);
        return d.isValid() ? std::optional<QVariant>(QVariant(d.toUTC())) : std::nullopt;
    }
    if (kind == QLatin1String("data")) {
        QByteArray compact = text.toLatin1();
        // Encoded data is often wrapped and indented, and the strict decoding below would stop at
        // such white space.
        compact.replace(' ', "").replace('\n', "").replace('\t', "").replace('\r', "");
        auto decoded = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
        return decoded ? std::optional<QVariant>(QVariant(*decoded)) : std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

std::optional<QVariant> parse(const QByteArray &bytes) {
    QXmlStreamReader xml(bytes);
    if (!xml.readNextStartElement() || xml.name() != u"plist")
        return std::nullopt;
    if (!xml.readNextStartElement())
        return std::nullopt;
    std::optional<QVariant> value = readValue(xml, 0);
    if (!value)
        return std::nullopt;
    // Nothing but the closing </plist> may follow.
    if (xml.readNextStartElement() || xml.hasError())
        return std::nullopt;
    // Reads to the end of the document so that malformed content after the closing plist tag is
    // noticed too.
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError())
        return std::nullopt;
    return value;
}

}  // namespace lock::PropertyList
