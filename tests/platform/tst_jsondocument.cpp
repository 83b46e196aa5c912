// The app's JSON reader and writer: what a text must be to be read, numbers keeping integer or
// fraction, and what the writer makes of Qt's JSON values.
#include "platform/data/JsonDocument.h"
#include "platform/data/JsonWriter.h"

#include <QJsonDocument>
#include <QTest>
#include <cstring>

using namespace platform;

class TstJsonDocument : public QObject {
    Q_OBJECT

private slots:
    // Texts that are no document, however close: each is refused whole.
    void invalidTextsAreRefused_data() {
        QTest::addColumn<QByteArray>("text");
        const QByteArray deep = QByteArray(1025, '[') + QByteArray(1025, ']');
        const QList<QPair<const char *, QByteArray>> rows = {
            {"empty", ""},
            {"white space", " \n"},
            {"byte order mark alone", "\xEF\xBB\xBF"},
            {"cut", R"({"a": [1, 2)"},
            {"garbage after", "{}x"},
            {"two documents", "{} {}"},
            {"NUL after", QByteArray("{}\0", 3)},
            {"extra brace", "{}}"},
            {"trailing comma", R"({"a": 1,})"},
            {"no colon", R"({"a" 1})"},
            {"members unseparated", R"({"a": 1 "b": 2})"},
            {"bad literal in an unread member", R"({"a": tru})"},
            {"glued literal", R"({"a": null1})"},
            {"bad number", R"({"a": 1e})"},
            {"number out of range", R"({"a": 1e400})"},
            {"leading dot", R"({"a": .5})"},
            {"unknown escape", R"({"a": "\q"})"},
            {"raw control character", "{\"a\": \"x\x01y\"}"},
            {"bad UTF-8", "{\"a\": \"\xC0\xAF\"}"},
            {"unterminated text", "{\"a\": \"abc}"},
            {"too deep", "{\"a\": " + deep + "}"},
            {"a text", "\"x\""},
            {"a number", "1"},
        };
        for (const auto &[name, text] : rows)
            QTest::newRow(name) << text;
    }
    void invalidTextsAreRefused() {
        QFETCH(QByteArray, text);
        QVERIFY(!parseJsonObject(text));
        QVERIFY(!parseJsonArray(text));
        QVERIFY(!readJsonObject(text, [](json::object &) { return true; }));
    }

