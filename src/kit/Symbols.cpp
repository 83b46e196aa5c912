#include "kit/Symbols.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

namespace kit {
namespace {

Q_LOGGING_CATEGORY(lcKit, "brimlow.kit")

const QString IconFontPath = QStringLiteral(":/Brimlow/Kit/fonts/materialdesignicons.ttf");

QHash<QString, SymbolGlyph> loadTable() {
    QHash<QString, SymbolGlyph> table;
    QFile file(QStringLiteral(":/Brimlow/Kit/symbols.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcKit) << "Symbol table missing";
        return table;
    }
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    for (auto it = root.begin(); it != root.end(); ++it) {
        const QJsonObject entry = it.value().toObject();
        bool ok = false;
        const uint code = entry.value(QStringLiteral("code")).toString().toUInt(&ok, 16);
        if (!ok || code == 0 || code > 0x10FFFF)
            continue;
        table.insert(it.key(), SymbolGlyph{entry.value(QStringLiteral("mdi")).toString(), char32_t(code),
                                           entry.value(QStringLiteral("mirror")).toBool()});
    }
    return table;
}

QString &iconFamily() {
    static QString family;
    return family;
}

void loadIconFont() {
    if (!iconFamily().isEmpty())
        return;
    const int id = QFontDatabase::addApplicationFont(IconFontPath);
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
        qCWarning(lcKit) << "Icon font could not be loaded";
        return;
    }
    iconFamily() = families.first();
}

}  // namespace

const QHash<QString, SymbolGlyph> &symbolTable() {
    static const QHash<QString, SymbolGlyph> table = loadTable();
    return table;
}

QString symbolText(const QString &name) {
    const auto it = symbolTable().constFind(name);
    if (it == symbolTable().constEnd())
        return QString();
    const char32_t code = it->codePoint;
    return QString::fromUcs4(&code, 1);
}

QString symbolFontFamily() {
    if (iconFamily().isEmpty() && QGuiApplication::instance())
        loadIconFont();
    return iconFamily();
}

void installFonts() {
    // Inter throughout, emoji from Noto; the default size is the platform's body text.
    QFont font = QGuiApplication::instance() ? QGuiApplication::font() : QFont();
    font.setFamilies({QStringLiteral("Inter"), QStringLiteral("Noto Color Emoji")});
    font.setPixelSize(17);
    QGuiApplication::setFont(font);
    // The icon font needs the application; before it exists it loads on first use.
    if (QGuiApplication::instance())
        loadIconFont();
}

SymbolsObject::SymbolsObject(QObject *parent) : QObject(parent) { loadIconFont(); }

}  // namespace kit
