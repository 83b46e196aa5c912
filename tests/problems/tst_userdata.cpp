// The problems document's JSON form: defaults, strict per-record reading, exact round trips.
#include "problems/UserData.h"

#include <QJsonDocument>
#include <QtTest>

using namespace problems;

namespace {

// A document as the app writes it: upper-case UUIDs, dates as seconds since 2001 with
// fraction, absent optionals left out, plus a member of unknown name.
QByteArray fullDocument;  // data/userdata-full.json

QByteArray replaced(const char *from, const char *to) {
    QByteArray doc = fullDocument;
    const qsizetype at = doc.indexOf(from);
    Q_ASSERT(at >= 0);
    return doc.replace(at, qsizetype(qstrlen(from)), to);
}

}  // namespace

class TestUserData : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QFile file(QFINDTESTDATA("data/userdata-full.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        fullDocument = file.readAll();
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
        QCOMPARE(d->sections[1].colorIndex, -13);
        QCOMPARE(d->currentPick->id(), s.problems[0].id);
        QCOMPARE(d->proofs[0].media[1].kind, ProofMedia::Kind::Video);
        QCOMPARE(d->proofs[0].note, QStringLiteral("Rewrote them \"properly\"\n✅"));
        QCOMPARE(d->proofs[0].aiChecked, std::optional<bool>(true));
        QCOMPARE(d->proofs[1].aiChecked, std::optional<bool>());
        QVERIFY(d->onboarded);
        QCOMPARE(d->savings->checkIns.value(QStringLiteral("2026-W1"), -1), 0.0);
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
        QCOMPARE(bytes->count("\"aiChecked\""), 1);
        QCOMPARE(bytes->count("\"notes\""), 1);
        QVERIFY(!bytes->contains("someFutureKey"));
        QVERIFY(!bytes->contains('\n') || bytes->contains("\\n"));  // compact
        // Any standard JSON reader reads it.
        QJsonParseError error{};
        QJsonDocument::fromJson(*bytes, &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
    }

    void uuidsAreWrittenUpperCase() {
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
        QTest::newRow("problem without timesWorked") << replaced("\"timesWorked\": 2,", "");
        QTest::newRow("problem without id") << replaced("{\"id\": \"21111111-2222-4333-8444-555555555555\", ", "{");
        QTest::newRow("fractional timesWorked") << replaced("\"timesWorked\": 2", "\"timesWorked\": 2.5");
        QTest::newRow("media kind audio") << replaced("\"kind\": \"video\"", "\"kind\": \"audio\"");
        QTest::newRow("bad uuid") << replaced("41111111-2222-4333-8444-555555555555", "41111111-2222-4333-8444-55555555555Z");
        QTest::newRow("braced uuid") << replaced("\"41111111-2222-4333-8444-555555555555\"",
                                                 "\"{41111111-2222-4333-8444-555555555555}\"");
        QTest::newRow("date as text") << replaced("\"pickedAt\": 789200000.001", "\"pickedAt\": \"2026-01-01\"");
        QTest::newRow("date 1e300") << replaced("\"pickedAt\": 789200000.001", "\"pickedAt\": 1e300");
        QTest::newRow("date -1e300") << replaced("\"pickedAt\": 789200000.001", "\"pickedAt\": -1e300");
        QTest::newRow("pick without field") << replaced("\"sectionColor\": 0, \"pickedAt\"", "\"pickedAt\"");
        QTest::newRow("onboarded as text") << replaced("\"onboarded\": true", "\"onboarded\": \"yes\"");
        QTest::newRow("sections as object") << QByteArray(R"({"sections": {}})");
        QTest::newRow("null inside a list") << QByteArray(R"({"proofs": [null]})");
        QTest::newRow("null required field") << replaced("\"note\": \"\"", "\"note\": null");
        QTest::newRow("goal period unknown") << replaced("\"period\": \"day\"", "\"period\": \"Day\"");
        QTest::newRow("goal check-in not bool") << replaced("\"2026-01-14\": true", "\"2026-01-14\": 1");
        QTest::newRow("savings without checkIns") << replaced(", \"checkIns\": {\"2026-W2\": 12.5, \"2026-W1\": 0}", "");
    }
    void oneBadRecordRejectsTheDocument() {
        QFETCH(QByteArray, text);
        QVERIFY(!UserData::decode(text));
    }

    // A long proof list (decoded on a second thread, in a document large enough to decode
    // apart from its parse) comes back whole and in order, and one bad proof anywhere in it,
    // or a bad section beside it, still rejects the document.
    void longProofListDecodesWhole() {
        const std::optional<UserData> base = UserData::decode(fullDocument);
        QVERIFY(base && !base->proofs.isEmpty());
        UserData d = *base;
        for (int i = 0; i < 1500; ++i) {
            ProofEntry e = base->proofs.first();
            e.id = QUuid::createUuid();
            e.note = QString::number(i);
            d.proofs.append(e);
        }
        const QByteArray bytes = *d.encode();
        QVERIFY(bytes.size() > 256 * 1024);
        const std::optional<UserData> back = UserData::decode(bytes);
        QVERIFY(back);
        QCOMPARE(*back, d);
        QByteArray badProof = bytes;
        badProof.replace("\"note\":\"1234\"", "\"note\":1234");
        QVERIFY(badProof != bytes);
        QVERIFY(!UserData::decode(badProof));
        QByteArray badSection = bytes;
        badSection.replace("\"timesWorked\":2", "\"timesWorked\":2.5");
        QVERIFY(badSection != bytes);
        QVERIFY(!UserData::decode(badSection));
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
        const QByteArray bytes = *d.encode();
        const std::optional<UserData> back = UserData::decode(bytes);
        QVERIFY2(back, bytes.constData());
        QCOMPARE(back->sections[0].name, text);
        QCOMPARE(back->sections[0].createdAt.seconds, seconds);
        // Qt's own reader agrees with ours.
        const QJsonObject viaQt = QJsonDocument::fromJson(bytes).object()[QLatin1String("sections")][0].toObject();
        QCOMPARE(viaQt[QLatin1String("name")].toString(), text);
        QCOMPARE(viaQt[QLatin1String("id")].toString(), platform::uuidText(s.id));
    }

    void lonelySurrogateIsReplaced() {
        UserData d;
        ProblemSection s;
        s.id = QUuid::createUuid();
        s.name = QString(QChar(0xD83D)) + QStringLiteral("x");
        d.sections.append(s);
        const std::optional<UserData> back = UserData::decode(*d.encode());
        QVERIFY(back);
        QCOMPARE(back->sections[0].name, QString(QChar(0xFFFD)) + QStringLiteral("x"));
    }

    void unstorableNumbersFailTheWrite() {
        UserData d = *UserData::decode(fullDocument);
        d.savings->weeklyAmount = qInf();
        QString error;
        QVERIFY(!d.encode(&error));
        QVERIFY(!error.isEmpty());
        d.savings->weeklyAmount = 1;
        d.savings->checkIns.insert(QStringLiteral("2026-W3"), qQNaN());
        QVERIFY(!d.encode());
        // Nor a time no document can hold: it would not read back.
        d.savings->checkIns.remove(QStringLiteral("2026-W3"));
        QVERIFY(d.encode());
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
        s.problems = {p1, p3, p2};
        QCOMPARE(s.solvedProblems(), (QList<Problem>{p1, p2}));
        // Equal records hash alike (sets of problems and media work).
        QCOMPARE(QSet<Problem>({a, a}).size(), 1);
        QCOMPARE(QSet<ProofMedia>({d.proofs[0].media[0], d.proofs[0].media[0], d.proofs[0].media[1]}).size(), 2);
        QCOMPARE(s.openProblems(), (QList<Problem>{p3}));
    }
};

QTEST_GUILESS_MAIN(TestUserData)
#include "tst_userdata.moc"
