/*
 * Turns symbol names into characters of an embedded icon font and sets up the application's fonts.
 * Names are looked up in a hash parsed from a JSON resource at first use, and the character found
 * is meant for the icon font's family. That family name is shared state, empty until the font has
 * loaded. The rest makes font engines ahead of need, either at once or one per event loop turn.
 */
#include "kit/Symbols.h"
#include "platform/data/JsonDocument.h"

#include "kit/Logging.h"
#include "kit/Theme.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QJsonObject>
#include <QFontMetricsF>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kit {
namespace {

const QString IconFontPath = QStringLiteral(":/Brimlow/Kit/fonts/materialdesignicons.ttf");

QHash<QString, SymbolGlyph> loadTable() {
    QHash<QString, SymbolGlyph> table;
    QFile file(QStringLiteral(":/Brimlow/Kit/symbols.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcKit) << "Symbol table missing";
        return table;
    }
    const QJsonObject root = platform::parseJsonObject(file.readAll()).value_or(QJsonObject());
    for (auto it = root.begin(); it != root.end(); ++it) {
        const QJsonObject entry = it.value().toObject();
        bool ok = false;
        const uint code = entry.value(QStringLiteral("code")).toString().toUInt(&ok, 16);
        // A missing code reads as an empty string, which fails to parse. Text is taken as
        // hexadecimal, so "F0142" gives 983362; zero and values past the last Unicode code point
        // are skipped.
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

}  // namespace

void loadIconFont() {
    // A failed load leaves the family empty, so a later call tries again.
    if (!iconFamily().isEmpty() || !QGuiApplication::instance())
        return;
    const int id = QFontDatabase::addApplicationFont(IconFontPath);
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
        qCWarning(lcKit) << "Icon font could not be loaded";
        return;
    }
    iconFamily() = families.first();
}

const QHash<QString, SymbolGlyph> &symbolTable() {
    static const QHash<QString, SymbolGlyph> table = loadTable();
    return table;
}

QString symbolText(const QString &name) {
    const auto it = symbolTable().constFind(name);
    if (it == symbolTable().constEnd())
        return QString();
    const char32_t code = it->codePoint;
    // A code point above 0xFFFF becomes a surrogate pair, so the text of one glyph can have a
    // size() of 2.
    return QString::fromUcs4(&code, 1);
}

QString symbolFontFamily() {
    if (iconFamily().isEmpty() && QGuiApplication::instance())
        loadIconFont();
    return iconFamily();
}

// Text of 17 pixels gives 20.4, rounded to 20; the floor of 1 is for tiny input, as a font's pixel
// size must be above zero.
int symbolPixelSize(double textSize) { return std::max(1, int(std::lround(textSize * 1.2))); }

QString emojiFontFamily() { return QStringLiteral("Noto Color Emoji"); }

void installFonts() {
    // Inter throughout, emoji from Noto; the default size is the platform's body text.
    QFont font = QGuiApplication::instance() ? QGuiApplication::font() : QFont();
    font.setFamilies({QStringLiteral("Inter"), emojiFontFamily()});
    font.setPixelSize(ThemeObject::Body);
    QGuiApplication::setFont(font);
    // The icon font needs the application; before it exists it loads on first use.
    if (QGuiApplication::instance())
        loadIconFont();
}

namespace {

QFont fontOf(const FontSize &size) {
    // Text sizes copy the application font, so installFonts() has to run first for the engines to
    // be Inter's.
    QFont f = size.icon ? QFont(symbolFontFamily()) : QGuiApplication::font();
    f.setPixelSize(std::max(1, size.pixelSize));
    f.setWeight(size.weight);
    return f;
}

// Loads the font's engine and keeps it referenced, so the cache never drops it.
void loadEngine(const QFont &f) {
    static QList<QFont> kept;
    // Building a QFont loads no engine; asking for a metric does, so the height is read and thrown
    // away.
    QFontMetricsF(f).height();
    kept.append(f);
}

}  // namespace

void loadFontEngines(std::initializer_list<FontSize> sizes) {
    if (!QGuiApplication::instance())
        return;
    for (const FontSize &size : sizes)
        loadEngine(fontOf(size));
}

void warmFontEngines(std::function<void()> done) {
    struct Warmer {
        QList<FontSize> todo;
        std::vector<std::function<void()>> done;
    };
    static Warmer *warmer = nullptr;
    if (!QGuiApplication::instance())
        return;
    if (warmer && warmer->todo.isEmpty()) {
        if (done)
            done();
        return;
    }
    if (!warmer) {
        warmer = new Warmer;
        // The type scale's sizes at the screens' weights, and the icon font beside each size.
        static const QFont::Weight weights[] = {QFont::Normal, QFont::DemiBold, QFont::Bold, QFont::ExtraBold,
                                                QFont::Black};
        for (int size : Theme::textSizes()) {
            for (QFont::Weight weight : weights)
                warmer->todo.append(FontSize{size, weight});
            // Each text size adds five weights and one icon font, so 21 sizes queue 126 fonts;
            // text of 17 pixels gets an icon font of 20.
            warmer->todo.append(FontSize{symbolPixelSize(size), QFont::Normal, true});
        }
        auto *ticker = new QTimer(QCoreApplication::instance());
        // An interval of zero fires once per turn of the event loop, so input and painting go on
        // between two engines.
        ticker->setInterval(0);
        QObject::connect(ticker, &QTimer::timeout, ticker, [ticker] {
            if (warmer->todo.isEmpty()) {
                // The ticker is running this very lambda, so its deletion waits until control is
                // back in the event loop.
                ticker->deleteLater();
                const auto callbacks = std::move(warmer->done);
                warmer->done.clear();
                for (const auto &f : callbacks)
                    f();
                return;
            }
            loadEngine(fontOf(warmer->todo.takeFirst()));
        });
        ticker->start();
    }
    // An empty function is left out, since calling it would throw.
    if (done)
        warmer->done.push_back(std::move(done));
}

SymbolsObject::SymbolsObject(QObject *parent) : QObject(parent) { loadIconFont(); }

}  // namespace kit
