// The symbol table: every entry has a glyph in the embedded icon font and names the icon the
// font's own style sheet gives that code point; every symbol name the QML uses is mapped.
#include "QmlSources.h"
#include "kit/Symbols.h"
#include "platform/text/Graphemes.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QRawFont>
#include <QRegularExpression>
#include <QTest>
#include <QTextLayout>

class TstSymbols : public QObject {
    Q_OBJECT
private slots:
    void everyEntryHasAGlyph();
    void entriesMatchTheIconNames();
    void everySymbolUsedInQmlIsMapped();
    void fontsInstalled();
    void joinedEmojiDrawsWhole_data();
    void joinedEmojiDrawsWhole();
};

void TstSymbols::fontsInstalled() {
    kit::installFonts();
    QCOMPARE(QGuiApplication::font().families().value(0), QStringLiteral("Inter"));
    QCOMPARE(QFontInfo(QGuiApplication::font()).family(), QStringLiteral("Inter"));
    QVERIFY(!kit::symbolFontFamily().isEmpty());
    QVERIFY(QFontDatabase::families().contains(kit::symbolFontFamily()));
}

// A joined emoji in a name is drawn as the one picture it stands for, in the app's font:
// one glyph of the emoji font, and nothing visible from any other.
void TstSymbols::joinedEmojiDrawsWhole_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("woman lifting weights") << QString::fromUtf8("🏋️‍♀️");
    QTest::newRow("rainbow flag") << QString::fromUtf8("🏳️‍🌈");
    QTest::newRow("man bouncing ball") << QString::fromUtf8("⛹️‍♂️");
    QTest::newRow("with a skin tone") << QString::fromUtf8("🏋🏽‍♀️");
}

void TstSymbols::joinedEmojiDrawsWhole() {
    QFETCH(QString, text);
    kit::installFonts();
    QTextLayout layout(platform::Graphemes::drawable(text), QGuiApplication::font());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    int emojiGlyphs = 0;
    for (const QGlyphRun &run : layout.glyphRuns()) {
        const bool emojiFont = run.rawFont().familyName() == QLatin1String("Noto Color Emoji");
        for (const quint32 glyph : run.glyphIndexes()) {
            if (emojiFont)
                ++emojiGlyphs;
            else
                QVERIFY2(run.rawFont().boundingRect(glyph).isEmpty(), qPrintable(run.rawFont().familyName()));
        }
    }
    QCOMPARE(emojiGlyphs, 1);
    QCOMPARE(platform::Graphemes::count(platform::Graphemes::drawable(text)), 1);
}

void TstSymbols::everyEntryHasAGlyph() {
    QFile file(QStringLiteral(":/Brimlow/Kit/fonts/materialdesignicons.ttf"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QRawFont font(file.readAll(), 24);
    QVERIFY(font.isValid());
    const auto &table = kit::symbolTable();
    QVERIFY2(table.size() >= 90, qPrintable(QString::number(table.size())));
    for (auto it = table.begin(); it != table.end(); ++it)
        QVERIFY2(font.supportsCharacter(uint(it->codePoint)), qPrintable(it.key()));
    QCOMPARE(kit::symbolText(QStringLiteral("lock.fill")).size(), 2);  // a plane-15 code point
    QVERIFY(kit::symbolText(QStringLiteral("no.such.symbol")).isEmpty());
}

void TstSymbols::entriesMatchTheIconNames() {
    QFile css(QStringLiteral(BRIMLOW_MDI_CSS));
    QVERIFY2(css.open(QIODevice::ReadOnly), BRIMLOW_MDI_CSS);
    const QString sheet = QString::fromUtf8(css.readAll());
    QHash<QString, uint> codes;
    static const QRegularExpression rule(QStringLiteral(R"re(\.mdi-([a-z0-9-]+)::before\s*\{\s*content:\s*"\\([0-9A-F]+)")re"));
    for (const auto &m : rule.globalMatch(sheet))
        codes.insert(m.captured(1), m.captured(2).toUInt(nullptr, 16));
    QVERIFY(codes.size() > 7000);
    const auto &table = kit::symbolTable();
    for (auto it = table.begin(); it != table.end(); ++it) {
        QVERIFY2(codes.contains(it->mdiName), qPrintable(it.key() + QStringLiteral(" -> ") + it->mdiName));
        QCOMPARE(codes.value(it->mdiName), uint(it->codePoint));
    }
}

void TstSymbols::everySymbolUsedInQmlIsMapped() {
    // Symbol names reach the kit through `symbol:`, `systemName:` and `icon:` properties, and
    // `name:` inside a Symbol item; every string literal on such a line is taken as a name.
    static const QRegularExpression property(QStringLiteral(R"(\b(?:symbol|systemName|icon)\s*:\s*(.+)$)"),
                                             QRegularExpression::MultilineOption);
    static const QRegularExpression symbolBlock(QStringLiteral(R"(\bSymbol\s*\{([^{}]*)\})"));
    static const QRegularExpression nameLine(QStringLiteral(R"(\bname\s*:\s*([^;\n]+))"));
    static const QRegularExpression literal(QStringLiteral(R"re("([a-z0-9]+(?:\.[a-z0-9]+)*)")re"));

    QStringList unmapped;
    int uses = 0;
    for (const QmlSource &source : qmlSources()) {
        const QString &text = source.text;
        QStringList found;
        auto takeLiterals = [&](const QString &fragment) {
            for (const auto &m : literal.globalMatch(fragment))
                found.append(m.captured(1));
        };
        for (const auto &m : property.globalMatch(text))
            takeLiterals(m.captured(1));
        for (const auto &block : symbolBlock.globalMatch(text))
            for (const auto &m : nameLine.globalMatch(block.captured(1)))
                takeLiterals(m.captured(1));
        for (const QString &name : found) {
            ++uses;
            if (!kit::symbolTable().contains(name))
                unmapped.append(source.path + QStringLiteral(": ") + name);
        }
    }
    QVERIFY(uses > 10);  // the scan itself works: the kit and its gallery use symbols
    QVERIFY2(unmapped.isEmpty(), qPrintable(QStringLiteral("Symbols without a glyph:\n") + unmapped.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TstSymbols)
#include "tst_symbols.moc"
