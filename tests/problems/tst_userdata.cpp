// The problems document's JSON form: defaults, strict per-record reading, exact round trips.
#include "problems/UserData.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <simdjson.h>
#include <QRandomGenerator>
#include <QtTest>

using namespace problems;

namespace {

// A document as the app writes it: upper-case UUIDs, dates as seconds since 2001 with
// fraction, absent optionals left out, plus a member of unknown name.
QByteArray fullDocument;  // data/userdata-full.json

// Changes only the first occurrence, and from must match the fixture byte for byte, spaces
// included. The assertion catches a pattern that no longer fits after the fixture was edited. Both
// arguments end at their first NUL, so a replacement cannot contain one.
QByteArray replaced(const char *from, const char *to) {
    QByteArray doc = fullDocument;
    const qsizetype at = doc.indexOf(from);
    Q_ASSERT(at >= 0);
    return doc.replace(at, qsizetype(qstrlen(from)), to);
}

// What the app made of each text below before its reader moved onto simdjson (the reader
// written to match Qt's, whose leniencies it shared): per row, a hash of the document read
// (encoded again) or "-" for refused. data/userdata-before.tsv, written by that build.
QHash<QByteArray, QByteArray> before;

// Hashing the document as written back compares the data read and not its spelling: white space,
// key order and escapes in the input make no difference. The first 16 hex digits of the SHA-1 are
// kept, as in the table.
QByteArray outcome(const QByteArray &bytes) {
    const std::optional<UserData> d = UserData::decode(bytes);
    return d ? QCryptographicHash::hash(*d->encode(), QCryptographicHash::Sha1).toHex().left(16) : QByteArray("-");
}

// Valid JSON by the full parser, which checks all of it; the old reader also took a few forms
// that are not (".5", "\q", raw control characters in a text ...).
bool validJson(const QByteArray &bytes) {
    // Only the error code leaves this function, so nothing refers to the parser after it is gone.
    // parse() by default copies the text into padded memory, so the byte array needs no padding of
    // its own.
    simdjson::dom::parser parser;
    return !parser.parse(bytes.constData(), size_t(bytes.size())).error();
}

// Rows read differently on purpose: a number below the smallest double is valid JSON and
// reads as 0 (the old reader refused it), and a leading U+FEFF in a text or a key is kept as
// the character it is (the old reader dropped it from a text without escapes, and so merged
// keys that differed by it). The app writes neither.
bool changedOnPurpose(const QByteArray &name, const QByteArray &bytes) {
    // The first exemption needs both the row's name and the number in its bytes. The second is for
    // a mark inside the document only: a document that begins with one is not exempt and must read
    // as before.
    return (name.endsWith("= 1e-400") && bytes.contains(": 1e-400"))
        || (bytes.contains("\xEF\xBB\xBF") && !bytes.startsWith("\xEF\xBB\xBF"));
}

// Read to the same data as before, or refused where the old reader took what is no JSON.
bool asBefore(const QByteArray &name, const QByteArray &bytes, QString *why) {
    // Outcomes are found by row name, and a recorded one is never empty, so an empty value means
    // that the table lacks the row. Adding or renaming a row therefore needs a matching entry in
    // the table.
    const QByteArray then = before.value(name);
    const QByteArray now = outcome(bytes);
    if (then.isEmpty())
        *why = QStringLiteral("no record of the row");
    else if (now == then || (now == "-" && !validJson(bytes)) || changedOnPurpose(name, bytes))
        return true;
    else
        *why = QStringLiteral("before %1, now %2").arg(QString::fromLatin1(then), QString::fromLatin1(now));
    return false;
}

}  // namespace

