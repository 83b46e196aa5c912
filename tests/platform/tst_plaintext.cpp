// A message taken from a reply, cut to one short plain sentence for the screen.
#include "platform/text/PlainText.h"

#include <QTest>

using namespace platform;

// Two functions are covered: oneLine() cleans a text and cuts it to a given length, while
// message() also picks whole sentences or words to fit its cap. QTest pairs each test with its
// rows through the _data suffix, so the two names must change together.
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
        // Spaces at the ends, quotes and tags come back untouched: a short text with nothing to
        // clean is not trimmed.
        QTest::newRow("short and plain: as sent") << QStringLiteral("  Ünïcode — “quoted” <b>x</b> ")
                                                  << QStringLiteral("  Ünïcode — “quoted” <b>x</b> ");
        QTest::newRow("an override shows nothing reversed") << QStringLiteral("\u202Eevil") << QStringLiteral("evil");
        QTest::newRow("empty stays empty") << QString() << QString();
        // Both line breaks become one space, and the override and the NUL go without leaving one.
        QTest::newRow("made plain") << QStringLiteral("Bad\n\n\u202Erequest\u0000") << QStringLiteral("Bad request");
        // The sentence has 30 characters and the words add 300 more, so the whole is too long and
        // the cut falls at the sentence end.
        QTest::newRow("long: its first sentence") << sentence + QStringLiteral(" ") + words << sentence;
        // 32 words make 159 characters once trimmed, 160 with the ellipsis. A 33rd would bring it
        // to 165, past the cap.
        QTest::newRow("long without a sentence end: whole words")
            << words << QStringLiteral("word ").repeated(32).trimmed() + QStringLiteral("…");
        QTest::newRow("a first sentence too long") << words + QStringLiteral(". Next.")
                                                   << QStringLiteral("word ").repeated(32).trimmed() + QStringLiteral("…");
        QTest::newRow("long: the sentences that fit") << sentence + QStringLiteral(" ") + sentence + QStringLiteral(" ") + words
                                                      << sentence + QStringLiteral(" ") + sentence;
        // With no space to break at, the word itself is cut, one short of the cap to leave room
        // for the ellipsis.
        QTest::newRow("one endless word") << QString(100000, QLatin1Char('A'))
                                          << QString(PlainText::maxMessageCharacters - 1, QLatin1Char('A')) + QStringLiteral("…");
    }
    // Outside text on one line: nothing that reorders, hides, rings or steers the terminal,
    // every line break one space, an emoji's own joiners kept.
    void oneLineMakesOutsideTextPlain_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("right-to-left override") << QStringLiteral("\u202Eevil\u202C") << QStringLiteral("evil");
        QTest::newRow("isolates and marks") << QStringLiteral("\u2067abc\u2069\u200F\u200Bd\uFEFF") << QStringLiteral("abcd");
        // Just the escape character goes; the printable rest of the sequence stays as ordinary
        // text.
        QTest::newRow("bell and escape") << QStringLiteral("ding\u0007 \u001B[31mred") << QStringLiteral("ding [31mred");
        QTest::newRow("line breaks") << QStringLiteral("a\r\nb\nc\u2028d\te") << QStringLiteral("a b c d e");
        QTest::newRow("a family stays one") << QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467")
                                            << QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
        // The same joiner is kept between emoji in the row above, so what stands on either side
        // decides.
        QTest::newRow("a stray joiner goes") << QStringLiteral("a\u200Db") << QStringLiteral("ab");
    }
    void oneLineMakesOutsideTextPlain() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(PlainText::oneLine(text, 100), expected);
    }

    // Three million characters, as one word or as words: what comes back is cut to the cap
    // (and only so much of the text is read), so nothing downstream lays out the rest.
    void endlessTextIsCut() {
        // Both texts have 3,000,000 characters, 600,000 times 5 for the words. One offers no place
        // to break, the other plenty.
        const QString word(3'000'000, QLatin1Char('x'));
        const QString words = QStringLiteral("evil ").repeated(600'000);
        for (const QString &text : {word, words}) {
            QCOMPARE(PlainText::oneLine(text, 100).size(), 100);
            const QString message = PlainText::message(text);
            QVERIFY(message.size() <= PlainText::maxMessageCharacters);
            QVERIFY(message.endsWith(QStringLiteral("…")));
            // The second argument replaces the default cap.
            QVERIFY(PlainText::message(text, 300).size() <= 300);
        }
    }

    void messageIsOneShortSentence() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const QString seen = PlainText::message(text);
        QCOMPARE(seen, expected);
        // Holds for the short rows too, whose text comes back whole.
        QVERIFY(seen.size() <= PlainText::maxMessageCharacters);
    }
};

QTEST_GUILESS_MAIN(TstPlainText)
#include "tst_plaintext.moc"
