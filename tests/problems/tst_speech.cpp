// Dictation's state machine with scripted permissions, audio session, microphones and
// recogniser: starting, following partial results, stopping, each failure and its text, and
// that audio is set up once and always released.
#include "SpeechFakes.h"
#include "platform/speech/PocketSphinxEngine.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QtTest>

using namespace platform;
using namespace speechfakes;

namespace {

// The exact order of log entries a start leaves: `asked` once both permissions have been
// requested, `setUp` once the audio session has been configured and activated as well. Tests
// compare whole lists, so an extra, missing or reordered call fails them. `setUp` is built from
// `asked` and so must stay below it.
const QStringList asked = {QStringLiteral("ask speech"), QStringLiteral("ask mic")};
const QStringList setUp = asked + QStringList{QStringLiteral("category"), QStringLiteral("activate")};

}  // namespace

// Each test scripts the fakes held in `world`, drives a recogniser through its public calls, then
// checks both its properties and what the fakes recorded. Results are checked straight after each
// call with no event loop in between, so the fakes have to answer synchronously unless a test
// holds them back.
class TestSpeech : public QObject {
    Q_OBJECT
    std::unique_ptr<SpeechWorld> world;

    // Takes the platform from the current `world`, so a test that replaces `world` needs a new
    // recogniser to use the new fakes.
    std::unique_ptr<SpeechRecognizer> recognizer() {
        return std::make_unique<SpeechRecognizer>(world->platform());
    }

    // A finished dictation that left `text` in the transcript, with a clean log after it.
    void dictate(SpeechRecognizer &r, const QString &text) {
        r.toggle();
        QVERIFY(r.isRecording());
        world->engine->report(text, false);
        r.stop();
        // Drops the permission, session and release entries of this dictation, so that a later
        // comparison sees the next start alone.
        world->log.clear();
    }

private slots:
    // Qt Test runs this before each test function and each data row, so scripted failures and
    // counters never carry over.
    void init() { world = std::make_unique<SpeechWorld>(); }

    void startFollowsPartialResultsAndStopKeepsTheText() {
        auto r = recognizer();
        dictate(*r, QStringLiteral("earlier words"));
        // Created after the first dictation, so it counts the second one only: 1 after the start,
        // 2 after the stop.
        QSignalSpy recording(r.get(), &SpeechRecognizer::isRecordingChanged);

        r->toggle();
        // Both permissions appear again although an earlier dictation was already granted them:
        // every start asks afresh.
        QCOMPARE(world->log, setUp);
        QVERIFY(r->isRecording());
        QCOMPARE(recording.count(), 1);
        QCOMPARE(r->transcript(), QString());  // emptied before the first result
        // `tasks` accumulates over the life of the world: one from `dictate`, one from this start.
        QCOMPARE(world->engine->tasks, 2);
        const auto &mic = world->microphones->made.back();
        QVERIFY(mic->running && mic->tapped);
        // Plays the part of the microphone delivering a buffer; all 4 bytes must reach the request
        // of the running dictation.
        mic->tap(QByteArray("\x01\x02\x03\x04", 4));
        QCOMPARE(world->engine->requests.back()->audio.size(), 4);

        world->engine->report(QStringLiteral("I want"), false);
        QCOMPARE(r->transcript(), QStringLiteral("I want"));
        world->engine->report(QString(), false);  // an empty partial never clears
        world->engine->report(std::nullopt, false);
        QCOMPARE(r->transcript(), QStringLiteral("I want"));
        world->engine->report(QStringLiteral("I want to sleep"), false);  // replaces, never appends
        QCOMPARE(r->transcript(), QStringLiteral("I want to sleep"));

        r->toggle();  // toggling while recording stops
        QVERIFY(!r->isRecording());
        QCOMPARE(world->log.last(), QStringLiteral("deactivate"));
        QCOMPARE(world->microphones->busy(), 0);
        QVERIFY(world->engine->requests.back()->ended && world->engine->requests.back()->finished);
        QCOMPARE(r->transcript(), QStringLiteral("I want to sleep"));

        // The finishing recogniser's last word still lands; stopping again changes nothing.
        world->engine->report(QStringLiteral("I want to sleep earlier"), true);
        QCOMPARE(r->transcript(), QStringLiteral("I want to sleep earlier"));
        // The final report arrives after the stop has already released the session, so it must not
        // release it a second time.
        QCOMPARE(world->log.count(QStringLiteral("deactivate")), 1);
        QCOMPARE(recording.count(), 2);
        QCOMPARE(r->errorMessage(), QString());
    }

