// Dictation through the real recogniser: a sentence spoken by espeak-ng, resampled by sox to
// 16 kHz mono, goes through pocketsphinx directly and through SpeechRecognizer with a
// microphone that plays the recording. Recognition of synthetic speech is rough, so a check
// asks only for some key words. Skipped when the model or the tools are missing.
#include "platform/speech/PocketSphinxEngine.h"
#include "platform/speech/SpeechRecognizer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace platform;

namespace {

// The three words that hasKeyWord looks for are taken from this text. Rewording it means changing
// that pattern too.
const QString sentence = QStringLiteral("I want to go to sleep earlier");

// One whole word out of the three is enough. Case is ignored, and the \b anchors refuse parts of
// words, so "wanted" on its own does not count.
bool hasKeyWord(const QString &text) {
    static const QRegularExpression words(QStringLiteral("\\b(want|sleep|earlier)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    return words.match(text).hasMatch();
}

// The samples of a PCM WAV file's data chunk.
QByteArray wavSamples(const QString &path) {
    // Walks the chunks from the start instead of assuming a fixed header length, since other
    // chunks may come before "data". An unreadable file and a file without a data chunk both give
    // an empty array, which the size check in initTestCase turns into a failure.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = f.readAll();
    qsizetype at = 12;  // after "RIFF", size, "WAVE"
    // A chunk starts with a four-byte id and a four-byte size, so both must lie within the file
    // before they are read.
    while (at + 8 <= all.size()) {
        const QByteArray id = all.mid(at, 4);
        const quint32 size = qFromLittleEndian<quint32>(all.constData() + at + 4);
        if (id == "data")
            return all.mid(at + 8, size);
        // RIFF pads a chunk of odd length with one byte that its size does not count: a size of 5
        // moves on by 8 + 5 + 1 = 14.
        at += 8 + size + (size % 2);
    }
    return {};
}

// Plays the recording into its tap, a tenth of a second at a time and faster than real time.
class RecordingMicrophone : public Microphone {
public:
    explicit RecordingMicrophone(QByteArray samples) : m_samples(std::move(samples)) {
        // The lambda holds this, but the timer is a member, so the connection ends together with
        // the object.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (m_at >= m_samples.size()) {
                m_timer.stop();
                return;
            }
            // 3200 bytes are 1600 samples of 16 bits, a tenth of a second at 16 kHz. With a tick
            // every 20 ms the recording plays about five times as fast as it was spoken.
            const QByteArray chunk = m_samples.mid(m_at, 3200);
            // The position moves on even without a tap, so sound played before installTap or after
            // removeTap is lost, as with a real microphone.
            m_at += chunk.size();
            if (m_tap)
                m_tap(chunk);
        });
    }
    int sampleRate() const override { return 16000; }
    void installTap(MicrophoneTap tap) override { m_tap = std::move(tap); }
    void removeTap() override { m_tap = nullptr; }
    bool start(QString *) override {
        // m_at is not reset: starting again after stop() goes on from where playing stopped.
        m_timer.start(20);
        return true;
    }
    void stop() override { m_timer.stop(); }
    // Becomes true as soon as the last chunk has been handed out, one tick before the timer stops
    // itself.
    bool played() const { return m_at >= m_samples.size(); }

private:
    QByteArray m_samples;
    qsizetype m_at = 0;
    QTimer m_timer;
    MicrophoneTap m_tap;
};

class RecordingMicrophones : public MicrophoneFactory {
public:
    explicit RecordingMicrophones(QByteArray samples) : m_samples(std::move(samples)) {}
    std::unique_ptr<Microphone> make() override {
        auto mic = std::make_unique<RecordingMicrophone>(m_samples);
        // The caller owns the microphone. This pointer only lets a test ask about its progress, so
        // it may be used only while that owner keeps the microphone alive, and it is null until
        // the first make().
        last = mic.get();
        return mic;
    }
    RecordingMicrophone *last = nullptr;

private:
    QByteArray m_samples;
};

}  // namespace

class TestSpeechPocketSphinx : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QByteArray samples;

