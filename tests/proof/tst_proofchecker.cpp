// The proof check against a local HTTPS backend: the job protocol, its errors and texts.
#include "MediaFixture.h"
#include "platform/net/Network.h"
#include "platform/settings/Config.h"
#include "proof/ProofCheckService.h"
#include "proof/ProofChecker.h"
#include "support/ScopedConfig.h"
#include "support/TestHttpsServer.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace proof;
using namespace std::chrono_literals;
using ProofChecker::CheckError;
using ProofChecker::Item;
using ProofChecker::Stage;
using ProofChecker::Verdict;
using Reply = TestHttpsServer::Reply;
using Kind = CheckError::Kind;

namespace {

// configure() sets this as the client token, and the first test expects it back in the
// x-stf-client header of the submit and of the polls.
const QByteArray token = "Abcdefghijklmnopqrstuvwxyz012345";
const QString submitPath = QStringLiteral("/v2/proof");
// This path belongs to the id "job-1". A test that polls here must have its submit reply hand out
// exactly that id, or the polls go to a path with no answer set up.
const QString jobPath = QStringLiteral("/v2/proof/job-1");
// There is no details key, which is allowed: it decodes to a Verdict whose details are nullopt.
// The other four keys must be there, as the "done lacking tip" row shows for one of them.
const QByteArray accepted = R"({"status":"done","result":{"verdict":"accepted","confidence":0.9,"reason":"Clear.","tip":""}})";

// The body goes out as given and is not checked, so the same helper also sends HTML, broken
// results and empty bodies.
Reply json(int status, const QByteArray &body) {
    Reply r;
    r.status = status;
    r.body = body;
    return r;
}
// For a connection that is cut or left hanging. Status and body keep their defaults, because the
// client is meant to see no reply at all.
Reply action(Reply::Action a) {
    Reply r;
    r.action = a;
    return r;
}

// Short times keep the failure tests quick, but they still add up: a stalled poll costs the full
// 400 ms pollTimeout, so a script with ten stalls runs for about 4 s. Tests that measure pauses
// raise pollInterval themselves.
ProofChecker::Options fast() {
    ProofChecker::Options o;
    o.timing.pollInterval = 5ms;
    o.timing.pollTimeout = 400ms;
    o.timing.probeTimeout = 400ms;
    o.timing.submitTimeout = 5s;
    return o;
}

// What one check produced: its final outcome and the stages in the order they were reported,
// repeats included.
struct Run {
    ProofChecker::Outcome outcome;
    QList<Stage> stages;
};

}  // namespace

namespace proof::ProofChecker {
// QCOMPARE finds this overload through the namespace of CheckError, so it has to stay in
// proof::ProofChecker. Without it a failed comparison could not print the kind and text. QTest
// frees the returned buffer.
char *toString(const CheckError &e) {
    return QTest::toString(QStringLiteral("CheckError(%1, \"%2\")").arg(int(e.kind)).arg(e.description()));
}
}  // namespace proof::ProofChecker

// Qt Test runs init() and cleanup() around each data row as well as each plain test, so every row
// starts with a new server, an empty request log and a probe that answers 200. Only the media
// files are shared, and no test changes them.
class TstProofChecker : public QObject {
    Q_OBJECT
    std::optional<testsupport::ScopedConfig> scopedConfig;
    // Holds the media files for the whole run and deletes them when the test object goes.
    QTemporaryDir dir;
    QString photoFile, movieFile;
    // Replaced for each row. Tests connect to its signals with lambdas that hold local variables
    // by reference; those connections end when cleanup() destroys the server.
    std::unique_ptr<TestHttpsServer> server;

    // The first field of Item tells a video (true) from a photo (false).
    Item photo() const { return {false, QUrl::fromLocalFile(photoFile)}; }
    Item video() const { return {true, QUrl::fromLocalFile(movieFile)}; }

    // Replaces the active configuration, also in the middle of a test. The server must exist,
    // because its CA file goes into the config, and that has to be in place before the network
    // trust is reloaded, or the TLS connections to the test server would fail.
    void configure(const QUrl &backend, const QUrl &probe) {
        platform::AppConfig c;
        c.backendBaseUrl = backend;
        c.clientToken = QString::fromLatin1(token);
        c.probeUrl = probe;
        c.extraCaFile = server->caFile();
        scopedConfig.emplace(c);
        platform::reloadNetworkTrust();
    }
    // Sets the standing answer of the internet probe. A later call takes the place of the 200 from
    // init(); the tests use 503 for "no internet". The status is captured by value because the
    // handler runs long after this call has returned.
    void probeAnswers(int status) {
        server->route("GET", QStringLiteral("/probe"), [status](const TestHttpsServer::Request &) {
            return json(status, "<html>Success</html>");
        });
    }