// Most cases edit the text of one fixture, so its exact spacing and member order are part of these
// tests.
class TestUserData : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before it calls the _data functions, so replaced() already has the
    // document when the rows are built.
    void initTestCase() {
        QFile file(QFINDTESTDATA("data/userdata-full.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        fullDocument = file.readAll();
        QFile outcomes(QFINDTESTDATA("data/userdata-before.tsv"));
        QVERIFY(outcomes.open(QIODevice::ReadOnly));
        while (!outcomes.atEnd()) {
            const QList<QByteArray> parts = outcomes.readLine().trimmed().split('\t');
            if (parts.size() == 2)
                before.insert(QByteArray::fromHex(parts[0]), parts[1]);
        }
    }

    void missingAndNullKeysTakeDefaults_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty object") << QByteArray("{}");
        QTest::newRow("all null") << QByteArray(R"({"sections":null,"currentPick":null,"proofs":null,
            "onboarded":null,"savings":null,"goals":null})");
    }
    void missingAndNullKeysTakeDefaults() {
        QFETCH(QByteArray, text);
        const std::optional<UserData> d = UserData::decode(text);
        QVERIFY(d);
        QCOMPARE(*d, UserData{});
        // Checked one by one as well, because the comparison above would still hold if the
        // defaults themselves were wrong.
        QVERIFY(d->sections.isEmpty() && d->proofs.isEmpty() && d->goals.isEmpty());
        QVERIFY(!d->currentPick && !d->savings && !d->onboarded);
    }

    void fullDocumentDecodes() {
        const std::optional<UserData> d = UserData::decode(fullDocument);
        QVERIFY(d);
        QCOMPARE(d->sections.size(), 2);
        const ProblemSection &s = d->sections[0];
        QCOMPARE(s.id, QUuid(QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF")));
        QCOMPARE(s.createdAt.seconds, 789012345.123456);
        QCOMPARE(s.problems[0].notes, std::optional<QString>(QStringLiteral("Ask for a practice sheet")));
        QCOMPARE(s.problems[0].timesWorked, 2);
        QVERIFY(!s.problems[0].solvedAt);
        QCOMPARE(s.problems[1].solvedAt->seconds, 789100000.75);
        QVERIFY(!s.problems[1].notes);
        // A negative colour index is kept as it is, neither clamped nor wrapped.
        QCOMPARE(d->sections[1].colorIndex, -13);
        QCOMPARE(d->currentPick->id(), s.problems[0].id);
        QCOMPARE(d->proofs[0].media[1].kind, ProofMedia::Kind::Video);
        QCOMPARE(d->proofs[0].note, QStringLiteral("Rewrote them \"properly\"\n✅"));
        QCOMPARE(d->proofs[0].aiChecked, std::optional<bool>(true));
        // An absent answer is a third state, distinct from true and false.
        QCOMPARE(d->proofs[1].aiChecked, std::optional<bool>());
        QVERIFY(d->onboarded);
        // The fallback of -1 tells a stored 0 from a week that is missing.
        QCOMPARE(d->savings->checkIns.value(QStringLiteral("2026-W1"), -1), 0.0);
        // An absent period stays absent in the data, and only effectivePeriod() fills in the week,
        // so writing the document back does not add the member.
        QVERIFY(!d->savings->period);
        QCOMPARE(d->savings->effectivePeriod(), GoalPeriod(GoalPeriod::Week));
        QCOMPARE(d->goals[0].period, GoalPeriod(GoalPeriod::Day));
    }

    void roundTripIsExact() {
        const std::optional<UserData> first = UserData::decode(fullDocument);
        QVERIFY(first);
        const std::optional<QByteArray> bytes = first->encode();
        QVERIFY(bytes);
        const std::optional<UserData> second = UserData::decode(*bytes);
        QVERIFY(second);
        QCOMPARE(*second, *first);
        QCOMPARE(second->encode(), bytes);  // byte-stable
        // Absent optionals stay absent, never null.
        QVERIFY(!bytes->contains("null"));
        // The fixture has two proofs, one of them without aiChecked, and two problems in its first
        // section, one of them without notes. A count of 1 shows that the absent ones were not
        // written.
        QCOMPARE(bytes->count("\"aiChecked\""), 1);
        QCOMPARE(bytes->count("\"notes\""), 1);
        // Unknown members are accepted on reading but not carried over to the output.
        QVERIFY(!bytes->contains("someFutureKey"));
        QVERIFY(!bytes->contains('\n') || bytes->contains("\\n"));  // compact
        // Any standard JSON reader reads it.
        QJsonParseError error{};
        QJsonDocument::fromJson(*bytes, &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
    }

    // Documents the app wrote before its reader moved onto simdjson read to the same data: the
    // same bytes again when written back, integers and fractions alike.
    void documentsWrittenBeforeReadTheSame_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("full") << QStringLiteral("data/written-before.json");
        QTest::newRow("new user") << QStringLiteral("data/written-before-minimal.json");
    }
    void documentsWrittenBeforeReadTheSame() {
        QFETCH(QString, file);
        QFile f(QFINDTESTDATA(file));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        const std::optional<UserData> d = UserData::decode(bytes);
        QVERIFY(d);
        // Compared byte for byte with the file, so even a line end added to the fixture by an
        // editor would fail here.
        QCOMPARE(d->encode(), std::optional<QByteArray>(bytes));
        // The new user's document has no sections; for it the byte comparison is the whole test.
        if (d->sections.isEmpty())
            return;
        // This is 2^53 + 1, which a double cannot hold: going through one would give
        // 9007199254740992. Integers must be read as integers.
        QCOMPARE(d->sections[0].problems[2].timesWorked, 9007199254740993);
        // Times before the reference date are negative and keep their fraction.
        QCOMPARE(d->sections[0].problems[2].createdAt.seconds, -1234.5);
        QCOMPARE(d->sections[0].name, QStringLiteral("Fitness — \"daily\"\n\\ 💪 ünïcode"));
        QCOMPARE(d->currentPick->pickedAt.seconds, 786200000.999);
        QCOMPARE(d->savings->checkIns.value(QStringLiteral("2025-W6")), 1e21);
        QCOMPARE(d->savings->checkIns.value(QStringLiteral("2025-W5")), 1e-7);
        QCOMPARE(d->savings->target, std::optional<double>(300));
        // The fallback is true, so a stored false cannot be mistaken for a missing month.
        QCOMPARE(d->goals[0].checkIns.value(QStringLiteral("2025-02"), true), false);
        QVERIFY(!d->proofs[1].aiChecked);
    }

    void uuidsAreWrittenUpperCase() {
        // The pattern runs on to the following "name" so that it can fit only the section's own
        // id, not a reference to it elsewhere.
        const std::optional<UserData> d = UserData::decode(replaced(
            "\"6F9619FF-8B86-D011-B42D-00C04FC964FF\", \"name\"", "\"6f9619ff-8b86-d011-b42d-00c04fc964ff\", \"name\""));
        QVERIFY(d);
        const QByteArray bytes = *d->encode();
        QVERIFY(bytes.contains("\"id\":\"6F9619FF-8B86-D011-B42D-00C04FC964FF\""));
        QVERIFY(!bytes.contains("6f9619ff"));
    }

    void oneBadRecordRejectsTheDocument_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("not an object") << QByteArray("[]");
        QTest::newRow("not json") << QByteArray("{\"sections\": [");
        QTest::newRow("empty file") << QByteArray();
        // The comma goes with the member, so the text stays valid JSON and the refusal can only
        // come from the missing field.
        QTest::newRow("problem without timesWorked") << replaced("\"timesWorked\": 2,", "");
        QTest::newRow("problem without id") << replaced("{\"id\": \"21111111-2222-4333-8444-555555555555\", ", "{");
        QTest::newRow("fractional timesWorked") << replaced("\"timesWorked\": 2", "\"timesWorked\": 2.5");
        QTest::newRow("media kind audio") << replaced("\"kind\": \"video\"", "\"kind\": \"audio\"");
        QTest::newRow("bad uuid") << replaced("41111111-2222-4333-8444-555555555555", "41111111-2222-4333-8444-55555555555Z");
        // QUuid's own parser accepts braces, so this form has to be turned away before or besides
        // it.
        QTest::newRow("braced uuid") << replaced("\"41111111-2222-4333-8444-555555555555\"",
                                                 "\"{41111111-2222-4333-8444-555555555555}\"");
        QTest::newRow("date as text") << replaced("\"pickedAt\": 789200000.001", "\"pickedAt\": \"2026-01-01\"");
        // 1e300 is a finite double and valid JSON, but lies outside the range allowed for a time.
        QTest::newRow("date 1e300") << replaced("\"pickedAt\": 789200000.001", "\"pickedAt\": 1e300");
        QTest::newRow("date -1e300") << replaced("\"pickedAt\": 789200000.001", "\"pickedAt\": -1e300");
        QTest::newRow("pick without field") << replaced("\"sectionColor\": 0, \"pickedAt\"", "\"pickedAt\"");
        QTest::newRow("onboarded as text") << replaced("\"onboarded\": true", "\"onboarded\": \"yes\"");
        QTest::newRow("sections as object") << QByteArray(R"({"sections": {}})");
        // Null stands for a default where a whole member is null, as in
        // missingAndNullKeysTakeDefaults, but never for an element of a list.
        QTest::newRow("null inside a list") << QByteArray(R"({"proofs": [null]})");
        QTest::newRow("null required field") << replaced("\"note\": \"\"", "\"note\": null");
        // The names of periods are compared with their case: "Day" is not "day".
        QTest::newRow("goal period unknown") << replaced("\"period\": \"day\"", "\"period\": \"Day\"");
        QTest::newRow("goal check-in not bool") << replaced("\"2026-01-14\": true", "\"2026-01-14\": 1");
        QTest::newRow("savings without checkIns") << replaced(", \"checkIns\": {\"2026-W2\": 12.5, \"2026-W1\": 0}", "");
    }
    void oneBadRecordRejectsTheDocument() {
        QFETCH(QByteArray, text);
        QVERIFY(!UserData::decode(text));
    }

    // A long proof list comes back whole and in order, and one bad proof anywhere in it, or a
    // bad section beside it, still rejects the document.
    void longProofListDecodesWhole() {
        const std::optional<UserData> base = UserData::decode(fullDocument);
        QVERIFY(base && !base->proofs.isEmpty());
        UserData d = *base;
        // The copies differ from the first proof in id and note. The numbered notes make any
        // change of order visible and give the damage below one exact target.
        for (int i = 0; i < 1500; ++i) {
            ProofEntry e = base->proofs.first();
            e.id = QUuid::createUuid();
            e.note = QString::number(i);
            d.proofs.append(e);
        }
        const QByteArray bytes = *d.encode();
        // 256 * 1024 is 262144 bytes, so the 1500 proofs must average about 175 bytes. This fails
        // if a slimmer fixture would make the list too short for its purpose.
        QVERIFY(bytes.size() > 256 * 1024);
        const std::optional<UserData> back = UserData::decode(bytes);
        QVERIFY(back);
        QCOMPARE(*back, d);
        QByteArray badProof = bytes;
        // encode() writes no space after a colon, unlike the fixture, so patterns for its output
        // are spelled without one.
        badProof.replace("\"note\":\"1234\"", "\"note\":1234");
        // Tells a pattern that missed from a decoder that let the damage through.
        QVERIFY(badProof != bytes);
        QVERIFY(!UserData::decode(badProof));
        QByteArray badSection = bytes;
        badSection.replace("\"timesWorked\":2", "\"timesWorked\":2.5");
        QVERIFY(badSection != bytes);
        QVERIFY(!UserData::decode(badSection));
    }

    // Valid documents, damaged ones and hostile ones read to the same data as before, or are
    // refused as before; a text the old reader took by a leniency, though no valid JSON, is
    // refused now.
    void readsAsBefore_data() {
        QTest::addColumn<QByteArray>("text");
        // newRow copies its tag, so the name may be a temporary. That tag is also what
        // readsAsBefore looks up in the table.
        const auto row = [](const QByteArray &name, const QByteArray &text) {
            QTest::newRow(name.constData()) << text;
        };
        row("full", fullDocument);
        // Types and absent or null members.
        row("section id as number", replaced("\"6F9619FF-8B86-D011-B42D-00C04FC964FF\", \"name\"", "17, \"name\""));
        row("text as array", replaced("\"text\": \"Messy notes\"", "\"text\": [\"Messy notes\"]"));
        row("timesWorked as text", replaced("\"timesWorked\": 2,", "\"timesWorked\": \"2\","));
        row("timesWorked null", replaced("\"timesWorked\": 2,", "\"timesWorked\": null,"));
        row("solved as 1", replaced("\"solved\": true", "\"solved\": 1"));
        row("aiChecked null", replaced("\"aiChecked\": true", "\"aiChecked\": null"));
        row("aiChecked as text", replaced("\"aiChecked\": true", "\"aiChecked\": \"true\""));
        row("notes null", replaced("\"notes\": \"Ask for a practice sheet\"", "\"notes\": null"));
        row("solvedAt null", replaced("\"solvedAt\": 789100000.75", "\"solvedAt\": null"));
        row("media as object", replaced("\"media\": []", "\"media\": {}"));
        row("media element null", replaced("\"media\": []", "\"media\": [null]"));
        row("target null", replaced("\"target\": 300", "\"target\": null"));
        row("target as text", replaced("\"target\": 300", "\"target\": \"300\""));
        row("savings period week", replaced("\"currency\": \"€\"", "\"currency\": \"€\", \"period\": \"week\""));
        row("savings period null", replaced("\"currency\": \"€\"", "\"currency\": \"€\", \"period\": null"));
        row("savings period bad", replaced("\"currency\": \"€\"", "\"currency\": \"€\", \"period\": 1"));
        // Puts a null checkIns in front and leaves the old object behind under the unknown key
        // "x", so the text stays valid JSON.
        row("savings checkIns null", replaced("\"checkIns\": {\"2026-W2\"", "\"checkIns\": null, \"x\": {\"2026-W2\""));
        row("check-in as text", replaced("\"2026-W1\": 0", "\"2026-W1\": \"0\""));
        row("goal without period", replaced("\"period\": \"day\",", ""));
        row("goal period null", replaced("\"period\": \"day\"", "\"period\": null"));
        row("goal check-in null", replaced("\"2026-01-13\": false", "\"2026-01-13\": null"));
        row("pick as array", R"({"currentPick": []})");
        row("pick as number", R"({"currentPick": 0})");
        row("savings as text", R"({"savings": "x"})");
        row("goals as object", R"({"goals": {}})");
        row("onboarded as 1", R"({"onboarded": 1})");
        row("proof as array", R"({"proofs": [[]]})");
        row("section as null", R"({"sections": [null]})");
        // Numbers, at the edges of what they can hold, and forms only some readers take.
        const char *numbers[] = {"2.0", "2e0", "2E+0", "-0", "-0.0", "0.5e1", ".5", "1.", "-.5", "1e", "1e+", "-", "+2",
                                 "02", "0x2", "Infinity", "NaN", "1e400", "-1e400", "1e-400", "4.9e-324", "1e-320",
                                 "9223372036854775807", "9223372036854775808", "-9223372036854775808",
                                 "-9223372036854775809", "123456789012345678", "1234567890123456789012",
                                 "9007199254740993", "1.7976931348623157e308", "1e308", "3.2e12", "3.2000001e12",
                                 "789012347.0000000001", "0.1000000000000000055511151231257827"};
        // Five members of different types: two integers, a time, an amount and a check-in value.
        // With 35 numbers that makes 175 rows.
        const char *places[][2] = {{"\"timesWorked\": 2,", "\"timesWorked\": %1,"},
                                   {"\"createdAt\": 789012347,", "\"createdAt\": %1,"},
                                   {"\"colorIndex\": -13", "\"colorIndex\": %1"},
                                   {"\"weeklyAmount\": 12.5", "\"weeklyAmount\": %1"},
                                   {"\"2026-W1\": 0", "\"2026-W1\": %1"}};
        for (const auto &place : places) {
            for (const char *n : numbers) {
                // The name is the text replaced, then " = " and the number, for example "2026-W1":
                // 0 = 2e0. changedOnPurpose relies on this ending to find the 1e-400 rows.
                row(QByteArray(place[0]) + " = " + n,
                    replaced(place[0], QByteArray(place[1]).replace("%1", n).constData()));
            }
        }
        // Texts: UTF-8 checked as Qt checks it, escapes read as Qt reads them.
        const char *texts[] = {"\xC0\xA6", "\xE0\x80\xA6", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xF5\x80\x80\x80",
                               "\xE2\x82", "\xFF", "\x80", "ab\xC3", "\xEF\xBF\xBE", "\xF0\x9F\x98\x80",
                               "\xEF\xBB\xBF" "BOM", "\x01\x1f\x7f", "\\q\\'", "\\u00", "\\uZZZZ", "\\u00e9",
                               "\\uD83D", "\\uDE00x", "\\uD83D\\uDE00", "\\\xC3\xA9", "\\/\\b\\f\\n\\r\\t",
                               "\\u0000", "\\\"", "caf\xC3\xA9\\n", "\\", "\xEF\xBB\xBF\\n"};
        // The text goes between the quotes as it stands. The entry that is a single backslash
        // therefore escapes the closing quote, and the string runs on into the rest of the
        // document. Names use hex because many of these bytes are not printable.
        for (const char *t : texts) {
            row(QByteArray("name ") + QByteArray(t).toHex(),
                replaced("\"name\": \"School & Study\"", (QByteArray("\"name\": \"") + t + "\"").constData()));
        }
        // The damage is in parts the decoder has no use for, which shows whether skipped text is
        // still checked as UTF-8.
        row("bad UTF-8 in an unknown key", replaced("\"someFutureKey\"", "\"some\xFFKey\""));
        row("bad UTF-8 in an unknown value", replaced("\"ignored\": true", "\"ignored\": \"\xC0\xAF\""));
        row("escaped key", replaced("\"name\": \"Empty\"", "\"\\u006eame\": \"Empty\""));
        row("escaped uuid", replaced("{\"id\": \"7F9619FF", "{\"id\": \"\\u0037F9619FF"));
        // The literal is split because a hex escape takes in all hex digits that follow it;
        // unsplit, \x9F would swallow the F9619FF.
        row("uuid with a wide character", replaced("{\"id\": \"7F9619FF", "{\"id\": \"\xC3\x9F" "F9619FF"));
        row("lower-case uuid", replaced("{\"id\": \"7F9619FF", "{\"id\": \"7f9619ff"));
        row("media kind escaped", replaced("\"kind\": \"video\"", "\"kind\": \"vid\\u0065o\""));
        // A member named twice counts with its last value.
        row("onboarded then null", R"({"onboarded": true, "onboarded": null})");
        row("bad then good", R"({"onboarded": "x", "onboarded": true})");
        row("good then bad", R"({"onboarded": true, "onboarded": "x"})");
        row("escaped twin", R"({"onboarded": false, "\u006fnboarded": true})");
        row("bad section id, then good", replaced("{\"id\": \"7F9619FF", "{\"id\": 5, \"id\": \"7F9619FF"));
        // The bad id comes after the good one and after other members, so a reader that stops at
        // the first match would wrongly accept the section.
        row("good section id, then bad", replaced("\"colorIndex\": -13", "\"colorIndex\": -13, \"id\": 5"));
        row("bad problems, then none", replaced("\"problems\": []}", "\"problems\": [{}], \"problems\": []}"));
        row("no problems, then bad", replaced("\"problems\": []}", "\"problems\": [], \"problems\": [{}]}"));
        row("notes, then null", replaced("\"notes\": \"Ask for a practice sheet\"", "\"notes\": \"x\", \"notes\": null"));
        row("check-in bad, then good", replaced("\"2026-W1\": 0", "\"2026-W1\": \"bad\", \"2026-W1\": 0"));
        row("check-in good, then bad", replaced("\"2026-W1\": 0", "\"2026-W1\": 0, \"2026-W1\": \"bad\""));
        // With the mark kept, the two keys are different weeks and both entries survive.
        // changedOnPurpose lets this row differ from the table.
        row("check-in and its twin with a byte order mark",
            replaced("\"2026-W1\": 0", "\"2026-W1\": 0, \"\xEF\xBB\xBF" "2026-W1\": 5"));
        row("check-in's twin with a byte order mark first",
            replaced("\"2026-W1\": 0", "\"\xEF\xBB\xBF" "2026-W1\": 5, \"2026-W1\": 0"));
        row("bad check-in's twin with a byte order mark",
            replaced("\"2026-W1\": 0", "\"2026-W1\": \"x\", \"\xEF\xBB\xBF" "2026-W1\": 5"));
        row("record key with a byte order mark", replaced("\"name\": \"Empty\"", "\"\xEF\xBB\xBFname\": \"Empty\""));
        row("check-in twice", replaced("\"2026-W1\": 0", "\"2026-W1\": 1, \"2026-W1\": 0"));
        row("goal period twice", replaced("\"period\": \"day\"", "\"period\": 3, \"period\": \"month\""));
        row("savings period, then null", replaced("\"currency\": \"€\"", "\"currency\": \"€\", \"period\": \"day\", \"period\": null"));
        row("target, then null", replaced("\"target\": 300", "\"target\": 300, \"target\": null"));
        row("pick twice", R"({"currentPick": {}, "currentPick": null})");
        // Nesting: Qt's reader takes 1024 levels.
        for (int levels : {1022, 1023, 1024}) {
            for (const char *pair : {"[]", "{}"}) {
                const QByteArray open = pair[0] == '[' ? QByteArray(levels, '[') : QByteArray("{\"a\":").repeated(levels);
                row(QByteArray::number(levels) + " levels of " + pair,
                    "{\"deep\":" + open + QByteArray(levels, pair[1]) + "}");
            }
        }
        // Around the document.
        row("byte order mark", "\xEF\xBB\xBF{\"onboarded\": true}");
        row("byte order mark alone", "\xEF\xBB\xBF");
        row("byte order mark and {}", "\xEF\xBB\xBF{}");
        row("white space", " \t\r\n{\"onboarded\" :\ttrue\n}\r\n ");
        row("form feed", "\f{}");
        row("garbage after", "{}x");
        row("two documents", "{} {}");
        // The length is given because a plain literal would end at the NUL and test only "{}".
        row("NUL after", QByteArray("{}\0", 3));
        row("empty", "");
        row("array", "[]");
        row("text", "\"x\"");
        row("trailing comma", R"({"onboarded": true,})");
        row("leading comma", R"({,"onboarded": true})");
        row("no colon", R"({"onboarded" true})");
        row("no value", R"({"onboarded":})");
        row("array trailing comma", R"({"proofs": [],"x":[1,]})");
        row("array leading comma", R"({"x":[,1]})");
        row("short null", R"({"x":nul})");
        row("short true", R"({"x":tru})");
        row("null glued", R"({"x":null1})");
        row("unterminated text", "{\"x\":\"abc}");
        // The text is {}} : a complete object followed by one more brace, so the end of the
        // document must be checked as well as its start.
        row("extra brace", R"({}})");
        row("members unseparated", R"({"x":1 "y":2})");
    }
    void readsAsBefore() {
        QFETCH(QByteArray, text);
        QString why;
        // The current data tag is the row's name and so the key into the table.
        QVERIFY2(asBefore(QTest::currentDataTag(), text, &why), qPrintable(why));
    }

    // The full document cut at every byte, and damaged at random (a fixed seed), reads as
    // before.
    void cutAndDamagedReadAsBefore() {
        QString why;
        // The upper bound is included, so the last round reads the whole document and the first
        // one an empty text.
        for (qsizetype n = 0; n <= fullDocument.size(); ++n) {
            const QByteArray cut = fullDocument.left(n);
            QVERIFY2(asBefore("cut " + QByteArray::number(n), cut, &why),
                     qPrintable(QStringLiteral("cut at %1: %2").arg(n).arg(why)));
        }
        // The table holds outcomes for exactly the documents this seed produces. Changing the
        // seed, the alphabet, the fixture, or the number or order of the draws below gives other
        // documents, which no longer match their recorded rounds.
        QRandomGenerator random(28);
        // Mostly the characters JSON is built from, so that many edits stay close to valid, plus
        // three bytes that break UTF-8 when they stand alone.
        const QByteArray alphabet("{}[]:,\"\\ -+.eE0123456789aflnrstu\x80\xC3\xFF");
        int decodedOnes = 0;
        for (int round = 0; round < 4000; ++round) {
            QByteArray damaged = fullDocument;
            // One to three edits a round. Each overwrites, inserts or removes a byte, and the
            // position is drawn from the current length, since earlier edits may have changed it.
            for (int edits = 1 + random.bounded(3); edits > 0; --edits) {
                const qsizetype at = random.bounded(damaged.size());
                const char c = alphabet[random.bounded(alphabet.size())];
                switch (random.bounded(3)) {
                case 0: damaged[at] = c; break;
                case 1: damaged.insert(at, c); break;
                default: damaged.remove(at, 1);
                }
            }
            // On failure the damaged document is printed in hex, so it can be rebuilt without
            // running the rounds again.
            QVERIFY2(asBefore("round " + QByteArray::number(round), damaged, &why),
                     qPrintable(why + QStringLiteral("\n") + QString::fromLatin1(damaged.toHex())));
            decodedOnes += UserData::decode(damaged).has_value();
        }
        // Both kinds were tried.
        QVERIFY(decodedOnes > 100 && decodedOnes < 3900);
    }

    // Texts and times come back exactly, whatever they hold.
    void valuesSurviveTheRoundTrip_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("seconds");
        QTest::newRow("plain") << QStringLiteral("I'm behind in math") << 789012345.678;
        QTest::newRow("quotes and slashes") << QStringLiteral("say \"no\" / \\ back") << 0.1;
        QTest::newRow("controls") << QStringLiteral("a\tb\u0001c\u001f\r\n") << -978307200.5;
        QTest::newRow("astral emoji") << QStringLiteral("save 💰 now 🧠") << 1e-7;
        QTest::newRow("accents and dashes") << QStringLiteral("Zürich – 20–30 “quotes”") << 3.19e12;
        // The smallest positive double goes with an empty text. QString() is null, but compares
        // equal to the empty string read back.
        QTest::newRow("empty") << QString() << 5e-324;
        QTest::newRow("negative zero") << QStringLiteral("0") << -0.0;
    }
    void valuesSurviveTheRoundTrip() {
        QFETCH(QString, text);
        QFETCH(double, seconds);
        UserData d;
        ProblemSection s;
        s.id = QUuid::createUuid();
        s.name = text;
        s.createdAt = platform::Timestamp{seconds};
        d.sections.append(s);
        // Only id, name and time are set; the section's other members are written with their
        // defaults and must be readable too.
        const QByteArray bytes = *d.encode();
        const std::optional<UserData> back = UserData::decode(bytes);
        QVERIFY2(back, bytes.constData());
        QCOMPARE(back->sections[0].name, text);
        QCOMPARE(back->sections[0].createdAt.seconds, seconds);
        // Qt's own reader reads what we wrote alike.
        const QJsonObject viaQt = QJsonDocument::fromJson(bytes).object()[QLatin1String("sections")][0].toObject();
        QCOMPARE(viaQt[QLatin1String("name")].toString(), text);
        QCOMPARE(viaQt[QLatin1String("id")].toString(), platform::uuidText(s.id));
    }

    void lonelySurrogateIsReplaced() {
        UserData d;
        ProblemSection s;
        s.id = QUuid::createUuid();
        // The first half of a surrogate pair without its second has no UTF-8 form. It becomes
        // U+FFFD, the write does not fail, and the x after it is kept.
        s.name = QString(QChar(0xD83D)) + QStringLiteral("x");
        d.sections.append(s);
        const std::optional<UserData> back = UserData::decode(*d.encode());
        QVERIFY(back);
        QCOMPARE(back->sections[0].name, QString(QChar(0xFFFD)) + QStringLiteral("x"));
    }

    void unstorableNumbersFailTheWrite() {
        UserData d = *UserData::decode(fullDocument);
        // JSON has no form for infinity or NaN, so encode() gives no bytes and fills in the error
        // instead of writing something that could not be read back.
        d.savings->weeklyAmount = qInf();
        QString error;
        QVERIFY(!d.encode(&error));
        QVERIFY(!error.isEmpty());
        // Back to a finite amount, so that the next failure can only come from the NaN inside the
        // check-ins.
        d.savings->weeklyAmount = 1;
        d.savings->checkIns.insert(QStringLiteral("2026-W3"), qQNaN());
        QVERIFY(!d.encode());
        // Nor a time no document can hold: it would not read back.
        d.savings->checkIns.remove(QStringLiteral("2026-W3"));
        // Shows that the document can be written again, so the failure below is due to the time
        // alone.
        QVERIFY(d.encode());
        // 1e20 is finite and could be written as a number, but decode() limits the range of times,
        // so encode() has to refuse it first.
        d.sections[0].createdAt = platform::Timestamp{1e20};
        QVERIFY(!d.encode(&error));
        QVERIFY2(error.contains(QStringLiteral("range")), qPrintable(error));
    }

    void equalityAndDerivedLists() {
        const UserData d = *UserData::decode(fullDocument);
        Problem a = d.sections[0].problems[0];
        Problem b = a;
        QCOMPARE(a, b);
        b.timesWorked += 1;
        QVERIFY(a != b);
        b = a;
        // A missing note must differ from one that is present, not just one text from another.
        b.notes.reset();
        QVERIFY(a != b);

        ProblemSection s;
        Problem p1 = a, p2 = a, p3 = a;
        p1.id = QUuid::createUuid();
        p2.id = QUuid::createUuid();
        p3.id = QUuid::createUuid();
        p1.solvedAt = platform::Timestamp{20};  // solved after p2
        p2.solvedAt = platform::Timestamp{10};
        p3.solvedAt.reset();
        // The three problems differ in id and solvedAt only, so it is solvedAt that sorts them
        // into the two lists: p1 and p2 are solved, p3 is open.
        s.problems = {p1, p3, p2};
        // The extra parentheses keep the preprocessor from splitting the macro's argument at the
        // comma inside the braces.
        QCOMPARE(s.solvedProblems(), (QList<Problem>{p1, p2}));
        // Equal records hash alike (sets of problems and media work).
        QCOMPARE(QSet<Problem>({a, a}).size(), 1);
        // Three go in, two of them equal, so two remain. This needs both the hash and the
        // comparison to agree on what is equal.
        QCOMPARE(QSet<ProofMedia>({d.proofs[0].media[0], d.proofs[0].media[0], d.proofs[0].media[1]}).size(), 2);
        QCOMPARE(s.openProblems(), (QList<Problem>{p3}));
    }
};

// Nothing here draws or opens a window, so the application object without a GUI is enough and no
// display is needed.
QTEST_GUILESS_MAIN(TestUserData)
#include "tst_userdata.moc"
