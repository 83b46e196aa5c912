// The proof sheet: media in and out of the proofs folder, the check against a local HTTPS
// backend with its cards and the unchecked submit, the finish, and the screen itself.
#include "../problems/StoreFixture.h"
#include "MediaFixture.h"
#include "app/dev/ProofSamples.h"
#include "app/dev/previews/proof/Previews.h"
#include "ProofScreenFixture.h"
#include "platform/net/Network.h"
#include "platform/settings/Config.h"
#include "problems/ProblemStore.h"
#include "proof/ProofCheckService.h"
#include "proof/ProofSheetModel.h"
#include "proof/VideoThumbnails.h"
#include "support/ScopedConfig.h"
#include "support/TestHttpsServer.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace proof;
using namespace std::chrono_literals;
using Reply = TestHttpsServer::Reply;
using problems::ProofMedia;

// QTest carries table values in QVariant, which needs the type declared as a metatype. The macro
// specialises a template and so has to stand outside any namespace.
Q_DECLARE_METATYPE(std::optional<proof::ProofSamples::State>)

namespace {

// A delay keeps the check running for a while, so that a test can act in the middle of it.
Reply json(int status, const QByteArray &body, int delayMs = 0) {
    Reply r;
    r.status = status;
    r.body = body;
    r.delayMs = delayMs;
    return r;
}

// The verdict goes into the JSON unescaped, so it must not contain quotes or backslashes. Capitals
// and spaces arrive at the checker exactly as given.
QByteArray done(const QByteArray &verdict) {
    return R"({"status":"done","result":{"verdict":")" + verdict +
           R"(","confidence":0.9,"reason":"No homework in view.","tip":"Show the page."}})";
}

// Stands in for the real finish steps and keeps what was submitted. The lock counts as closed
// until the first submit and as open after it, which is how a finish comes to report unlocked
// apps. The worked days stay at 6 unless `milestone` is set, so by default no milestone is
// reached.
struct RecordingSteps : FinishSteps {
    int calls = 0;
    std::optional<bool> aiChecked;
    QList<ProofMedia> media;
    QString note;
    std::optional<int> milestone;  // what workedDays() goes to after submitting
    int worked = 6;
    QDateTime now() override { return QDateTime::currentDateTime(); }
    bool isLocked() override { return calls == 0; }
    int workedDays() override { return worked; }
    void submitProof(const problems::DailyPick &, const QString &n, const QList<ProofMedia> &m, bool,
                     std::optional<bool> checked) override {
        ++calls;
        note = n;
        media = m;
        aiChecked = checked;
        if (milestone)
            worked = *milestone;
    }
    void creditCompletion(const QDateTime &) override {}
    void saveLockBackup() override {}
    void rescheduleReminders() override {}
    void refreshLock() override {}
    QString nextWorkedMessage() override { return QStringLiteral("Well done."); }
};

}  // namespace

// Each test runs against its own HTTPS server, store and check service, all built in init().
// sheet() connects a model to them, nextCheck() prepares the server's answers, and runCheck()
// starts a check and waits for its end. What the finish received is then read from `steps`, and
// what is left on disk from proofFiles(). The source files are made once and have to survive every
// test.
class TstProofSheet : public QObject {
    Q_OBJECT
    std::optional<testsupport::ScopedConfig> scopedConfig;
    StoreFixture fixture;
    ProofScreen screen;
    QTemporaryDir dir;
    std::unique_ptr<TestHttpsServer> server;
    std::unique_ptr<problems::ProblemStore> store;
    std::unique_ptr<ProofCheckService> checks;
    // Shared with the sheet, so a test can set it up beforehand and read it after the finish.
    std::shared_ptr<RecordingSteps> steps;
    QString photo, movie, broken;

