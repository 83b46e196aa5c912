#pragma once
// Symbol names (the platform's system-symbol names the screens are written with) drawn with
// glyphs of the embedded Material Design Icons font. A name the table does not know has no
// glyph, and the Symbol item then draws nothing.
#include <QFont>
#include <QHash>
#include <QObject>
#include <QString>
#include <functional>
#include <initializer_list>
#include <QtQml/qqmlregistration.h>

namespace kit {

struct SymbolGlyph {
    QString mdiName;
    char32_t codePoint = 0;
    // Drawn mirrored left to right: a symbol whose mirror image the font lacks.
    bool mirrored = false;
};

// The whole table, read once from the resource :/Brimlow/Kit/symbols.json.
const QHash<QString, SymbolGlyph> &symbolTable();
// The glyph as text, or an empty string for an unknown name.
QString symbolText(const QString &name);
// Family name of the icon font (available after installFonts()).
QString symbolFontFamily();

// Family name of the emoji font.
QString emojiFontFamily();
// Makes Inter, with Noto Color Emoji for emoji, the application font and loads the icon font.
// May be called before the QGuiApplication exists (the icon font then loads on first use).
void installFonts();
// The icon font alone, once; needs the application.
void loadIconFont();
// The icon font's pixel size for a symbol beside text of `textSize` pixels: the icon glyphs sit
// in a 24-unit square with 2 units of margin, so 1.2 times the em makes a glyph about as tall
// as a capital of the text beside it.
int symbolPixelSize(double textSize);
// A size of the screens' text: a pixel size and weight of the application font, or the icon
// font at that pixel size (see symbolPixelSize()).
struct FontSize {
    int pixelSize = 17;
    QFont::Weight weight = QFont::Normal;
    bool icon = false;
};
// Makes the font engines of `sizes` at once, on this thread, and keeps them for the life of
// the process: for the first screen's texts, while this thread waits for its files to compile.
void loadFontEngines(std::initializer_list<FontSize> sizes);
// Makes the font engines of the type scale's sizes (Theme::textSizes()) at the weights the
// screens use, and of the icon font beside each size, one each turn of the event
// loop, so that a screen opened later does not stop to match each new size and weight in
// fontconfig (about 1.5 M instructions each). Calls `done` when all are made; a second call
// while it runs only adds its `done`. The engines stay for the life of the process.
void warmFontEngines(std::function<void()> done = {});

// QML face: the singleton `Symbols` of Brimlow.Kit.
class SymbolsObject : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Symbols)
    QML_SINGLETON
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
public:
    explicit SymbolsObject(QObject *parent = nullptr);
    Q_INVOKABLE QString glyph(const QString &name) const { return symbolText(name); }
    Q_INVOKABLE bool has(const QString &name) const { return symbolTable().contains(name); }
    Q_INVOKABLE bool mirrored(const QString &name) const { return symbolTable().value(name).mirrored; }
    Q_INVOKABLE int pixelSize(double textSize) const { return symbolPixelSize(textSize); }
    QString fontFamily() const { return symbolFontFamily(); }
};

}  // namespace kit