private slots:
    void initTestCase() {
        // A QSKIP in initTestCase leaves out the whole class, including missingModelIsUnavailable,
        // which needs no model.
        if (!QFileInfo::exists(PocketSphinxEngine::defaultModelDir() + QStringLiteral("/en-us.lm.bin")))
            QSKIP("the pocketsphinx en-US model is not installed");
        const QString espeak = QStandardPaths::findExecutable(QStringLiteral("espeak-ng"));
        const QString sox = QStandardPaths::findExecutable(QStringLiteral("sox"));
        if (espeak.isEmpty() || sox.isEmpty())
            QSKIP("espeak-ng and sox are needed to record the fixture");
        const QString spoken = dir.filePath(QStringLiteral("spoken.wav"));
        const QString fixture = dir.filePath(QStringLiteral("fixture.wav"));
        QCOMPARE(QProcess::execute(espeak, {QStringLiteral("-v"), QStringLiteral("en-us"), QStringLiteral("-s"),
                                            QStringLiteral("150"), QStringLiteral("-w"), spoken, sentence}),
                 0);
        // wavSamples does not look at the format chunk, so the conversion must deliver what
        // RecordingMicrophone announces: 16 kHz, mono, signed 16-bit samples.
        QCOMPARE(QProcess::execute(sox, {spoken, QStringLiteral("-r"), QStringLiteral("16000"), QStringLiteral("-c"),
                                         QStringLiteral("1"), QStringLiteral("-b"), QStringLiteral("16"),
                                         QStringLiteral("-e"), QStringLiteral("signed-integer"), fixture}),
                 0);
        samples = wavSamples(fixture);
        QVERIFY(samples.size() > 16000 * 2);  // more than a second of speech
    }

    void missingModelIsUnavailable() {
        // Nothing creates this folder; the temporary directory receives only the two WAV files.
        PocketSphinxEngine engine(dir.filePath(QStringLiteral("no-model")));
        QCoro::Task<bool> checking = engine.isAvailable();
        QVERIFY(!QCoro::waitFor(checking));
    }

    void engineRecognisesTheRecording() {
        PocketSphinxEngine engine;
        QCoro::Task<bool> checking = engine.isAvailable();
        QVERIFY(QCoro::waitFor(checking));

        QObject context;
        // The report callback writes to these by reference, so they are declared before the task
        // and outlive it.
        QStringList partials;
        std::optional<QString> final;
        bool done = false;
        auto request = engine.makeRequest();
        auto task = engine.startTask(request, &context, [&](std::optional<QString> text, bool isDone) {
            QVERIFY(!done);  // nothing after the last report
            done = isDone;
            if (isDone)
                final = text;
            else if (text)
                partials << *text;
        });
        // Odd-sized buffers: a sample may be split between two of them.
        for (qsizetype at = 0; at < samples.size(); at += 2047)
            request->append(samples.mid(at, 2047));
        // All the sound is appended before finish(). The reports are then awaited by running the
        // event loop, not by blocking.
        task->finish();
        QTRY_VERIFY_WITH_TIMEOUT(done, 20000);
        QVERIFY2(final && hasKeyWord(*final), qPrintable(final.value_or(QStringLiteral("(none)"))));
        QVERIFY(!partials.isEmpty());
        // Safe to index: the key word check above has already failed on a missing or empty text.
        QVERIFY(final->at(0).isUpper());
    }

    void recognizerDictatesWhileTheUserSpeaks() {
        SpeechPlatform platform = SpeechPlatform::desktop();
        auto microphones = std::make_shared<RecordingMicrophones>(samples);
        // Only the microphones are replaced; the rest of the desktop platform stays as it is. The
        // test keeps its own pointer to the factory to reach the microphone it makes.
        platform.microphones = microphones;
        SpeechRecognizer recognizer(platform);
        QStringList whileRecording;
        // Texts are collected only while recording, so the final transcript that arrives after
        // stop() cannot pass for a partial one.
        connect(&recognizer, &SpeechRecognizer::transcriptChanged, this, [&] {
            if (recognizer.isRecording())
                whileRecording << recognizer.transcript();
        });

        recognizer.toggle();
        QTRY_VERIFY_WITH_TIMEOUT(recognizer.isRecording(), 20000);
        // last may be read only now: it is null until the recognizer has asked the factory for a
        // microphone.
        QTRY_VERIFY_WITH_TIMEOUT(microphones->last->played(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!whileRecording.isEmpty(), 20000);  // partial results as it goes
        recognizer.stop();
        QVERIFY(!recognizer.isRecording());
        // Recording ends at once with stop(), but the final text may come later, so it is awaited.
        QTRY_VERIFY2_WITH_TIMEOUT(hasKeyWord(recognizer.transcript()), qPrintable(recognizer.transcript()), 20000);
        QCOMPARE(recognizer.errorMessage(), QString());
    }

    // This machine's own input: recording starts, or, with no input device, the user is told.
    void desktopMicrophoneRecordsOrSaysThereIsNone() {
        SpeechRecognizer recognizer;
        recognizer.toggle();
        // Either outcome ends the wait, so the case also passes on a build machine without sound
        // hardware.
        QTRY_VERIFY_WITH_TIMEOUT(recognizer.isRecording() || !recognizer.errorMessage().isEmpty(), 20000);
        if (!recognizer.isRecording()) {
            QVERIFY2(recognizer.errorMessage() == QStringLiteral("No microphone found.") ||
                         recognizer.errorMessage().startsWith(QStringLiteral("Couldn't start the microphone: ")),
                     qPrintable(recognizer.errorMessage()));
            return;
        }
        recognizer.stop();
        QVERIFY(!recognizer.isRecording());
    }
};

QTEST_MAIN(TestSpeechPocketSphinx)
#include "tst_speech_pocketsphinx.moc"