    // `transcriptKept` tells whether the start fails before or after the old transcript is
    // emptied: permission and availability checks come before that point, audio setup after it.
    // `log` is the full call sequence up to the failure, including any release.
    void failedStarts_data() {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("transcriptKept");
        QTest::addColumn<QStringList>("log");
        const QStringList denied{QStringLiteral("ask speech")};
        QTest::newRow("speech refused, microphone never asked")
            << "speech" << "Allow Speech Recognition in Settings \u2192 Steadfell to speak your problems." << true
            << denied;
        QTest::newRow("microphone refused")
            << "mic" << "Allow the Microphone in Settings \u2192 Steadfell to speak your problems." << true << asked;
        const QString unavailable =
            QStringLiteral("Speech recognition isn't available right now. Check your internet connection.");
        // Both permissions are still requested here, because the recogniser is looked at only
        // after they are granted.
        QTest::newRow("no recogniser") << "no engine" << unavailable << true << asked;
        QTest::newRow("recogniser unavailable") << "unavailable" << unavailable << true << asked;
        // The missing input shows up only once the session is active, so the log must end with
        // "deactivate".
        QTest::newRow("no input device, session released")
            << "rate 0" << "No microphone found." << false << setUp + QStringList{QStringLiteral("deactivate")};
        // The session never became active, so there is no "deactivate" to expect.
        QTest::newRow("session category refused")
            << "category" << "Couldn't start the microphone: Category refused." << false
            << asked + QStringList{QStringLiteral("category")};
        // The attempt to activate is logged even though it fails, and a failed activation is not
        // followed by a release.
        QTest::newRow("session activation refused")
            << "activate" << "Couldn't start the microphone: Session busy." << false
            << asked + QStringList{QStringLiteral("category"), QStringLiteral("activate")};
        QTest::newRow("microphone fails to start, everything released")
            << "mic start" << "Couldn't start the microphone: Device busy." << false
            << setUp + QStringList{QStringLiteral("deactivate")};
    }

    void failedStarts() {
        QFETCH(QString, failure);
        QFETCH(QString, message);
        QFETCH(bool, transcriptKept);
        QFETCH(QStringList, log);
        if (failure == QLatin1String("no engine"))
            world->hasEngine = false;
        auto r = recognizer();
        // Without an engine no dictation can start, so that row has no old text: `before` is empty
        // and its `transcriptKept` check compares empty with empty.
        if (world->hasEngine)
            dictate(*r, QStringLiteral("old text"));
        const int tasksBefore = world->engine->tasks;
        const QString before = r->transcript();

        // Each fake succeeds unless the row names it, so exactly one thing fails per row.
        world->permissions->speech.value = failure != QLatin1String("speech");
        world->permissions->mic.value = failure != QLatin1String("mic");
        world->engine->available.value = failure != QLatin1String("unavailable");
        // A sample rate of 0 is how the fake reports that there is no input device.
        world->microphones->sampleRate = failure == QLatin1String("rate 0") ? 0 : 16000;
        if (failure == QLatin1String("category"))
            world->session->categoryError = QStringLiteral("Category refused.");
        if (failure == QLatin1String("activate"))
            world->session->activateError = QStringLiteral("Session busy.");
        if (failure == QLatin1String("mic start"))
            world->microphones->startError = QStringLiteral("Device busy.");
        QSignalSpy recording(r.get(), &SpeechRecognizer::isRecordingChanged);

        r->toggle();
        QCOMPARE(r->errorMessage(), message);
        QVERIFY(!r->isRecording());
        QCOMPARE(recording.count(), 0);
        QCOMPARE(world->log, log);
        QCOMPARE(r->transcript(), transcriptKept ? before : QString());
        QCOMPARE(world->session->active, 0);
        QCOMPARE(world->microphones->busy(), 0);
        // Holds for the "mic start" row too: no recognition task may be begun until the microphone
        // is running.
        QCOMPARE(world->engine->tasks, tasksBefore);

        // The owner clears the message; a later start works again once the cause is gone.
        r->setErrorMessage(QString());
        // Removes the cause by swapping in fresh fakes, which is why `again` is a new recogniser
        // rather than `r`.
        world = std::make_unique<SpeechWorld>();
        auto again = recognizer();
        again->toggle();
        QVERIFY(again->isRecording());
        QCOMPARE(again->errorMessage(), QString());
        again->stop();
    }