    // Runs one check to its end. waitFor() keeps an event loop going until the coroutine is done,
    // so network replies and timers still work while the test waits. The stage callback can hold
    // run by reference because nothing returns before the check has ended.
    Run check(const QList<Item> &items, ProofChecker::Options options = fast(),
              const QString &problem = QStringLiteral("Homework before games"),
              const QString &section = QStringLiteral("School"), const QString &note = QStringLiteral("Did it")) {
        Run run;
        run.outcome = QCoro::waitFor(ProofChecker::check(
            problem, section, note, items, [&run](const Stage &s) { run.stages.append(s); }, options));
        return run;
    }
    // Keeps the order of arrival and matches the path alone, so submits, polls and probes can be
    // counted apart from each other.
    QList<TestHttpsServer::Request> requestsTo(const QString &path) const {
        QList<TestHttpsServer::Request> out;
        for (const auto &r : server->requests())
            if (r.path == path)
                out.append(r);
        return out;
    }

private slots:
    // The files are written once because encoding them for each row would be slow. The first test
    // relies on the photo's size of 64 by 48.
    void initTestCase() {
        QVERIFY(dir.isValid());
        photoFile = dir.filePath(QStringLiteral("photo.jpg"));
        movieFile = dir.filePath(QStringLiteral("movie.mp4"));
        QVERIFY(fixture::writeJpeg(photoFile, fixture::halves(64, 48, Qt::red, Qt::blue)));
        QVERIFY(fixture::writeMovie(movieFile, 64, 32, 10, 5));
    }
    // The order matters: the server's address is known only once it has started, and configure()
    // needs both that address and the CA file. If the start fails, QVERIFY2 leaves init() and Qt
    // Test does not run the row.
    void init() {
        server = std::make_unique<TestHttpsServer>();
        QVERIFY2(server->start(), qPrintable(server->errorString()));
        configure(server->baseUrl(), QUrl(server->baseUrl().toString() + QStringLiteral("/probe")));
        probeAnswers(200);
    }
    void cleanup() { server.reset(); }

    // Follows one job from submit to verdict. The submit's "ahead" gives waiting(2), the queued
    // polls give waiting(1) and waiting(0), "working" gives checking, and "done" ends the check
    // without a stage of its own.
    void acceptedProofReportsProgressInOrder() {
        // The id goes into the poll path as one percent-encoded segment.
        server->enqueue("POST", submitPath, json(200, "{\"id\":\"job 1/\u00fc?\\u0023..\",\"ahead\":2}"));
        const QString encoded = QStringLiteral("/v2/proof/job%201%2F%C3%BC%3F%23..");
        server->enqueue("GET", encoded, json(200, R"({"status":"queued","ahead":1})"));
        // Here "ahead" is text instead of a number. It counts as 0 rather than as an error, hence
        // waiting(0) below.
        server->enqueue("GET", encoded, json(200, R"({"status":"queued","ahead":"3"})"));
        server->enqueue("GET", encoded, json(200, R"({"status":"working"})"));
        server->enqueue("GET", encoded, json(200, accepted));
        QElapsedTimer clock;
        QList<qint64> times;
        // Notes one time per request: times[0] is the submit and times[1] the first poll.
        connect(server.get(), &TestHttpsServer::requestReceived, this, [&] { times.append(clock.elapsed()); });
        clock.start();
        ProofChecker::Options options = fast();
        // Raised from 5 ms so that the pause before the first poll can be measured. 95 % of 150 ms
        // is 142.5, which gives the limit of 142 below.
        options.timing.pollInterval = 150ms;

        const Run run = check({photo()}, options);
        QCOMPARE(run.outcome.verdict, (Verdict{"accepted", 0.9, "Clear.", "", std::nullopt}));
        QCOMPARE(run.stages, (QList<Stage>{Stage::sending(), Stage::waiting(2), Stage::waiting(1),
                                           Stage::waiting(0), Stage::checking()}));
        const auto requests = server->requests();
        // One submit and four polls. A probe would show up here too, but none is sent while the
        // polls get replies.
        QCOMPARE(requests.size(), 5);
        QCOMPARE(requests[0].method, QByteArray("POST"));
        QCOMPARE(requests[0].headers.value("x-stf-client"), token);
        QCOMPARE(requests[0].headers.value("content-type"), QByteArray("application/json"));
        for (int i = 1; i < 5; ++i) {
            QCOMPARE(requests[i].method, QByteArray("GET"));
            QCOMPARE(requests[i].path, encoded);
            QCOMPARE(requests[i].headers.value("x-stf-client"), token);
            QVERIFY(!requests[i].headers.contains("content-type"));
            QVERIFY(requests[i].body.isEmpty());
        }
        // Coarse timers may fire up to 5 % early, so allow that much below the interval.
        QVERIFY2(times[1] - times[0] >= 142, "the first poll waits one interval after the submit");

        const QJsonObject body = QJsonDocument::fromJson(requests[0].body).object();
        // QJsonObject returns its keys sorted, so the expected list is alphabetical. Comparing the
        // whole list also catches a key too many.
        QCOMPARE(body.keys(), (QStringList{"images", "kind", "note", "problem", "section"}));
        QCOMPARE(body.value("problem").toString(), QStringLiteral("Homework before games"));
        QCOMPARE(body.value("section").toString(), QStringLiteral("School"));
        const QJsonArray images = body.value("images").toArray();
        QCOMPARE(images.size(), 1);
        // The image travels as the bare base64 text of a JPEG. A photo this small keeps its size.
        const QImage sent = QImage::fromData(QByteArray::fromBase64(images[0].toString().toLatin1()), "JPEG");
        QCOMPARE(sent.size(), QSize(64, 48));
    }

