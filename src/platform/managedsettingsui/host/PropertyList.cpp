/*
 * Walks the XML once, front to back, with one QXmlStreamReader that the functions share, and
 * builds nested Qt values by recursion. readPropertyList() checks the plist root and hands its
 * first child to readValue(), which turns to readDict() for a dictionary and is called back for
 * its values. Failures are recorded in the reader through raiseError(), so XML errors and format
 * errors come out the same way, and a level gives up as soon as one below it returns nothing.
 */
#include "PropertyList.h"

#include <QVariantList>
#include <QVariantMap>
#include <QXmlStreamReader>

namespace managedsettingsui::host {

namespace {

// Nesting deeper than any real Info.plist is refused rather than recursed into.
constexpr int kMaxDepth = 32;

std::optional<QVariant> readValue(QXmlStreamReader &xml, int depth);

std::optional<QVariant> readDict(QXmlStreamReader &xml, int depth) {
    QVariantMap map;
    while (xml.readNextStartElement()) {
        if (xml.name() != u"key") {
            xml.raiseError(QStringLiteral("expected <key> in <dict>, found <%1>").arg(xml.name()));
            return std::nullopt;
        }
        const QString key = xml.readElementText();
        if (!xml.readNextStartElement()) {
            xml.raiseError(QStringLiteral("key \"%1\" has no value").arg(key));
            return std::nullopt;
        }
        std::optional<QVariant> value = readValue(xml, depth + 1);
        if (!value)
            return std::nullopt;
        // A key that occurs twice keeps its later value.
        map.insert(key, *value);
    }
    // readNextStartElement() returns false both at the closing tag and on an error; only
    // hasError() tells a finished dictionary from a broken one.
    return xml.hasError() ? std::nullopt : std::optional<QVariant>(map);
}

std::optional<QVariant> readValue(QXmlStreamReader &xml, int depth) {
    // The top-level value has depth 0, so a value at depth 32 is still read and one at 33 is
    // refused.
    if (depth > kMaxDepth) {
        xml.raiseError(QStringLiteral("nested too deeply"));
        return std::nullopt;
    }
    const QStringView name = xml.name();
    if (name == u"dict")
        return readDict(xml, depth);
    if (name == u"array") {
        QVariantList list;
        while (xml.readNextStartElement()) {
            std::optional<QVariant> value = readValue(xml, depth + 1);
            if (!value)
                return std::nullopt;
            list.append(*value);
        }
        return xml.hasError() ? std::nullopt : std::optional<QVariant>(list);
    }
    if (name == u"true" || name == u"false") {
        // Compared before skipping, because name is a view into the reader and may not outlive its
        // next step.
        const bool value = name == u"true";
        xml.skipCurrentElement();
        return QVariant(value);
    }
    // A child element makes readElementText() raise an error; the value returned here is then
    // discarded by the hasError() checks further up.
    if (name == u"string" || name == u"date")
        return QVariant(xml.readElementText());
    if (name == u"integer") {
        bool ok = false;
        // Base 10 within 64 bits: " 42 " gives 42, while empty text or "0x10" fails.
        const qint64 value = xml.readElementText().trimmed().toLongLong(&ok);
        if (!ok) {
            xml.raiseError(QStringLiteral("bad <integer>"));
            return std::nullopt;
        }
        return QVariant(value);
    }
    if (name == u"real") {
        bool ok = false;
        const double value = xml.readElementText().trimmed().toDouble(&ok);
        if (!ok) {
            xml.raiseError(QStringLiteral("bad <real>"));
            return std::nullopt;
        }
        return QVariant(value);
    }
    // fromBase64() skips characters outside its alphabet, so wrapped and indented data still
    // decodes.
    if (name == u"data")
        return QVariant(QByteArray::fromBase64(xml.readElementText().toLatin1()));
    xml.raiseError(QStringLiteral("unknown element <%1>").arg(name));
    return std::nullopt;
}

}  // namespace

std::optional<QVariant> readPropertyList(const QByteArray &text, QString *error) {
    QXmlStreamReader xml(text);
    std::optional<QVariant> result;
    if (xml.readNextStartElement()) {
        if (xml.name() != u"plist")
            xml.raiseError(QStringLiteral("not a property list"));
        else if (xml.readNextStartElement())
            result = readValue(xml, 0);
        else if (!xml.hasError())
            xml.raiseError(QStringLiteral("empty property list"));
    } else if (!xml.hasError()) {
        xml.raiseError(QStringLiteral("empty document"));
    }
    // `error` may be null, and it is left untouched on success.
    if (xml.hasError() || !result) {
        if (error)
            *error = xml.errorString().isEmpty() ? QStringLiteral("not a property list") : xml.errorString();
        return std::nullopt;
    }
    return result;
}

}  // namespace managedsettingsui::host