    // The ids are new on each call and belong to nothing in the store; the recording steps don't
    // look at the pick.
    problems::TodayPick pick() const {
        return {platform::uuidText(QUuid::createUuid()), platform::uuidText(QUuid::createUuid()),
                QStringLiteral("I skip revising for tests"), QStringLiteral("School"), 2};
    }
    // The caller owns the sheet. As a local of the test it is destroyed before cleanup() takes
    // away the checker and store it was given.
    std::unique_ptr<ProofSheetModel> sheet(platform::LockState *lock = nullptr, std::chrono::milliseconds milestoneDelay = 2500ms) {
        auto m = std::make_unique<ProofSheetModel>(ProofSheetModel::Finishing{steps, milestoneDelay});
        m->setStore(store.get());
        m->setChecker(checks.get());
        m->setLock(lock);
        m->setPick(pick());
        return m;
    }
    // `expected` is the total after adding, not the number added. Waiting for the import to end as
    // well leaves the sheet ready for a check.
    void addPhoto(ProofSheetModel &m, qsizetype expected) {
        m.addFiles({QUrl::fromLocalFile(photo)});
        QTRY_COMPARE(m.pending().size(), expected);
        QTRY_VERIFY(!m.importing());
    }
    // Reads the folder anew on each call, so it shows the files really on disk and not what the
    // model believes.
    QStringList proofFiles() const {
        return QDir(store->proofsFolder()).entryList(QDir::Files, QDir::Name);
    }
    // Answers the next check's submit with `status` (200: a job whose poll gives `poll`).
    void nextCheck(int status, const QByteArray &poll = {}, int pollDelayMs = 0) {
        // Only an accepted submit leads to a poll. With any other status the body is empty and
        // `poll` is not used, so the check has to end on the first answer.
        server->enqueue("POST", QStringLiteral("/v2/proof"), json(status, status == 200 ? R"({"id":"job-1"})" : ""));
        if (status == 200)
            server->enqueue("GET", QStringLiteral("/v2/proof/job-1"), json(200, poll, pollDelayMs));
    }
    void runCheck(ProofSheetModel &m) {
        // The spy exists before the check starts, so the end can't be missed. wait() needs a
        // signal that comes after it is called; that the check is still running on the next line
        // but one shows it has not come yet.
        QSignalSpy ended(checks.get(), &ProofCheckService::finished);
        m.check();
        QVERIFY(m.checking());
        QVERIFY(ended.wait(10000));
        QVERIFY(!m.checking());
    }

private slots:
    void initTestCase() {
        StoreFixture::setUpProcess();
        screen.setUpProcess(this);
        QVERIFY(dir.isValid());
        // A PNG, so that a stored JPEG proves a conversion. The movie below has its extension in
        // capitals to show the change to lower case.
        photo = dir.filePath(QStringLiteral("photo.png"));
        QVERIFY(fixture::halves(64, 48, Qt::red, Qt::blue).save(photo));
        movie = dir.filePath(QStringLiteral("clip.MP4"));
        QVERIFY(fixture::writeMovie(movie, 64, 32, 10, 5));
        // The name promises a picture and the content is plain text, so only decoding can tell.
        broken = dir.filePath(QStringLiteral("broken.jpg"));
        QFile f(broken);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
    }
    void init() {
        fixture.setUp();
        server = std::make_unique<TestHttpsServer>();
        QVERIFY(server->start());
        // The server's address is known only after start(), so the configuration is built here.
        // Its certificate comes from the server's own CA file, and the network trust is reloaded
        // once the new configuration is in place, or the HTTPS connection would be refused.
        platform::AppConfig c;
        c.backendBaseUrl = server->baseUrl();
        c.clientToken = QStringLiteral("Abcdefghijklmnopqrstuvwxyz012345");
        c.probeUrl = QUrl(server->baseUrl().toString() + QStringLiteral("/probe"));
        c.extraCaFile = server->caFile();
        scopedConfig.emplace(c);
        platform::reloadNetworkTrust();
        // Answers the probe address apart from the submit and poll replies that nextCheck()
        // queues.
        server->route("GET", QStringLiteral("/probe"), [](const auto &) { return json(200, "ok"); });
        store = std::make_unique<problems::ProblemStore>(QStringLiteral("local-sheet"));
        ProofChecker::Options o;
        // Polling every 5 ms keeps the tests quick. The time limits of 2 s stay below the 10 s
        // that runCheck() waits, so a check that times out still ends within the test.
        o.timing.pollInterval = 5ms;
        o.timing.pollTimeout = 2s;
        o.timing.probeTimeout = 2s;
        checks = std::make_unique<ProofCheckService>(o);
        // New steps for each test: no submit counted, so the lock starts closed.
        steps = std::make_shared<RecordingSteps>();
    }
    void cleanup() {
        // The check service goes before the server it talks to, and the store before the fixture
        // that holds its surroundings.
        checks.reset();
        store.reset();
        server.reset();
        fixture.tearDown();
    }