    void recognitionErrorEndsTheDictationQuietly() {
        auto r = recognizer();
        r->toggle();
        world->engine->report(QStringLiteral("Half a sentence"), false);
        // A final report without text stands for the error. The test never calls stop(), so this
        // report alone has to end the recording and release the audio, keeping the last partial
        // result.
        world->engine->report(std::nullopt, true);
        QVERIFY(!r->isRecording());
        QCOMPARE(r->transcript(), QStringLiteral("Half a sentence"));
        QCOMPARE(r->errorMessage(), QString());
        QCOMPARE(world->session->active, 0);
        QCOMPARE(world->microphones->busy(), 0);
    }

    void overlappingStartsSetUpAudioOnce() {
        auto r = recognizer();
        world->permissions->speech.held = true;
        r->toggle();
        r->toggle();  // still waiting: not recording, so this would start again
        // Calls start() directly, so a guard placed in toggle() alone would not pass.
        QCoro::Task<void> third = r->start();
        QVERIFY(!r->isRecording());
        // Resumes the waiting start inside this call. One question, one microphone and one task
        // show that the other two calls neither queued up nor ran later.
        world->permissions->speech.release();
        QVERIFY(r->isRecording());
        QCOMPARE(world->permissions->speech.asked, 1);
        QCOMPARE(world->microphones->made.size(), size_t(1));
        QCOMPARE(world->log.count(QStringLiteral("activate")), 1);
        QCOMPARE(world->engine->tasks, 1);
    }

    void stopAbandonsAStartStillWaiting() {
        auto r = recognizer();
        world->engine->available.held = true;  // the model is still loading
        r->toggle();
        r->stop();  // the screen went away
        // The start resumes after the stop and has to notice it: the log stays at the two
        // permission requests, with no session call.
        world->engine->available.release();
        QVERIFY(!r->isRecording());
        QVERIFY(world->microphones->made.empty());
        QCOMPARE(world->log, asked);
        QCOMPARE(r->errorMessage(), QString());

        // Nor may a recogniser destroyed while waiting be touched when the answer comes.
        world->engine->available.held = true;
        // An abandoned start must not block a new one, so this one gets as far as waiting on
        // `available` again.
        r->toggle();
        r.reset();
        world->engine->available.release();
        QVERIFY(world->microphones->made.empty());
    }

    void lateReportsOfAnEndedDictationLeaveTheNextAlone() {
        auto r = recognizer();
        r->toggle();
        world->engine->report(QStringLiteral("First"), false);
        r->stop();
        r->toggle();
        QVERIFY(r->isRecording());
        // The last argument picks the request, here 0 for the first dictation; without it the
        // report goes to the newest. Though final, it must neither stop the second dictation nor
        // put its text in the transcript.
        world->engine->report(QStringLiteral("First, final"), true, 0);
        QVERIFY(r->isRecording());
        QCOMPARE(r->transcript(), QString());
        world->engine->report(QStringLiteral("Second"), false);
        QCOMPARE(r->transcript(), QStringLiteral("Second"));
        r->stop();
    }

