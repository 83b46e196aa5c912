/*
 * Turns recorded audio into text on one background thread. A request gets its number from
 * DecoderThread and posts its audio to the DecoderWorker there; the worker drives the decoder and
 * signals text under that number, and startTask passes matching reports on to the caller's
 * context. Loading, audio and endings go through one event queue, so isAvailable has to load the
 * model before audio can be decoded, and startTask has to connect before the first audio if no
 * report is to be missed. The worker decodes one dictation at a time.
 */
#include "platform/speech/PocketSphinxEngine.h"

#include "platform/ModuleLoader.h"
#include "platform/speech/Logging.h"
#include "platform/speech/speechdecoder/SpeechDecoderModule.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QFuture>
#include <QMutex>
#include <QPromise>
#include <QSet>
#include <QThread>
#include <atomic>

namespace platform {
namespace {

// Lives on the decoding thread; every member runs there.
class DecoderWorker : public QObject {
    Q_OBJECT
public:
    // Asking again for the open model succeeds at once. After a failed open m_decoder is null, so
    // the next call tries again.
    bool load(const QString &modelDir) {
        if (m_decoder && modelDir == m_modelDir)
            return true;
        if (!m_module && !loadModule())
            return false;
        if (m_decoder) {  // another model: whatever is being decoded ends here
            // The running dictation must end while its decoder still exists, since end() fetches
            // the final text from it.
            if (m_current)
                end(m_current);
            m_decoder.reset();
        }
        m_decoder = m_module->open(modelDir);
        m_modelDir = modelDir;
        return m_decoder != nullptr;
    }

    // Audio is dropped when no model is open or the dictation has ended. The first audio of a new
    // id takes over the decoder, and the dictation before it gets its last report.
    void append(quint64 id, const QByteArray &samples) {
        if (!m_decoder || m_ended.contains(id))
            return;
        if (m_current != id) {
            if (m_current)
                end(m_current);
            m_current = id;
            m_carry.clear();
            m_lastText.clear();
            m_sinceHypothesis = 0;
            if (!m_decoder->begin()) {
                fail(id);
                return;
            }
        }
        QByteArray bytes = m_carry + samples;
        m_carry.clear();
        // Samples are two bytes long: one carried byte plus 4 new ones make 5, so 2 samples are
        // decoded and 1 byte waits for the next buffer.
        if (bytes.size() % 2)  // a sample split across two buffers
            m_carry = bytes.right(1), bytes.chop(1);
        const size_t count = size_t(bytes.size()) / 2;
        if (!m_decoder->process(reinterpret_cast<const qint16 *>(bytes.constData()), count)) {
            fail(id);
            return;
        }
        // The best path is traced back every quarter of a second of audio, not every buffer.
        m_sinceHypothesis += count;
        // 4000 samples are 0.25 s at 16 kHz. The count is checked once per buffer and restarts at
        // 0, so buffers of 1600 samples give a hypothesis at every third one, after 4800.
        if (m_sinceHypothesis >= 4000) {
            m_sinceHypothesis = 0;
            const QString text = PocketSphinxEngine::formatted(m_decoder->hypothesis());
            // Unchanged text is not reported again. The kept text also serves as the result if
            // decoding fails later.
            if (text != m_lastText) {
                m_lastText = text;
                emit update(id, text, !text.isEmpty(), false);
            }
        }
    }