    // Photos become JPEG files, videos are copied with their extension in lower case, an
    // undecodable picture adds nothing; the picked files stay where they are.
    void importsFilesInOrder() {
        auto m = sheet();
        m->addFiles({QUrl::fromLocalFile(photo), QUrl::fromLocalFile(broken), QUrl::fromLocalFile(movie)});
        // addFiles() returns while the import is still going on, and no check can start until it
        // is over. Otherwise a proof could be sent with part of its files.
        QVERIFY(m->importing());
        QVERIFY(!m->canCheck());
        QTRY_VERIFY(!m->importing());
        // The broken file in the middle is left out, and the movie after it moves up to second
        // place.
        QCOMPARE(m->pending().size(), 2);
        QCOMPARE(m->pending()[0].kind, ProofMedia::Kind::Photo);
        QVERIFY(m->pending()[0].fileName.endsWith(QLatin1String(".jpg")));
        // JPEG files begin with these two bytes, so the PNG was really converted and not just
        // renamed.
        QCOMPARE(StoreFixture::read(store->proofFilePath(m->pending()[0].fileName)).left(2), QByteArray("\xFF\xD8"));
        QCOMPARE(m->pending()[1].kind, ProofMedia::Kind::Video);
        QVERIFY(m->pending()[1].fileName.endsWith(QLatin1String(".mp4")));
        QVERIFY(QFile::exists(photo) && QFile::exists(movie));
        QVERIFY(m->canCheck());
        QCOMPARE(m->footnote().left(16), QStringLiteral("AI checks your p"));
    }

    // A video's cell shows its first frame, within 400 x 400; an unreadable movie gives none
    // (the cell keeps its plain placeholder).
    void videoThumbnails() {
        VideoThumbnails thumbs;
        QSize size;
        // The image id is the movie's path, percent-encoded so that its slashes and other special
        // characters pass through an image URL.
        const QImage frame = thumbs.requestImage(QString::fromUtf8(QUrl::toPercentEncoding(movie)), &size, {});
        QCOMPARE(frame.size(), QSize(64, 32));
        QCOMPARE(size, frame.size());
        QVERIFY(thumbs.requestImage(QString::fromUtf8(QUrl::toPercentEncoding(broken)), &size, {}).isNull());

        // On screen, through the engine's provider.
        QQuickItem *view = screen.show(QStringLiteral("ProofView.qml"),
                                       {{QStringLiteral("pick"), QVariant::fromValue(pick())},
                                        {QStringLiteral("store"), QVariant::fromValue<QObject *>(store.get())},
                                        {QStringLiteral("lock"), QVariant::fromValue<platform::LockState *>(nullptr)},
                                        {QStringLiteral("checker"), QVariant::fromValue<QObject *>(checks.get())},
                                        {QStringLiteral("milestoneVideo"), QVariant::fromValue<QObject *>(nullptr)}});
        QVERIFY(view);
        view->property("model").value<ProofSheetModel *>()->addFiles({QUrl::fromLocalFile(movie)});
        QTRY_VERIFY(screen.find(QStringLiteral("thumbImage")));
        QTRY_COMPARE(screen.find(QStringLiteral("thumbImage"))->property("status").toInt(), 1);  // Image.Ready
        // The implicit width comes from the loaded picture, so 64 shows that the movie's own frame
        // arrived and not a placeholder.
        QCOMPARE(screen.find(QStringLiteral("thumbImage"))->implicitWidth(), 64.0);
        screen.finish();
    }

