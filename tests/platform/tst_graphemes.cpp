#include "platform/Graphemes.h"

#include <QTest>

using namespace platform;

class TstGraphemes : public QObject {
    Q_OBJECT

private slots:
    void countsAndCutsWholeCharacters_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("characters");
        const QString smile = QStringLiteral("🙂");
        const QString nl = QStringLiteral("🇳🇱");
        const QString de = QStringLiteral("🇩🇪");
        const QString family = QStringLiteral("👨‍👩‍👧‍👦");
        const QString wave = QStringLiteral("👋🏽");
        const QString cafeE = QStringLiteral("e\u0301");
        const QString rainbow = QStringLiteral("🏳️‍🌈");
        QTest::newRow("empty") << QString() << QStringList{};
        QTest::newRow("plain") << QStringLiteral("abc") << QStringList{"a", "b", "c"};
        QTest::newRow("flags after an emoji") << smile + nl + de + nl << QStringList{smile, nl, de, nl};
        QTest::newRow("family before each flag") << family + nl + family + de << QStringList{family, nl, family, de};
        QTest::newRow("skin tone") << wave + wave << QStringList{wave, wave};
        QTest::newRow("combining marks") << QStringLiteral("caf") + cafeE + QStringLiteral("a\u0308\u0323")
                                         << QStringList{"c", "a", "f", cafeE, QStringLiteral("a\u0308\u0323")};
        QTest::newRow("ZWJ sequence") << rainbow + QStringLiteral("x") << QStringList{rainbow, "x"};
        QTest::newRow("CR LF is one") << QStringLiteral("a\r\nb") << QStringList{"a", "\r\n", "b"};
        QTest::newRow("lone surrogate") << QString(QChar(0xD83D)) + "a" << QStringList{QString(QChar(0xD83D)), "a"};
    }
    void countsAndCutsWholeCharacters() {
        QFETCH(QString, text);
        QFETCH(QStringList, characters);
        QCOMPARE(Graphemes::count(text), characters.size());
        QCOMPARE(Graphemes::split(text), characters);
        for (qsizetype n = 0; n <= characters.size() + 1; ++n)
            QCOMPARE(Graphemes::first(text, n), characters.mid(0, n).join(QString()));
        QCOMPARE(Graphemes::first(text, -1), QString());
    }

    // A long run of flags after an emoji, cut at 500 as the proof body is.
    void longTextCutAtAFlagBoundary() {
        QString text = QStringLiteral("🙂");
        for (int i = 0; i < 600; ++i)
            text += (i % 2 ? QStringLiteral("🇳🇱") : QStringLiteral("👨‍👩‍👧🇩🇪"));
        const QString cut = Graphemes::first(text, 500);
        QCOMPARE(Graphemes::count(cut), 500);
        QVERIFY(text.startsWith(cut));
        QVERIFY(cut.endsWith(QStringLiteral("🇩🇪")) || cut.endsWith(QStringLiteral("🇳🇱"))
                || cut.endsWith(QStringLiteral("👨‍👩‍👧")));
    }
};

QTEST_GUILESS_MAIN(TstGraphemes)
#include "tst_graphemes.moc"