    void repeatedDictationsLeaveNothingRunning() {
        auto r = recognizer();
        for (int i = 0; i < 3; ++i) {
            r->toggle();
            QVERIFY(r->isRecording());
            QCOMPARE(world->microphones->busy(), 1);
            r->toggle();
            QCOMPARE(world->microphones->busy(), 0);
            QCOMPARE(world->session->active, 0);
        }
        QCOMPARE(world->engine->tasks, 3);

        world->log.clear();
        QSignalSpy anything(r.get(), &SpeechRecognizer::isRecordingChanged);
        r->stop();  // idle: no session call, no signal
        QVERIFY(world->log.isEmpty());
        QCOMPARE(anything.count(), 0);
    }

    void destroyingWhileRecordingReleasesTheAudio() {
        auto r = recognizer();
        r->toggle();
        // Destroyed without stop(), so the destructor itself has to end the request, stop the
        // microphone and deactivate the session.
        r.reset();
        QCOMPARE(world->microphones->busy(), 0);
        QCOMPARE(world->session->active, 0);
        QVERIFY(world->engine->requests.back()->ended);
        world->engine->report(QStringLiteral("After"), true);  // nobody is told
    }

    void qmlMadeRecognizerUsesTheInstalledPlatform() {
        // QML creates the object without constructor arguments, so the platform must be installed
        // before `create()`.
        SpeechRecognizer::setPlatform(world->platform());
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent c(&engine);
        c.setData("import Brimlow.Platform.Speech\nSpeechRecognizer {}", QUrl());
        std::unique_ptr<QObject> object(c.create());
        QVERIFY2(object, qPrintable(c.errorString()));
        // The object took its platform when it was created, so it goes on working after this, and
        // the static setting doesn't leak into other tests.
        SpeechRecognizer::setPlatform(std::nullopt);
        // Invoked by name, as QML does; this fails if `toggle` stops being a slot or invokable.
        QVERIFY(QMetaObject::invokeMethod(object.get(), "toggle"));
        QVERIFY(object->property("isRecording").toBool());
        world->engine->report(QStringLiteral("Spoken"), false);
        QCOMPARE(object->property("transcript").toString(), QStringLiteral("Spoken"));
        QVERIFY(QMetaObject::invokeMethod(object.get(), "stop"));
        QVERIFY(!object->property("isRecording").toBool());

        // The screen reads the message by name and clears it with an empty value.
        world->permissions->mic.value = false;
        QVERIFY(QMetaObject::invokeMethod(object.get(), "toggle"));
        QVERIFY(!object->property("errorMessage").toString().isEmpty());
        QVERIFY(object->setProperty("errorMessage", QVariant()));
        QCOMPARE(object->property("errorMessage").toString(), QString());
    }

    // Covers the rules of `formatted`: a standalone "i" and the one in "i'm" become capitals, as
    // does the first letter, and runs of spaces shrink to one with the ends trimmed. "it is ice"
    // becomes "It is ice", since an "i" that merely begins a word stays small.
    void decoderWordsBecomeASentence_data() {
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("nothing") << "" << "";
        QTest::newRow("pronoun and start") << "i want what i'm owed" << "I want what I'm owed";
        QTest::newRow("spacing") << "  so  i am tired " << "So I am tired";
        QTest::newRow("words starting with i") << "it is ice" << "It is ice";
    }

    void decoderWordsBecomeASentence() {
        QFETCH(QString, words);
        QFETCH(QString, sentence);
        // A static call, so the text rules are tested without creating an engine.
        QCOMPARE(PocketSphinxEngine::formatted(words), sentence);
    }
};

// Supplies main() and the application object. The moc include below is needed because the Q_OBJECT
// class is defined in this .cpp and not in a header.
QTEST_MAIN(TestSpeech)
#include "tst_speech.moc"