    void aPickHoldsAtMostSix() {
        auto m = sheet();
        // The same file seven times: the limit counts entries, not different files. It applies to
        // one pick, so the sheet as a whole can hold more, as the seventh photo below shows.
        m->addFiles(QList<QUrl>(7, QUrl::fromLocalFile(photo)));
        QTRY_VERIFY(!m->importing());
        QCOMPARE(m->pending().size(), 6);
        addPhoto(*m, 7);  // picking again adds more
    }

    void removeAndCancelDeleteTheirFiles() {
        auto m = sheet();
        QSignalSpy dismissed(m.get(), &ProofSheetModel::dismissRequested);
        addPhoto(*m, 1);
        addPhoto(*m, 2);  // the same picture again is a second file
        QCOMPARE(proofFiles().size(), 2);
        // With files pending, a swipe must not close the sheet and lose them.
        QVERIFY(!m->canSwipeAway());
        m->remove(m->pending()[0].id);
        // After the removal, index 0 is the photo that was second. Its file is the only one left
        // in the folder.
        QCOMPARE(proofFiles(), QStringList{m->pending()[0].fileName});
        m->cancel();
        QCOMPARE(proofFiles(), QStringList());
        QCOMPARE(dismissed.count(), 1);
        // A sheet torn down without "Cancel" leaves nothing behind either.
        auto other = sheet();
        addPhoto(*other, 1);
        // Destroying the sheet deletes the files that were never submitted.
        other.reset();
        QCOMPARE(proofFiles(), QStringList());
    }

    // The camera's temporary files are ours and always go, kept or not.
    void cameraFilesAreAlwaysRemoved() {
        auto m = sheet();
        const QString shot = m->cameraFile(QStringLiteral("jpg"));
        QVERIFY(QFile::copy(photo, shot));
        m->addCameraPhoto(shot);
        QTRY_COMPARE(m->pending().size(), 1);
        // By the time the photo is pending it has its own file in the proofs folder, so the
        // camera's file is no longer needed.
        QVERIFY(!QFile::exists(shot));

        const QString bad = m->cameraFile(QStringLiteral("jpg"));
        QVERIFY(QFile::copy(broken, bad));
        m->addCameraPhoto(bad);
        // The shot can't be decoded and adds nothing, so its disappearance is the only sign that
        // the import has ended.
        QTRY_VERIFY(!QFile::exists(bad));
        QCOMPARE(m->pending().size(), 1);

        const QString clip = m->cameraFile(QStringLiteral("mp4"));
        QVERIFY(QFile::copy(movie, clip));
        m->addCameraVideo(clip);
        // No waiting here: a camera video is in the list as soon as the call returns, and its
        // temporary file is gone too.
        QCOMPARE(m->pending().size(), 2);
        QCOMPARE(m->pending()[1].kind, ProofMedia::Kind::Video);
        QVERIFY(!QFile::exists(clip));
    }