    void end(quint64 id) {
        if (m_ended.contains(id))
            return;
        // Marked before reporting, so an id gets one final report however often it is ended.
        m_ended.insert(id);
        if (m_current != id || !m_decoder) {
            emit update(id, {}, false, true);  // no audio ever reached the decoder
            return;
        }
        // 0 means that no dictation is running; newId() starts at 1.
        m_current = 0;
        if (!m_decoder->end()) {
            emit update(id, m_lastText, !m_lastText.isEmpty(), true);
            return;
        }
        // Asked for again because the audio since the last partial text may have changed the
        // result.
        const QString text = PocketSphinxEngine::formatted(m_decoder->hypothesis());
        emit update(id, text, !text.isEmpty(), true);
    }

signals:
    void update(quint64 id, const QString &text, bool hasText, bool done);

private:
    // A failed load leaves m_module null, so the next load() tries again.
    bool loadModule() {
        m_module = platform::loadPlugin<SpeechDecoderModule>("Speech", QStringLiteral("libbrimlow_speechdecoder.so"),
                                                             BRIMLOW_SPEECHDECODER_BUILT);
        if (!m_module)
            qCWarning(lcSpeech, "Speech: the speech decoder module is missing; dictation is unavailable");
        return m_module != nullptr;
    }

    // A decoding error ends the dictation with what was heard so far.
    void fail(quint64 id) {
        // With the id marked as ended, audio and an end request still in the queue do nothing, and
        // no second final report follows.
        m_ended.insert(id);
        m_current = 0;
        m_decoder->end();
        emit update(id, m_lastText, !m_lastText.isEmpty(), true);
    }

    SpeechDecoderModule *m_module = nullptr;  // lives as long as the process
    std::unique_ptr<SpeechDecoder> m_decoder;
    QString m_modelDir;
    quint64 m_current = 0;
    QSet<quint64> m_ended;  // late audio of an ended dictation must not open a new one
    QByteArray m_carry;
    QString m_lastText;
    size_t m_sinceHypothesis = 0;
};

// The process's one decoding thread, made on first use and ended with the application.
class DecoderThread {
public:
    // The mutex guards creation and teardown. The post routine runs while the application object
    // is being destroyed, and its delete waits for the thread with the mutex held, so code on the
    // decoding thread must not call instance().
    static DecoderThread &instance() {
        QMutexLocker lock(&s_mutex);
        if (!s_instance) {
            s_instance = new DecoderThread;
            qAddPostRoutine([] {
                QMutexLocker lock(&s_mutex);
                delete s_instance;
                s_instance = nullptr;
            });
        }
        return *s_instance;
    }

    DecoderWorker *worker() const { return m_worker; }
    quint64 newId() { return ++m_nextId; }

    // Queued even when called from the decoding thread itself, which keeps work in posting order.
    template <typename F>
    void post(F &&f) {
        QMetaObject::invokeMethod(m_worker, std::forward<F>(f), Qt::QueuedConnection);
    }

    // QPromise can only be moved, so a shared pointer holds it for the queued lambda. The future
    // is completed on the decoding thread.
    QFuture<bool> load(const QString &modelDir) {
        auto promise = std::make_shared<QPromise<bool>>();
        QFuture<bool> future = promise->future();
        promise->start();
        post([worker = m_worker, promise, modelDir] {
            promise->addResult(worker->load(modelDir));
            promise->finish();
        });
        return future;
    }

private:
    DecoderThread() {
        m_thread.setObjectName(QStringLiteral("speech decoder"));
        m_worker = new DecoderWorker;
        m_worker->moveToThread(&m_thread);
        // The worker is deleted as its thread finishes. It is created without a parent, because an
        // object with one cannot be moved to another thread.
        QObject::connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
        m_thread.start();
    }
    ~DecoderThread() {
        // Destroying a QThread that is still running aborts the program, so the destructor waits
        // for it to finish.
        m_thread.quit();
        m_thread.wait();
    }

    static inline QMutex s_mutex;
    static inline DecoderThread *s_instance = nullptr;
    QThread m_thread;
    DecoderWorker *m_worker = nullptr;
    std::atomic<quint64> m_nextId{0};
};

class SphinxRequest : public SpeechRequest {
public:
    explicit SphinxRequest(quint64 id) : m_id(id) {}
    quint64 id() const { return m_id; }

