// pocketsphinx behind SpeechDecoderModule, so that PocketSphinxEngine can load it when
// dictation is first used.
#include "platform/speech/speechdecoder/SpeechDecoderModule.h"

#include <QFile>
#include <QObject>
#include <cstdio>
#include <mutex>
#include <string>

#include <pocketsphinx.h>
#include <sphinxbase/err.h>

namespace {

// Owns the configuration and the decoder. m_inUtterance follows the library's state, so process()
// and end() without a successful begin() return false and never reach pocketsphinx.
class SphinxDecoder : public platform::SpeechDecoder {
public:
    SphinxDecoder(cmd_ln_t *config, ps_decoder_t *ps) : m_config(config), m_ps(ps) {}
    ~SphinxDecoder() override {
        if (m_inUtterance)
            ps_end_utt(m_ps);
        ps_free(m_ps);
        cmd_ln_free_r(m_config);
    }

    bool begin() override {
        if (m_inUtterance)
            ps_end_utt(m_ps);
        m_inUtterance = ps_start_utt(m_ps) >= 0;
        return m_inUtterance;
    }
    bool process(const qint16 *samples, std::size_t count) override {
        // The two flags ask for the search to run as samples arrive and say that this block is not
        // the whole utterance.
        return m_inUtterance && ps_process_raw(m_ps, samples, count, FALSE, FALSE) >= 0;
    }
    bool end() override {
        if (!m_inUtterance)
            return false;
        // Cleared before the call, so an utterance whose end fails is not ended a second time by
        // begin() or the destructor.
        m_inUtterance = false;
        return ps_end_utt(m_ps) >= 0;
    }
    QString hypothesis() override {
        int32 score = 0;
        // The returned string belongs to the decoder, so it is copied into a QString at once. The
        // score is not used.
        const char *hyp = ps_get_hyp(m_ps, &score);
        return hyp ? QString::fromUtf8(hyp) : QString();
    }

private:
    cmd_ln_t *m_config;
    ps_decoder_t *m_ps;
    bool m_inUtterance = false;
};

}  // namespace

class SphinxDecoderModule : public QObject, public platform::SpeechDecoderModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "app.brimlow.SpeechDecoderModule/1")
    Q_INTERFACES(platform::SpeechDecoderModule)

public:
    std::unique_ptr<platform::SpeechDecoder> open(const QString &modelDir) override {
        static std::once_flag quiet;
        std::call_once(quiet, [] { err_set_logfp(nullptr); });  // the decoder logs every step
        const std::string dir = QFile::encodeName(modelDir).toStdString();
        const std::string hmm = dir + "/en-us";
        const std::string lm = dir + "/en-us.lm.bin";
        const std::string dict = dir + "/cmudict-en-us.dict";
        // Lets a missing model give null before any loading. For the folder "/m" this tries
        // "/m/en-us.lm.bin", "/m/cmudict-en-us.dict" and "/m/en-us/mdef". Contents are not checked
        // here; a file that does not load makes ps_init() fail below.
        for (const std::string &path : {lm, dict, hmm + "/mdef"}) {
            std::FILE *f = std::fopen(path.c_str(), "rb");
            if (!f)
                return nullptr;
            std::fclose(f);
        }
        // The arguments are name and value pairs closed by the null pointer, and the sample rate
        // has to match the audio given to process().
        cmd_ln_t *config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.c_str(), "-lm", lm.c_str(), "-dict",
                                       dict.c_str(), "-samprate", "16000", "-logfn", "/dev/null", nullptr);
        ps_decoder_t *ps = config ? ps_init(config) : nullptr;
        if (!ps) {
            if (config)
                cmd_ln_free_r(config);
            return nullptr;
        }
        return std::make_unique<SphinxDecoder>(config, ps);
    }
};

#include "SphinxDecoder.moc"