    // Photos alone are "photo" however many there are, a single video alone is "video", and the
    // other combinations with a video are "mixed". The limits are 500 characters for the problem,
    // 120 for the section and 1000 for the note.
    void submitBodyFollowsTheKindAndLengthRules_data() {
        QTest::addColumn<QString>("items");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("sentProblem");
        QTest::addColumn<QString>("sentSection");
        QTest::addColumn<QString>("sentNote");
        const QString p = QStringLiteral("P"), s = QStringLiteral("S"), n = QStringLiteral("N");
        QTest::newRow("one photo") << "p" << p << s << n << "photo" << p << s << n;
        QTest::newRow("two photos") << "pp" << p << s << n << "photo" << p << s << n;
        QTest::newRow("one video alone") << "v" << p << s << n << "video" << p << s << n;
        QTest::newRow("video and photo") << "vp" << p << s << n << "mixed" << p << s << n;
        QTest::newRow("two videos") << "vv" << p << s << n << "mixed" << p << s << n;
        QTest::newRow("blank note") << "p" << p << s << " \n\t\r\n " << "photo" << p << s << "";
        // The note is trimmed before it is cut. Cutting first would count the three leading
        // blanks, and trimming after that would leave 997 z instead of 1000.
        QTest::newRow("long texts") << "p" << QString(600, 'x') << QString(130, 'y')
                                    << "  \n" + QString(1200, 'z') + "\n" << "photo" << QString(500, 'x')
                                    << QString(120, 'y') << QString(1000, 'z');
        // User-perceived characters: a family emoji, a flag and an accented letter are one each.
        const QString family = QStringLiteral("👨‍👩‍👧"), flag = QStringLiteral("🇳🇱"), accent = QStringLiteral("e\u0301");
        // The cut must count clusters, not QChars. The family takes 8 QChars (three emoji of 2 and
        // two joiners), so 500 of them are 4000 QChars; a cut at 500 QChars would keep 62 families
        // and half of another.
        QTest::newRow("grapheme clusters") << "p" << family.repeated(600) << flag.repeated(130)
                                           << accent.repeated(1200) << "photo" << family.repeated(500)
                                           << flag.repeated(120) << accent.repeated(1000);
        QTest::newRow("short texts kept") << "p" << family.repeated(3) << flag << " " + accent + " "
                                          << "photo" << family.repeated(3) << flag << accent;
    }
    void submitBodyFollowsTheKindAndLengthRules() {
        QFETCH(QString, items);
        QFETCH(QString, problem);
        QFETCH(QString, section);
        QFETCH(QString, note);
        QList<Item> list;
        for (QChar c : items)
            list.append(c == QLatin1Char('v') ? video() : photo());
        // The 429 ends the check right after the submit, so no poll replies are needed: this test
        // is about the request body alone.
        server->enqueue("POST", submitPath, json(429, "{}"));
        const Run run = check(list, fast(), problem, section, note);
        QVERIFY(run.outcome.error);
        QCOMPARE(requestsTo(submitPath).size(), 1);
        const QJsonObject body = QJsonDocument::fromJson(requestsTo(submitPath)[0].body).object();
        QTEST(body.value("kind").toString(), "kind");
        QTEST(body.value("problem").toString(), "sentProblem");
        QTEST(body.value("section").toString(), "sentSection");
        QTEST(body.value("note").toString(), "sentNote");
    }