    void append(const QByteArray &samples) override {
        // Empty buffers are skipped, so they cannot make the worker start a dictation.
        if (m_ended.load() || samples.isEmpty())
            return;
        // The lambda carries the id and the samples but not the request, which may be gone by the
        // time it runs.
        DecoderThread::instance().post([w = DecoderThread::instance().worker(), id = m_id, samples] {
            w->append(id, samples);
        });
    }
    void endAudio() override {
        // The exchange lets just the first call through, whether it comes from the request or from
        // the task's finish(). The ending queues behind audio already posted, which is therefore
        // decoded first.
        if (m_ended.exchange(true))
            return;
        DecoderThread::instance().post([w = DecoderThread::instance().worker(), id = m_id] { w->end(id); });
    }

private:
    const quint64 m_id;
    std::atomic<bool> m_ended{false};
};

class SphinxTask : public SpeechTask {
public:
    explicit SphinxTask(std::shared_ptr<SphinxRequest> request) : m_request(std::move(request)) {}
    void finish() override { m_request->endAudio(); }

private:
    std::shared_ptr<SphinxRequest> m_request;
};

}  // namespace

PocketSphinxEngine::PocketSphinxEngine(QString modelDir) : m_modelDir(std::move(modelDir)) {}

QString PocketSphinxEngine::defaultModelDir() {
#ifdef BRIMLOW_SPEECH_MODEL_DIR
    return QStringLiteral(BRIMLOW_SPEECH_MODEL_DIR);
#else
    return QStringLiteral("/usr/share/pocketsphinx/model/en-us");
#endif
}

QString PocketSphinxEngine::formatted(const QString &hypothesis) {
    QStringList words = hypothesis.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < words.size(); ++i) {
        QString &w = words[i];
        if (i == 0 || w == QLatin1String("i") || w.startsWith(QLatin1String("i'")))
            w[0] = w[0].toUpper();
    }
    return words.join(QLatin1Char(' '));
}

// Opens the model as well as reporting on it. The coroutine is suspended meanwhile, so the
// caller's thread is not blocked.
QCoro::Task<bool> PocketSphinxEngine::isAvailable() {
    QFuture<bool> loading = DecoderThread::instance().load(m_modelDir);
    const bool available = co_await loading;
    co_return available;
}

// Just reserves a number; the decoder hears of the dictation with its first audio.
std::shared_ptr<SpeechRequest> PocketSphinxEngine::makeRequest() {
    return std::make_shared<SphinxRequest>(DecoderThread::instance().newId());
}

std::shared_ptr<SpeechTask> PocketSphinxEngine::startTask(const std::shared_ptr<SpeechRequest> &request,
                                                          QObject *context, SpeechUpdate onUpdate) {
    // Accepts only requests made by makeRequest(), as the id used below comes from SphinxRequest.
    auto sphinx = std::dynamic_pointer_cast<SphinxRequest>(request);
    Q_ASSERT(sphinx);
    // The connection ends with the task's last report, or with `context`.
    auto connection = std::make_shared<QMetaObject::Connection>();
    auto done = std::make_shared<bool>(false);
    *connection = QObject::connect(
        DecoderThread::instance().worker(), &DecoderWorker::update, context,
        [id = sphinx->id(), onUpdate = std::move(onUpdate), connection, done](quint64 from, const QString &text,
                                                                             bool hasText, bool isDone) {
            // The worker's signal reaches the slot of every connected task, so other ids are
            // filtered out here. The flag stops reports that were already queued when the last one
            // arrived.
            if (from != id || *done)
                return;
            *done = isDone;
            const auto ended = connection;  // the slot may go with the disconnection
            const SpeechUpdate handler = onUpdate;
            if (isDone)
                QObject::disconnect(*ended);
            // No text is passed as nullopt, so the handler can tell "nothing heard" from words.
            handler(hasText ? std::optional<QString>(text) : std::nullopt, isDone);
        },
        Qt::QueuedConnection);
    return std::make_shared<SphinxTask>(std::move(sphinx));
}

}  // namespace platform

#include "PocketSphinxEngine.moc"