    // Whole numbers that 64 bits hold read as integers, exactly; any other number as a double.
    void numbersKeepIntegerOrFraction_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("integer");
        QTest::addColumn<qint64>("whole");
        QTest::addColumn<double>("real");
        QTest::newRow("integer") << QByteArray("42") << true << qint64(42) << 0.0;
        QTest::newRow("past 2^53") << QByteArray("9007199254740993") << true << qint64(9007199254740993) << 0.0;
        QTest::newRow("lowest") << QByteArray("-9223372036854775808") << true << std::numeric_limits<qint64>::min() << 0.0;
        QTest::newRow("whole with a point") << QByteArray("3.0") << true << qint64(3) << 0.0;
        QTest::newRow("whole with an exponent") << QByteArray("2e3") << true << qint64(2000) << 0.0;
        QTest::newRow("minus zero") << QByteArray("-0") << true << qint64(0) << 0.0;
        QTest::newRow("fraction") << QByteArray("0.1") << false << qint64(0) << 0.1;
        QTest::newRow("time") << QByteArray("789012345.123456") << false << qint64(0) << 789012345.123456;
        QTest::newRow("2^63") << QByteArray("9223372036854775808") << false << qint64(0) << 9223372036854775808.0;
        QTest::newRow("beyond 64 bits") << QByteArray("18446744073709552000") << false << qint64(0) << 18446744073709552000.0;
        QTest::newRow("smallest") << QByteArray("5e-324") << false << qint64(0) << 5e-324;
        QTest::newRow("34 digits") << QByteArray("0.1000000000000000055511151231257827") << false << qint64(0) << 0.1;
    }
    void numbersKeepIntegerOrFraction() {
        QFETCH(QByteArray, text);
        QFETCH(bool, integer);
        QFETCH(qint64, whole);
        QFETCH(double, real);
        std::optional<json::Number> n;
        QVERIFY(readJsonObject("{\"n\": " + text + "}", [&n](json::object &object) {
            for (auto member : object) {
                json::field f = json::must(std::move(member));
                json::key(f);
                json::value v = f.value();
                n = json::number(v);
            }
            return true;
        }));
        QVERIFY(n);
        QCOMPARE(n->isInteger, integer);
        if (integer)
            QCOMPARE(n->integer, whole);
        else
            QCOMPARE(n->real, real);
        // The same through Qt's values, and back out through the writer unchanged.
        const std::optional<QJsonArray> array = parseJsonArray("[" + text + "]");
        QVERIFY(array);
        QCOMPARE(array->at(0).toInteger(-1) == whole && integer, integer);
        QCOMPARE(JsonWriter::write(*array), integer ? "[" + QByteArray::number(whole) + "]" : JsonWriter::write(QJsonArray{real}));
    }

    // Qt's values from a text: escapes resolved, a member named twice counts with its last
    // value, a byte order mark before the text and white space around it are passed over.
    void valuesOfAText() {
        const std::optional<QJsonObject> o = parseJsonObject(
            "\xEF\xBB\xBF {\"t\": \"a\\\"b\\\\c\\/\\n\\u00e9\\ud83d\\ude00\", \"b\": false, \"n\": null,"
            " \"x\": 1, \"x\": [true, {}], \"caf\xC3\xA9\": 2} \n");
        QVERIFY(o);
        QCOMPARE(o->value(u"t").toString(), QStringLiteral("a\"b\\c/\n\u00e9\U0001F600"));
        QCOMPARE(o->value(u"b"), QJsonValue(false));
        QVERIFY(o->value(u"n").isNull());
        QCOMPARE(o->value(u"x"), QJsonValue(QJsonArray{true, QJsonObject{}}));
        QCOMPARE(o->value(QStringLiteral("caf\u00e9")), QJsonValue(2));
        QCOMPARE(o->size(), 5);
        // 1024 levels are read.
        QVERIFY(parseJsonArray(QByteArray(1024, '[') + QByteArray(1024, ']')));
    }

    // A lone surrogate escape (half of a pair) reads as U+FFFD, as the app's writer writes a
    // lone surrogate, wherever it stands; pairs, other escapes and an escaped backslash before
    // "u" stay as they are.
    void loneSurrogatesReadAsReplacement_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("expected");
        // Exactly what Qt's writer makes of a text cut inside an emoji.
        const QString cut = QStringLiteral("Pasta \U0001F35D").chopped(1);
        QTest::newRow("Qt's writer, text cut inside an emoji")
            << QJsonDocument(QJsonArray{cut}).toJson(QJsonDocument::Compact) << QStringLiteral("Pasta \uFFFD");
        QTest::newRow("lone high at the end") << QByteArray(R"(["a\ud83d"])") << QStringLiteral("a\uFFFD");
        QTest::newRow("lone low") << QByteArray(R"(["\ude00b"])") << QStringLiteral("\uFFFDb");
        QTest::newRow("upper-case hex") << QByteArray(R"(["\uD83D"])") << QStringLiteral("\uFFFD");
        QTest::newRow("high before a pair") << QByteArray(R"(["\ud83d\ud83d\ude00"])") << QStringLiteral("\uFFFD\U0001F600");
        QTest::newRow("two highs") << QByteArray(R"(["\ud83d\ud83d"])") << QStringLiteral("\uFFFD\uFFFD");
        QTest::newRow("high before another escape") << QByteArray(R"(["\ud83d\n"])") << QStringLiteral("\uFFFD\n");
        QTest::newRow("a pair") << QByteArray(R"(["\ud83d\ude00"])") << QStringLiteral("\U0001F600");
        QTest::newRow("escaped backslash, then text") << QByteArray(R"(["\\ud83d"])") << QStringLiteral("\\ud83d");
        QTest::newRow("escaped backslash, then an escape") << QByteArray(R"(["\\\ud83d"])") << QStringLiteral("\\\uFFFD");
        QTest::newRow("after a byte order mark") << QByteArray("\xEF\xBB\xBF[\"\\ud83d\"]") << QStringLiteral("\uFFFD");
    }
    void loneSurrogatesReadAsReplacement() {
        QFETCH(QByteArray, text);
        QFETCH(QString, expected);
        const std::optional<QJsonArray> array = parseJsonArray(text);
        QVERIFY(array);
        QCOMPARE(array->at(0).toString(), expected);
        // In a member's name too, and through the records' reader.
        const QByteArray inObject = "{" + text.mid(text.indexOf('[') + 1).chopped(1) + ": 1}";
        QCOMPARE(parseJsonObject(inObject).value_or(QJsonObject()).keys(), QStringList{expected});
        QString read;
        QVERIFY(readJsonObject(inObject, [&read](json::object &object) {
            for (auto member : object) {
                json::field f = json::must(std::move(member));
                read = json::toString(json::key(f));
                json::value v = f.value();
                json::skip(v);
            }
            return true;
        }));
        QCOMPARE(read, expected);
        // What the writer writes of it reads back the same.
        QCOMPARE(parseJsonArray(JsonWriter::write(*array)), array);
    }

    // The parser reads a little past a text's end: only free room after the bytes counts, not
    // room before them (a byte array cut at its front keeps that room in its capacity).
    void onlyRoomAfterTheTextCountsAsPadding() {
        const QByteArray document = R"({"a": [1, "two", {"b": null}]})";
        const qsizetype padding = qsizetype(simdjson::SIMDJSON_PADDING);
        // Room only at the front.
        QByteArray cutAtFront(4 * padding + document.size(), ' ');
        std::memcpy(cutAtFront.data() + 4 * padding, document.constData(), size_t(document.size()));
        cutAtFront.remove(0, 4 * padding);
        QCOMPARE(cutAtFront, document);
        QVERIFY(cutAtFront.capacity() - cutAtFront.size() >= padding);
        QVERIFY(cutAtFront.data_ptr().freeSpaceAtEnd() < padding);
        const json::Text copied(cutAtFront);
        QVERIFY(copied.view().data() != cutAtFront.constData());
        QVERIFY(copied.view().padding() >= size_t(padding));
        QCOMPARE(parseJsonObject(cutAtFront).value_or(QJsonObject()).value(u"a").toArray().size(), 3);
        // Room at the end: read where it lies.
        QByteArray roomy;
        roomy.reserve(document.size() + padding);
        roomy.append(document);
        const json::Text shared(roomy);
        QCOMPARE(shared.view().data(), roomy.constData());
        QCOMPARE(parseJsonObject(roomy).value_or(QJsonObject()).value(u"a").toArray().size(), 3);
    }

    // The writer writes any of Qt's values compactly; what it writes reads back equal.
    void writerWritesQtsValues() {
        const QJsonObject o{{QStringLiteral("text"), QStringLiteral("q\"\\\n\u00e9\U0001F600")},
                            {QStringLiteral("int"), qint64(9007199254740993)},
                            {QStringLiteral("real"), 0.25},
                            {QStringLiteral("list"), QJsonArray{1, QJsonValue::Null, false, QJsonObject{}}},
                            {QStringLiteral("inf"), qInf()}};
        const QByteArray bytes = JsonWriter::write(o);
        QCOMPARE(bytes, QByteArray("{\"inf\":null,\"int\":9007199254740993,\"list\":[1,null,false,{}],\"real\":0.25,"
                                   "\"text\":\"q\\\"\\\\\\n\xC3\xA9\xF0\x9F\x98\x80\"}"));
        QJsonObject expected = o;
        expected.insert(QStringLiteral("inf"), QJsonValue::Null);
        QCOMPARE(parseJsonObject(bytes), std::optional<QJsonObject>(expected));
    }
};

QTEST_GUILESS_MAIN(TstJsonDocument)
#include "tst_jsondocument.moc"