    // Accepted: the finish logs exactly what was checked, as checked; a file that arrived
    // while the check ran is not part of it and goes.
    void acceptedCheckLogsWhatWasChecked() {
        auto m = sheet();
        m->setNote(QStringLiteral(" Did it "));
        addPhoto(*m, 1);
        const QString checked = m->pending()[0].fileName;
        // The answer to the poll comes 600 ms late, which leaves time to import a second photo
        // while the check still runs. It stays below the poll limit of 2 s.
        nextCheck(200, done("accepted"), 600);
        // runCheck() can't be used, as the second photo has to be added between the start and the
        // end of the check.
        QSignalSpy ended(checks.get(), &ProofCheckService::finished);
        m->check();
        QCOMPARE(m->stageTitle(), QStringLiteral("Sending your proof"));
        m->addFiles({QUrl::fromLocalFile(photo)});
        QTRY_COMPARE(m->pending().size(), 2);
        // Makes sure the photo really arrived during the check; had the check ended earlier, the
        // lines below would prove nothing.
        QVERIFY(m->checking());
        QVERIFY(ended.wait(10000));
        QVERIFY(m->submitted());
        QCOMPARE(steps->calls, 1);
        QCOMPARE(steps->aiChecked, std::optional<bool>(true));
        QCOMPARE(steps->media, (QList<ProofMedia>{{ProofMedia::Kind::Photo, checked}}));
        // The note is passed on with its outer spaces; the sheet doesn't trim it.
        QCOMPARE(steps->note, QStringLiteral(" Did it "));
        QCOMPARE(proofFiles(), QStringList{checked});
        // The recording steps report the lock closed before the submit and open after it.
        QVERIFY(m->unlockedApps());
        QCOMPARE(m->message(), QStringLiteral("Well done."));
        QVERIFY(m->statusLine().startsWith(QLatin1String("Your apps are free again. ")));
        // The worked days stay at 6, and 0 stands for no milestone.
        QCOMPARE(m->milestone(), 0);
        // Done closes and deletes nothing.
        QSignalSpy dismissed(m.get(), &ProofSheetModel::dismissRequested);
        m->done();
        QCOMPARE(dismissed.count(), 1);
        QCOMPARE(proofFiles(), QStringList{checked});
    }

    // The comparison minds case and spaces. Each of these ends as a rejection with its card and
    // not as an error, and nothing is logged.
    void verdictMustBeExactlyAccepted_data() {
        QTest::addColumn<QByteArray>("verdict");
        QTest::newRow("Accepted") << QByteArray("Accepted");
        QTest::newRow("ACCEPTED") << QByteArray("ACCEPTED");
        QTest::newRow("trailing space") << QByteArray("accepted ");
        QTest::newRow("rejected") << QByteArray("rejected");
    }
    void verdictMustBeExactlyAccepted() {
        QFETCH(QByteArray, verdict);
        auto m = sheet();
        addPhoto(*m, 1);
        nextCheck(200, done(verdict));
        runCheck(*m);
        QVERIFY(!m->submitted());
        QVERIFY(m->hasRejection());
        QCOMPARE(m->rejectionReason(), QStringLiteral("No homework in view."));
        QCOMPARE(m->rejectionTip(), QStringLiteral("Show the page."));
        QCOMPARE(m->submitTitle(), QStringLiteral("Check again"));
        QCOMPARE(steps->calls, 0);
        QCOMPARE(m->pending().size(), 1);  // kept for the user to replace
    }

    // The unchecked submit appears from the second "checker unavailable" failure on, only
    // while that is the error shown; rejections and other errors do not reset the count.
    void uncheckedSubmitAfterTheCheckerFailedTwice() {
        auto m = sheet();
        addPhoto(*m, 1);
        // The status and poll body the server gives, then what the sheet must show after that
        // check: an error, the offer to submit unchecked, and the running number of checker
        // failures.
        struct Step { int status; QByteArray poll; bool error; bool offer; int failures; };
        // The first 503 counts 1 and offers nothing. The rejection leaves the count at 1. The
        // second 503 makes it 2 and brings the offer. The 429 is an error but not a failure of the
        // checker: the count stays at 2 and the offer is hidden. The failed job makes it 3 and the
        // offer returns.
        const QList<Step> road{
            {503, {}, true, false, 1},
            {200, done("rejected"), false, false, 1},
            {503, {}, true, true, 2},
            {429, {}, true, false, 2},
            {200, R"({"status":"failed","error":"Model crashed."})", true, true, 3},
        };
        for (const Step &s : road) {
            nextCheck(s.status, s.poll);
            runCheck(*m);
            QCOMPARE(m->hasError(), s.error);
            QCOMPARE(m->hasRejection(), !s.error);  // a new check clears the other card
            QCOMPARE(m->offerUncheckedSubmit(), s.offer);
            QCOMPARE(m->checkerFailures(), s.failures);
        }
        // The text sent with the failed job is shown as it is.
        QCOMPARE(m->errorText(), QStringLiteral("Model crashed."));
        m->submitWithoutCheck();
        QVERIFY(m->submitted());
        // The proof is logged as false, not as an empty value: it is on record that the AI did not
        // check it.
        QCOMPARE(steps->aiChecked, std::optional<bool>(false));
        QCOMPARE(steps->media.size(), 1);
    }