    // The file name lies in the temporary folder but was never written. The sending stage is
    // reported before the files are read, so it appears even though no request goes out, not even
    // a probe.
    void nothingReadableSendsNothing() {
        const Run run = check({Item{false, QUrl::fromLocalFile(dir.filePath("gone.jpg"))}});
        QCOMPARE(run.outcome.error, CheckError::badProof(ProofChecker::Texts::unreadable));
        QCOMPARE(run.stages, QList<Stage>{Stage::sending()});
        QVERIFY(server->requests().isEmpty());
    }

    // The rows in the loop run twice, once as the submit's reply and once as a poll's, because
    // both must read error statuses in the same way. The rows after it are for replies that make
    // sense at one of the two points only.
    void unexpectedReplies_data() {
        QTest::addColumn<bool>("onPoll");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        const QString tooMany = ProofChecker::Texts::tooMany, unreadable = ProofChecker::Texts::unreadable,
                      could = ProofChecker::Texts::couldNotCheck, unclear = ProofChecker::Texts::unclear;
        for (bool poll : {false, true}) {
            const char *at = poll ? "poll " : "submit ";
            // Fills the first column and returns the row, so the caller streams the remaining
            // four: status, body, kind and text.
            auto row = [&](const char *name) -> QTestData & { return QTest::addRow("%s%s", at, name) << poll; };
            row("429 with detail") << 429 << QByteArray(R"({"detail":"Slow down."})") << int(Kind::TooMany) << "Slow down.";
            row("429 without body") << 429 << QByteArray() << int(Kind::TooMany) << tooMany;
            // The text stays empty here although a detail was sent. description() then supplies
            // the standard text, which the test checks at its end.
            row("401 ignores detail") << 401 << QByteArray(R"({"detail":"Nope"})") << int(Kind::Outdated) << QString();
            row("400 with detail") << 400 << QByteArray(R"({"detail":"Too dark."})") << int(Kind::BadProof) << "Too dark.";
            // A detail that is not text counts as missing, so the standard text for the kind is
            // used.
            row("400 detail not text") << 400 << QByteArray(R"({"detail":["x"]})") << int(Kind::BadProof) << unreadable;
            row("503 html") << 503 << QByteArray("<html>Down</html>") << int(Kind::Unavailable) << could;
            // An empty detail is still a detail: it is kept as an empty text and does not fall
            // back to the standard one.
            row("500 empty detail") << 500 << QByteArray(R"({"detail":""})") << int(Kind::Unavailable) << "";
            // A detail of any length is shown as one short sentence.
            row("400 with a 100 KB detail") << 400 << "{\"detail\":\"Too dark.\\n" + QByteArray(100 * 1024, 'x') + "\"}"
                                            << int(Kind::BadProof) << "Too dark.";
        }
        // Fills onPoll only; the caller goes on with the status.
        auto submit = [](const char *name) -> QTestData & { return QTest::addRow("submit %s", name) << false; };
        submit("200 with integer id") << 200 << QByteArray(R"({"id":17})") << int(Kind::Unavailable) << could;
        // A 200 without a usable id is a failure, but its detail is still shown.
        submit("200 without id, detail") << 200 << QByteArray(R"({"detail":"Busy."})") << int(Kind::Unavailable) << "Busy.";
        submit("200 with empty id") << 200 << QByteArray(R"({"id":""})") << int(Kind::Unavailable) << could;
        // Encoding leaves dots alone, so this id would turn the poll path into /v2/proof/.., which
        // means /v2. It has to be refused before a poll is built from it.
        submit("200 with id ..") << 200 << QByteArray(R"({"id":".."})") << int(Kind::Unavailable) << could;
        submit("200 array body") << 200 << QByteArray(R"([{"id":"x"}])") << int(Kind::Unavailable) << could;
        // Fills onPoll and the status 200; the caller goes on with the body.
        auto poll = [](const char *name) -> QTestData & { return QTest::addRow("poll %s", name) << true << 200; };
        poll("empty object") << QByteArray("{}") << int(Kind::Unavailable) << could;
        poll("failed job with error") << QByteArray(R"({"status":"failed","error":"Blurry video."})") << int(Kind::Unavailable) << "Blurry video.";
        poll("failed job with a long error") << "{\"status\":\"failed\",\"error\":\"Blurry\\u202e video. " + QByteArray(200, 'x') + "\"}"
                                             << int(Kind::Unavailable) << "Blurry video.";
        poll("unknown status, error not text") << QByteArray(R"({"status":"lost","error":5})") << int(Kind::Unavailable) << could;
        poll("status is not text") << QByteArray(R"({"status":1})") << int(Kind::Unavailable) << could;
        // From here on the job is done but its result can't be used, which gives the unclear text.
        // A status that is missing, unknown or not text gives the couldNotCheck text or the job's
        // own error instead.
        poll("done without result") << QByteArray(R"({"status":"done"})") << int(Kind::Unavailable) << unclear;
        poll("done with text result") << QByteArray(R"({"status":"done","result":"accepted"})") << int(Kind::Unavailable) << unclear;
        poll("done lacking tip") << QByteArray(R"({"status":"done","result":{"verdict":"accepted","confidence":1,"reason":""}})") << int(Kind::Unavailable) << unclear;
        poll("done, confidence text") << QByteArray(R"({"status":"done","result":{"verdict":"accepted","confidence":"high","reason":"","tip":""}})") << int(Kind::Unavailable) << unclear;
        poll("done, bad details") << QByteArray(R"({"status":"done","result":{"verdict":"x","confidence":1,"reason":"","tip":"","details":{"images":[1]}}})") << int(Kind::Unavailable) << unclear;
        // Seconds must be a whole number: 12 decodes in doneResultsDecode, 1.5 does not. One bad
        // detail spoils the whole result; it is not dropped to save the verdict.
        poll("done, fractional seconds") << QByteArray(R"({"status":"done","result":{"verdict":"x","confidence":1,"reason":"","tip":"","details":{"seconds":1.5}}})") << int(Kind::Unavailable) << unclear;
    }
    // A reply, whatever its status, ends the check at once. That differs from a poll without a
    // reply, which pollsWithoutReply() shows being tried again.
    void unexpectedReplies() {
        QFETCH(bool, onPoll);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, kind);
        QFETCH(QString, text);
        if (onPoll) {
            server->enqueue("POST", submitPath, json(200, R"({"id":"job-1"})"));
            // A normal poll comes first, so the reply under test meets a check that is already
            // polling. This is why two polls are expected below.
            server->enqueue("GET", jobPath, json(200, R"({"status":"working"})"));
            server->enqueue("GET", jobPath, json(status, body));
        } else {
            server->enqueue("POST", submitPath, json(status, body));
        }
        const Run run = check({photo()});
        QVERIFY(run.outcome.error);
        QCOMPARE(int(run.outcome.error->kind), kind);
        QCOMPARE(run.outcome.error->text, text);
        QCOMPARE(requestsTo(jobPath).size(), onPoll ? 2 : 0);  // no retry after a reply
        if (kind == int(Kind::Outdated))
            QCOMPARE(run.outcome.error->description(), ProofChecker::Texts::outdated);
    }

    // Shows how freely a result is read: the verdict is kept as sent, capital letter and unknown
    // words included, and a confidence of 2 is not brought back into a range.
    void doneResultsDecode_data() {
        QTest::addColumn<QByteArray>("result");
        QTest::addColumn<Verdict>("verdict");
        QTest::newRow("integer confidence, empty texts") << QByteArray(R"({"verdict":"accepted","confidence":1,"reason":"","tip":""})")
                                                        << Verdict{"accepted", 1.0, "", "", std::nullopt};
        // Details that are null count the same as no details, and unknown keys are skipped.
        QTest::newRow("null details, unknown keys") << QByteArray(R"({"verdict":"rejected","confidence":0.2,"reason":"R","tip":"T","details":null,"extra":[1]})")
                                                   << Verdict{"rejected", 0.2, "R", "T", std::nullopt};
        QTest::newRow("details") << QByteArray(R"({"verdict":"Accepted","confidence":0,"reason":"","tip":"","details":{"images":["a","b"],"needed":"more","seconds":12}})")
                                 << Verdict{"Accepted", 0, "", "", ProofChecker::Details{QStringList{"a", "b"}, "more", 12}};
        // An object with nothing usable in it still gives a Details with default fields, which is
        // not equal to nullopt.
        QTest::newRow("partial details") << QByteArray(R"({"verdict":"x","confidence":2,"reason":"","tip":"","details":{"needed":null}})")
                                         << Verdict{"x", 2, "", "", ProofChecker::Details{}};
    }
    void doneResultsDecode() {
        QFETCH(QByteArray, result);
        QFETCH(Verdict, verdict);
        server->enqueue("POST", submitPath, json(200, R"({"id":"job-1"})"));
        server->enqueue("GET", jobPath, json(200, R"({"status":"done","result":)" + result + "}"));
        const Run run = check({photo()});
        QCOMPARE(run.outcome.error, std::nullopt);
        QCOMPARE(run.outcome.verdict, verdict);
    }

    // When the submit gets no reply, the probe decides the error: if it answers, the backend is
    // unreachable; if it fails, the device is offline.
    void unreachableBackend_data() {
        QTest::addColumn<QString>("backend");  // "drop": the test server cuts every submit off
        QTest::addColumn<bool>("probeUp");
        QTest::addColumn<CheckError>("error");
        const CheckError unreachable = CheckError::unavailable(ProofChecker::Texts::unreachable);
        QTest::newRow("cut off, internet works") << "drop" << true << unreachable;
        QTest::newRow("cut off, probe fails") << "drop" << false << CheckError::offline();
        QTest::newRow("no network at all") << "https://127.0.0.1:1" << false << CheckError::offline();
        // The probe would answer in this row and the next, so a submit that was tried and failed
        // would end as unreachable. Outdated shows that the address itself is turned down.
        QTest::newRow("plain http") << "http://127.0.0.1:8443" << true << CheckError::outdated();
        QTest::newRow("no address") << "" << true << CheckError::outdated();
    }
    void unreachableBackend() {
        QFETCH(QString, backend);
        QFETCH(bool, probeUp);
        QFETCH(CheckError, error);
        if (backend == QLatin1String("drop")) {
            server->route("POST", submitPath, [](const TestHttpsServer::Request &) { return action(Reply::Drop); });
        } else {
            // Port 1 on the local machine stands for an address where nothing listens, so the
            // connection is refused quickly and no real network is needed.
            configure(QUrl(backend), probeUp ? QUrl(server->baseUrl().toString() + "/probe")
                                             : QUrl(QStringLiteral("https://127.0.0.1:1/probe")));
        }
        probeAnswers(probeUp ? 200 : 503);
        const Run run = check({photo()});
        QCOMPARE(run.outcome.error, error);
        QCOMPARE(run.stages, QList<Stage>{Stage::sending()});
        QVERIFY(requestsTo(jobPath).isEmpty());
        // A submit cut off before its reply is never sent again (it could start a second job).
        QCOMPARE(requestsTo(submitPath).size(), backend == QLatin1String("drop") ? 1 : 0);
        if (error.kind == Kind::Offline)
            QCOMPARE(run.outcome.error->description(),
                     QStringLiteral("No internet. Your proof is checked online, so connect and try again."));
    }

    // Five polls in a row without a reply are absorbed and the sixth ends the check. Either a
    // queued or a working reply sets the count back to zero, so the first row gets through ten
    // stalls.
    void pollsWithoutReply_data() {
        QTest::addColumn<QString>("script");  // one letter per poll: s stalls, q queued, w working, d done
        QTest::addColumn<bool>("probeUp");
        QTest::addColumn<std::optional<CheckError>>("error");
        QTest::newRow("five absorbed, reset by queued") << "sssssqsssssd" << true << std::optional<CheckError>();
        // The probe fails throughout this row and the job still finishes: the probe's result
        // counts only when the sixth failure ends the check.
        QTest::newRow("reset by working") << "ssssswsssssd" << false << std::optional<CheckError>();
        QTest::newRow("sixth ends it, internet works") << "ssssss" << true
            << std::optional(CheckError::unavailable(ProofChecker::Texts::unreachable));
        QTest::newRow("sixth ends it, offline") << "qssssss" << false << std::optional(CheckError::offline());
    }
    // Turns the script into one queued reply per letter, in order, so the row name and the script
    // tell the whole exchange.
    void pollsWithoutReply() {
        QFETCH(QString, script);
        QFETCH(bool, probeUp);
        QFETCH(std::optional<CheckError>, error);
        probeAnswers(probeUp ? 200 : 503);
        server->enqueue("POST", submitPath, json(200, R"({"id":"job-1"})"));
        for (QChar c : script) {
            switch (c.toLatin1()) {
            // The server takes the request and stays silent, so the client's pollTimeout has to
            // end the poll.
            case 's': server->enqueue("GET", jobPath, action(Reply::Stall)); break;
            case 'q': server->enqueue("GET", jobPath, json(200, R"({"status":"queued"})")); break;
            case 'w': server->enqueue("GET", jobPath, json(200, R"({"status":"working"})")); break;
            case 'd': server->enqueue("GET", jobPath, json(200, accepted)); break;
            }
        }
        const Run run = check({photo()});
        QCOMPARE(run.outcome.error, error);
        QCOMPARE(run.outcome.verdict.has_value(), !error);
        // Each scripted reply must be used and no further poll sent.
        QCOMPARE(requestsTo(jobPath).size(), script.size());
        // A probe follows each stalled poll, the absorbed ones too. For "sssssqsssssd" that makes
        // 12 polls and 10 probes.
        QCOMPARE(requestsTo(QStringLiteral("/probe")).size(), script.count(QLatin1Char('s')));
    }

    void droppedPollConnectionsCountAsNoReply() {
        probeAnswers(503);
        server->enqueue("POST", submitPath, json(200, R"({"id":"job-1"})"));
        server->route("GET", jobPath, [](const TestHttpsServer::Request &) { return action(Reply::Drop); });
        // Each dropped poll is one failure: sent once, followed by its probe, and the next
        // poll waits a whole interval after it.
        QElapsedTimer clock;
        clock.start();
        QStringList order;
        QList<qint64> pollTimes;
        // Records the order across both paths. A dropped poll sent again by the network layer
        // would show as two polls in a row.
        connect(server.get(), &TestHttpsServer::requestReceived, this, [&](const TestHttpsServer::Request &r) {
            order.append(QString::fromLatin1(r.method) + u' ' + r.path);
            if (r.path == jobPath)
                pollTimes.append(clock.elapsed());
        });
        ProofChecker::Options options = fast();
        // Long enough to stand out: with the usual 5 ms, the time taken by the probe could hide a
        // missing pause.
        options.timing.pollInterval = 100ms;
        const Run run = check({photo()}, options);
        QCOMPARE(run.outcome.error, CheckError::offline());
        const QString poll = "GET " + jobPath;
        const QString probe = QStringLiteral("GET /probe");
        // The submit and six pairs of poll and probe, 13 requests. The last probe decides that the
        // error is offline.
        QCOMPARE(order, (QStringList{"POST " + submitPath, poll, probe, poll, probe, poll, probe, poll, probe,
                                     poll, probe, poll, probe}));
        for (qsizetype i = 1; i < pollTimes.size(); ++i)
            QVERIFY2(pollTimes[i] - pollTimes[i - 1] >= 100, qPrintable(QString::number(pollTimes[i] - pollTimes[i - 1])));
    }

    // The job stays queued for good, and each poll gets a proper reply, so the count of failed
    // polls never ends the check. Only the overall time limit can.
    void jobThatNeverFinishesTimesOut() {
        server->enqueue("POST", submitPath, json(200, R"({"id":"job-1","ahead":9})"));
        server->route("GET", jobPath, [](const TestHttpsServer::Request &) {
            return json(200, R"({"status":"queued","ahead":9})");
        });
        // Each reading of the clock moves it 3 s on, as one poll period would.
        auto now = std::make_shared<std::chrono::steady_clock::time_point>();
        ProofChecker::Options options = fast();
        options.timing.pollInterval = 0ms;
        // The time point is shared, so copies of the options move one and the same clock. With no
        // pause between polls, the eight minutes pass without real waiting.
        options.timing.now = [now] { return *now += 3s; };
        const Run run = check({photo()}, options);
        QCOMPARE(run.outcome.error, CheckError::unavailable(ProofChecker::Texts::tooLong));
        // About 480 s / 3 s of polling.
        const auto polls = requestsTo(jobPath).size();
        // 480 s in steps of 3 s are 160 readings. The lower bound leaves room for readings made
        // outside the polls, each of which uses up 3 s.
        QVERIFY2(polls >= 158 && polls <= 160, qPrintable(QString::number(polls)));
    }

    void redirectsToAnotherOriginAreNotFollowed() {
        // This leads back to the same server under the name localhost, so a redirect that was
        // followed would arrive here and be counted.
        const QUrl elsewhere(QStringLiteral("https://localhost:%1/v2/proof").arg(server->port()));
        // A 307 keeps the method and body, so following it would hand the proof to the other host.
        Reply moved = json(307, "{}");
        moved.headers = {{"location", elsewhere.toEncoded()}};
        server->enqueue("POST", submitPath, moved);
        // Waits in the queue for a followed redirect. It must stay unused: the check ends on the
        // 307 itself, with one request in the log.
        server->enqueue("POST", submitPath, json(200, R"({"id":"job-1"})"));
        const Run run = check({photo()});
        QCOMPARE(run.outcome.error, CheckError::unavailable(ProofChecker::Texts::couldNotCheck));
        QCOMPARE(server->requests().size(), 1);
    }

    // Runs the same protocol through the service, which keeps the stage, verdict and error for its
    // listeners, and uses one service for two checks in a row.
    void serviceOwnsTheCheck() {
        server->enqueue("POST", submitPath, json(200, R"({"id":"job-1","ahead":1})"));
        server->enqueue("GET", jobPath, json(200, R"({"status":"working"})"));
        server->enqueue("GET", jobPath, json(200, accepted));
        ProofCheckService service(fast());
        QSignalSpy finished(&service, &ProofCheckService::finished);
        QList<Stage> stages;
        connect(&service, &ProofCheckService::stageChanged, this, [&] { stages.append(service.stage()); });

        QVERIFY(service.start("P", "S", "N", {photo()}));
        QVERIFY(service.running());
        // The second start is refused and leaves the running check alone, which then finishes once
        // with its own verdict.
        QVERIFY(!service.start("P", "S", "N", {photo()}));  // one check at a time
        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(!service.running());
        QVERIFY(service.hasVerdict());
        QCOMPARE(service.verdict()->verdict, QStringLiteral("accepted"));
        // Sending is missing from the list because this first start raised no stageChanged for it;
        // a listener has to read stage() to see it.
        QCOMPARE(stages, (QList<Stage>{Stage::waiting(1), Stage::checking()}));

        // A failed check leaves the error and its text.
        server->enqueue("POST", submitPath, json(401, "{}"));
        QVERIFY(service.start("P", "S", "N", {photo()}));
        // The old verdict and stage are gone as soon as start() returns. No event loop has run in
        // between, so a screen never sees the last result next to a new check.
        QCOMPARE(service.stage(), Stage::sending());
        QVERIFY(!service.hasVerdict());
        QTRY_COMPARE(finished.size(), 2);
        QCOMPARE(service.error(), CheckError::outdated());
        QCOMPARE(service.errorText(), ProofChecker::Texts::outdated);
    }

    // The server says "queued" each time, so the check would go on polling if destroying the
    // service did not stop it. Waiting for two polls makes sure it is destroyed in the middle of
    // polling.
    void checkStopsWhenItsOwnerGoes() {
        server->enqueue("POST", submitPath, json(200, R"({"id":"job-1"})"));
        server->route("GET", jobPath, [](const TestHttpsServer::Request &) { return json(200, R"({"status":"queued"})"); });
        ProofChecker::Options options = fast();
        options.timing.pollInterval = 20ms;
        auto service = std::make_unique<ProofCheckService>(options);
        QVERIFY(service->start("P", "S", "N", {photo()}));
        QTRY_VERIFY(requestsTo(jobPath).size() >= 2);
        service.reset();
        const auto seen = requestsTo(jobPath).size();
        // At one poll every 20 ms, a check that was still alive would send up to ten more in this
        // time.
        QTest::qWait(200);
        QVERIFY(requestsTo(jobPath).size() <= seen + 1);  // at most the poll already on its way
    }
};

// No window is needed: QImage works with the plain QCoreApplication that this macro sets up. The
// moc file is included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TstProofChecker)
#include "tst_proofchecker.moc"
