// A message taken from a reply, cut to one short plain sentence for the screen.
#include "platform/PlainText.h"

#include <QTest>

using namespace platform;

class TstPlainText : public QObject {
    Q_OBJECT

private slots:
    void messageIsOneShortSentence_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const QString sentence = QStringLiteral("The photo is too dark to read.");
        const QString words = QStringLiteral("word ").repeated(60);
        QTest::newRow("short: whole") << QStringLiteral("Queue full. Try again in a minute.")
                                      << QStringLiteral("Queue full. Try again in a minute.");
        QTest::newRow("short and plain: as sent") << QStringLiteral("  Ünïcode — “quoted” <b>x</b> ")
                                                  << QStringLiteral("  Ünïcode — “quoted” <b>x</b> ");
        QTest::newRow("an override shows nothing reversed") << QStringLiteral("\u202Eevil") << QStringLiteral("evil");
        QTest::newRow("empty stays empty") << QString() << QString();
        QTest::newRow("made plain") << QStringLiteral("Bad\n\n\u202Erequest\u0000") << QStringLiteral("Bad request");
        QTest::newRow("long: its first sentence") << sentence + QStringLiteral(" ") + words << sentence;
        QTest::newRow("long without a sentence end: whole words")
            << words << QStringLiteral("word ").repeated(32).trimmed() + QStringLiteral("…");
        QTest::newRow("a first sentence too long") << words + QStringLiteral(". Next.")
                                                   << QStringLiteral("word ").repeated(32).trimmed() + QStringLiteral("…");
        QTest::newRow("one endless word") << QString(100000, QLatin1Char('A'))
                                          << QString(PlainText::maxMessageCharacters - 1, QLatin1Char('A')) + QStringLiteral("…");
    }
    void messageIsOneShortSentence() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const QString seen = PlainText::message(text);
        QCOMPARE(seen, expected);
        QVERIFY(seen.size() <= PlainText::maxMessageCharacters);
    }
};

QTEST_GUILESS_MAIN(TstPlainText)
#include "tst_plaintext.moc"