    void milestoneOpensAfterTheCelebrationStarts() {
        // Submitting takes the worked days from 6 to 7, which completes a week. It must be set
        // before the check, as the finish runs as soon as the proof is accepted.
        steps->milestone = 7;
        auto m = sheet(nullptr, 100ms);
        addPhoto(*m, 1);
        nextCheck(200, done("accepted"));
        runCheck(*m);
        QCOMPARE(m->milestone(), 7);
        // The milestone is known at once, but its screen waits for the delay of 100 ms, which
        // replaces the 2.5 s that sheet() uses by default.
        QVERIFY(!m->showMilestone());
        QTRY_VERIFY(m->showMilestone());
    }

    // The number of people matters only while waiting, with "person" for exactly one. Zero or a
    // negative number reads as if the check had already begun.
    void stageTitles_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("ahead");
        QTest::addColumn<QString>("title");
        QTest::newRow("sending") << int(ProofChecker::Stage::Sending) << 0 << "Sending your proof";
        QTest::newRow("2 ahead") << int(ProofChecker::Stage::Waiting) << 2 << "In line: 2 people before you";
        QTest::newRow("1 ahead") << int(ProofChecker::Stage::Waiting) << 1 << "In line: 1 person before you";
        QTest::newRow("0 ahead") << int(ProofChecker::Stage::Waiting) << 0 << "AI is checking your proof";
        QTest::newRow("-1 ahead") << int(ProofChecker::Stage::Waiting) << -1 << "AI is checking your proof";
        QTest::newRow("checking") << int(ProofChecker::Stage::Checking) << 0 << "AI is checking your proof";
    }
    void stageTitles() {
        QFETCH(int, kind);
        QFETCH(int, ahead);
        QFETCH(QString, title);
        QCOMPARE(ProofSheetModel::stageTitle({ProofChecker::Stage::Kind(kind), ahead}), title);
    }

    void titlesFollowTheLock() {
        // Declared before the sheet and therefore destroyed after it, so the sheet never holds a
        // dead lock.
        FakeLockState lock;
        auto m = sheet(&lock);
        QCOMPARE(m->submitTitle(), QStringLiteral("Check proof"));
        // The sheet is not told again; it has to notice the change by itself and put the unlocking
        // into its title.
        lock.setLocked(true);
        QCOMPARE(m->submitTitle(), QStringLiteral("Check proof & unlock"));
        QCOMPARE(m->footnote(), QStringLiteral("Add at least one photo or video."));
        QVERIFY(!m->canCheck());
        QCOMPARE(m->tips().size(), 2);
    }

    // The screen in each of its states loads without a warning and shows what it is about.
    // The sample states are the development tools' (ProofSamples), as the screenshots show them.
    void screenStates_data() {
        QTest::addColumn<std::optional<ProofSamples::State>>("state");
        QTest::addColumn<QString>("shown");
        // An empty optional means that no sample is applied, so the screen stays the plain form.
        QTest::newRow("form") << std::optional<ProofSamples::State>() << "checkButton";
        QTest::newRow("checking") << std::optional(ProofSamples::State::Checking) << "checkingOverlay";
        QTest::newRow("rejected") << std::optional(ProofSamples::State::Rejected) << "rejectionCard";
        // The sample error is one that offers the unchecked submit, so its button is what to look
        // for.
        QTest::newRow("error") << std::optional(ProofSamples::State::Error) << "submitUnchecked";
        QTest::newRow("celebration") << std::optional(ProofSamples::State::Celebration) << "milestoneButton";
    }
    void screenStates() {
        QFETCH(std::optional<ProofSamples::State>, state);
        QFETCH(QString, shown);
        FakeLockState lock;
        // Set before the screen is built, so the form's button speaks of unlocking from the start.
        lock.locked = true;
        QQuickItem *view = screen.show(QStringLiteral("ProofView.qml"),
                                       {{QStringLiteral("pick"), QVariant::fromValue(pick())},
                                        {QStringLiteral("store"), QVariant::fromValue<QObject *>(store.get())},
                                        {QStringLiteral("lock"), QVariant::fromValue<QObject *>(&lock)},
                                        {QStringLiteral("checker"), QVariant::fromValue<QObject *>(checks.get())},
                                        {QStringLiteral("milestoneVideo"), QVariant::fromValue<QObject *>(nullptr)}});
        QVERIFY(view);
        if (state)
            ProofSamples::show(view, *state);
        QTRY_VERIFY(screen.find(shown));
        if (state == ProofSamples::State::Checking)
            QTRY_COMPARE(screen.text(QStringLiteral("stageTitle")), QStringLiteral("In line: 2 people before you"));
        if (state == ProofSamples::State::Celebration) {
            QCOMPARE(screen.text(QStringLiteral("celebrationTitle")), QStringLiteral("UNLOCKED"));
            QCOMPARE(screen.text(QStringLiteral("milestoneButton")), QStringLiteral("Watch your 7-day video"));
            // The milestone covers the whole window; without a web site it shows its card.
            view->property("model").value<ProofSheetModel *>()->setShowMilestone(true);
            QTRY_VERIFY(screen.find(QStringLiteral("keepBuilding")));
            // The cover is as high as the window, not just as high as the sheet's content.
            QCOMPARE(screen.find(QStringLiteral("milestoneCover"))->height(), 844.0);
        }
        if (!state)
            QCOMPARE(screen.text(QStringLiteral("checkButton")), QStringLiteral("Check proof & unlock"));
        // Drawing a frame also brings out problems that appear only when the items are rendered.
        screen.drawFrame();
        screen.finish();
    }

    // A pick of 100,000 characters (stored by an earlier version) takes a few lines at the
    // top: "Library" and the check button stay a short way down, and the check's box with
    // its question stays within the window.
    void longProblemLeavesTheControlsInReach() {
        FakeLockState lock;
        QObject owner;
        QQuickItem *view = screen.show(QStringLiteral("ProofView.qml"), Previews::longSheet(&lock, &owner));
        QVERIFY(view);
        QQuickItem *form = screen.waitFor(QStringLiteral("proofForm"));
        QVERIFY(form);
        // Heights and positions are valid only once the layout has come to rest.
        QmlTestHost::settle(screen.window.get());
        QVERIFY(screen.find(QStringLiteral("pickText"))->height() < 120);
        auto *content = form->property("contentItem").value<QQuickItem *>();
        for (const char *name : {"libraryButton", "checkButton"}) {
            QQuickItem *control = screen.find(QLatin1String(name));
            QVERIFY2(control, name);
            // The lower edge is measured within the scrolling content, so the scroll position
            // makes no difference. With a form 800 high, both controls must end above 1200.
            QVERIFY2(control->mapToItem(content, QPointF(0, control->height())).y() < 1.5 * form->height(), name);
        }

        ProofSamples::show(view, ProofSamples::State::Checking);
        QTRY_VERIFY(screen.find(QStringLiteral("checkingOverlay")));
        QmlTestHost::settle(screen.window.get());
        const QQuickItem *title = screen.find(QStringLiteral("stageTitle"));
        const QQuickItem *question = screen.find(QStringLiteral("stageQuestion"));
        QVERIFY(title->mapToScene(QPointF(0, 0)).y() > 0);
        QVERIFY(question->mapToScene(QPointF(0, question->height())).y() < screen.window->height());
        // The question has to be cut off. That it fits the window because of this, and not because
        // a short text was shown, is what this line proves.
        QVERIFY(question->property("truncated").toBool());
        screen.drawFrame();
        screen.finish();
    }
};

// The screens and the video thumbnails on them need a GUI application.
QTEST_MAIN(TstProofSheet)
#include "tst_proofsheet.moc"
