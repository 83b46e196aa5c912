/*
 * Checks how text is counted, cut and cleaned by whole user-visible characters instead of UTF-16
 * units. Splitting, counting and boundary search come first, because the later cases for
 * length-limited edits and single-line display rely on the same idea of a character. Most checks
 * are table-driven: one slot fills rows of input and expected result, and its partner runs once
 * per row. Emoji families, flags and combining marks recur as input because each is one character
 * made of several code points.
 */
#include "platform/text/Graphemes.h"
#include "platform/text/PlainText.h"
#include "platform/text/UserText.h"

#include <QTest>

#include <algorithm>

using namespace platform;

// Qt Test calls the private slots itself. A slot ending in _data runs before the slot of the same
// name without that ending, and QFETCH looks columns up by name and type, so both must match
// addColumn.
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
        // Flags are pairs of regional indicators, so six in a row must be paired from the first
        // one after the emoji.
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
        // Runs one past the count, so asking for more characters than there are must give the
        // whole text.
        for (qsizetype n = 0; n <= characters.size() + 1; ++n)
            QCOMPARE(Graphemes::first(text, n), characters.mid(0, n).join(QString()));
        QCOMPARE(Graphemes::first(text, -1), QString());
        // From any offset, the nearest character boundary toward either end.
        QList<qsizetype> ends{0};
        // Collects the UTF-16 offset of each character boundary: "a\r\nb" gives 0, 1, 3, 4.
        for (const QString &c : characters)
            ends.append(ends.last() + c.size());
        for (qsizetype at = -1; at <= text.size() + 1; ++at) {
            // Offsets outside the text count as its nearest end. The last entry equals the text's
            // size, so a boundary is always found.
            const auto after = std::lower_bound(ends.begin(), ends.end(), std::clamp<qsizetype>(at, 0, text.size()));
            const qsizetype end = *after;
            // On a boundary both directions give the offset itself; inside a character they give
            // its two edges. In "a\r\nb", offset 2 gives start 1 and end 3. Offset 0 matches the
            // first entry, so after - 1 never goes before the list.
            const qsizetype start = *after == std::clamp<qsizetype>(at, 0, text.size()) ? end : *(after - 1);
            QCOMPARE(Graphemes::boundary(text, at, Graphemes::Toward::Start), start);
            QCOMPARE(Graphemes::boundary(text, at, Graphemes::Toward::End), end);
        }
    }

    // Only a selector inside a joined emoji goes; every other character stays as typed.
    void drawable_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("drawn");
        // The selector before the joiner goes; the one after the last sign, with no joiner
        // following, stays.
        QTest::newRow("joined") << QStringLiteral("🏋️‍♀️ Gym") << QStringLiteral("🏋‍♀️ Gym");
        QTest::newRow("two joiners") << QStringLiteral("👁️‍🗨️🏳️‍🌈") << QStringLiteral("👁‍🗨️🏳‍🌈");
        QTest::newRow("lone emoji keeps its selector") << QStringLiteral("Gym 🏋️") << QStringLiteral("Gym 🏋️");
        QTest::newRow("family without selectors") << QStringLiteral("👨‍👩‍👧") << QStringLiteral("👨‍👩‍👧");
        QTest::newRow("plain") << QStringLiteral("Math & more") << QStringLiteral("Math & more");
    }
    void drawable() {
        QFETCH(QString, text);
        QFETCH(QString, drawn);
        QCOMPARE(Graphemes::drawable(text), drawn);
        // Dropping selectors must neither merge nor split characters.
        QCOMPARE(Graphemes::count(drawn), Graphemes::count(text));
    }

    // A long run of flags after an emoji, cut at 500 as the proof body is.
    void longTextCutAtAFlagBoundary() {
        QString text = QStringLiteral("🙂");
        // Even rounds add two characters and odd rounds one, so the text has 1 + 300 * 2 + 300 =
        // 901 characters, well past the cut.
        for (int i = 0; i < 600; ++i)
            text += (i % 2 ? QStringLiteral("🇳🇱") : QStringLiteral("👨‍👩‍👧🇩🇪"));
        const QString cut = Graphemes::first(text, 500);
        QCOMPARE(Graphemes::count(cut), 500);
        QVERIFY(text.startsWith(cut));
        // A prefix ending in half a flag would still pass startsWith, so the last character must
        // be whole too.
        QVERIFY(cut.endsWith(QStringLiteral("🇩🇪")) || cut.endsWith(QStringLiteral("🇳🇱"))
                || cut.endsWith(QStringLiteral("👨‍👩‍👧")));
    }
    // An edit to a field of at most 5 characters: what the user inserted is cut to what fits,
    // at a character's end; what was there before stays, even when it is already too long.
    void editFitsTheLimit_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("kept");
        const QString family = QStringLiteral("👨‍👩‍👧‍👦");
        QTest::newRow("within") << "ab" << "abcde" << "abcde";
        QTest::newRow("keystroke past it") << "abcde" << "abcdef" << "abcde";
        QTest::newRow("paste at the end") << "ab" << "ab123456" << "ab123";
        QTest::newRow("paste in the middle") << "ab" << "a123456b" << "a123b";
        QTest::newRow("paste at the start") << "ab" << "123456ab" << "123ab";
        QTest::newRow("emoji never split") << "abc" << "abc" + family + family + "x" << "abc" + family + family;
        // The shared "a" and "e" are kept, which leaves room for three of the five inserted
        // characters.
        QTest::newRow("replacing a selection") << "abcde" << "a12345e" << "a123e";
        QTest::newRow("emoji ends the kept text") << "a" + family << "a" + family + "zzzzzzz" << "a" + family + "zzz";
        QTest::newRow("stored text may shrink") << "abcdefgh" << "abcdefg" << "abcdefg";
        QTest::newRow("stored text may not grow") << "abcdefgh" << "abcdXefgh" << "abcdefgh";
        // The text is already over the limit, yet one character replaces one, so it doesn't grow
        // and the edit stands.
        QTest::newRow("typing over a selection in a stored text") << "abcdefgh" << "abXdefgh" << "abXdefgh";
        QTest::newRow("an emoji over a selection in a stored text") << "abcdefgh" << "ab" + family + "defgh"
                                                                     << "ab" + family + "defgh";
        // Four characters were replaced, so four of the six pasted ones fit and the length stays
        // at 8.
        QTest::newRow("pasting over a selection in a stored text") << "abcdefgh" << "ab123456gh" << "ab1234gh";
        QTest::newRow("a long paste of emoji") << "a" << "a" + family.repeated(100000) << "a" + family.repeated(4);
        QTest::newRow("a whole paste into nothing") << "" << QString(100000, QLatin1Char('x')) << "xxxxx";
    }
    void editFitsTheLimit() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QString, kept);
        const UserText::Fitted fitted = UserText::fit(before, after, 5);
        QCOMPARE(fitted.text, kept);
        QCOMPARE(fitted.cut, kept != after);
        // removeFrom and removeTo are offsets into the edited text, around the part to take out:
        // "ab123456" loses 5 to 8 and becomes "ab123".
        QCOMPARE(after.left(fitted.removeFrom) + after.mid(fitted.removeTo), kept);
    }

    void boundedCutsOnlyTheLong() {
        const QString flags = QStringLiteral("🇳🇱🇩🇪");
        QCOMPARE(UserText::bounded(flags, 2), flags);  // four units, two characters
        QCOMPARE(UserText::bounded(flags, 1), QStringLiteral("🇳🇱"));
        // Each x is one UTF-16 unit, so size() here equals the number of characters.
        QCOMPARE(UserText::bounded(QString(100000, QLatin1Char('x')), UserText::maxProblem).size(), UserText::maxProblem);
    }

    // Outside text shown on one line: what could hide, reorder or break it goes; an emoji's
    // own joiners and tags stay.
    void oneLine_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        const QString family = QStringLiteral("👨‍👩‍👧");
        // A black flag followed by six tag characters, the last being the cancel tag; together
        // they form one character.
        const QString scotland = QStringLiteral("🏴\U000E0067\U000E0062\U000E0073\U000E0063\U000E0074\U000E007F");
        QTest::newRow("plain") << QStringLiteral("Skyr") << QStringLiteral("Skyr");
        QTest::newRow("right-to-left override") << QStringLiteral("\u202Eevil\u202C") << QStringLiteral("evil");
        QTest::newRow("isolates and marks") << QStringLiteral("a\u2066b\u2069\u200Fc\u061C") << QStringLiteral("abc");
        QTest::newRow("zero width") << QStringLiteral("\uFEFFKi\u200Bp\u200C\u2060") << QStringLiteral("Kip");
        // The explicit length 11 carries the text past its NUL, where fromUtf16 would otherwise
        // stop. Only the escape character itself goes; the visible "[31m" after it stays.
        QTest::newRow("NUL and controls") << QString::fromUtf16(u"Rice\0\x07\x1B[31m", 11) << QStringLiteral("Rice[31m");
        // CR LF becomes one space, not two, and the space from the final tab isn't trimmed.
        QTest::newRow("line breaks") << QStringLiteral("a\nb\r\nc\u2028d\re\t") << QStringLiteral("a b c d e ");
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + QStringLiteral("x") << QStringLiteral("x");
        QTest::newRow("emoji joiners stay") << family + scotland << family + scotland;
        QTest::newRow("a joiner between letters goes") << QStringLiteral("a\u200Db") << QStringLiteral("ab");
        QTest::newRow("accents stay") << QStringLiteral("Cafe\u0301 cre\u0300me") << QStringLiteral("Cafe\u0301 cre\u0300me");
        QTest::newRow("cut to ten characters") << QStringLiteral("Chocolate spread") << QStringLiteral("Chocolate ");
        QTest::newRow("cut counts what is left") << QStringLiteral("\u202E\u202E\u202E0123456789abc")
                                                << QStringLiteral("0123456789");
        // Ten characters but 17 UTF-16 units, so a limit counted in units would cut into the
        // family.
        QTest::newRow("never inside a character") << QStringLiteral("123456789") + family << QStringLiteral("123456789") + family;
    }
    void oneLine() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(PlainText::oneLine(text, 10), shown);
    }
};

// Runs with a QCoreApplication, so no display is needed. The moc include below it is required
// because the Q_OBJECT class is defined in a .cpp.
QTEST_GUILESS_MAIN(TstGraphemes)
#include "tst_graphemes.moc"
