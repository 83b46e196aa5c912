// pocketsphinx behind a few C functions, so that PocketSphinxEngine can load it when dictation
// is first used. A decoder is used by one thread at a time.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

#include <pocketsphinx.h>
#include <sphinxbase/err.h>

#define BRIMLOW_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct Decoder {
    cmd_ln_t *config = nullptr;
    ps_decoder_t *ps = nullptr;
    bool inUtterance = false;
};

}  // namespace

// The model folder holds "en-us" (the acoustic model), "en-us.lm.bin" and "cmudict-en-us.dict".
// Null when the model is missing or does not load.
BRIMLOW_EXPORT void *brimlow_speech_open(const char *modelDir) {
    static std::once_flag quiet;
    std::call_once(quiet, [] { err_set_logfp(nullptr); });  // the decoder logs every step
    const std::string dir = modelDir ? modelDir : "";
    const std::string hmm = dir + "/en-us";
    const std::string lm = dir + "/en-us.lm.bin";
    const std::string dict = dir + "/cmudict-en-us.dict";
    for (const std::string &path : {lm, dict, hmm + "/mdef"}) {
        if (std::FILE *f = std::fopen(path.c_str(), "rb"))
            std::fclose(f);
        else
            return nullptr;
    }
    auto *d = new Decoder;
    d->config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.c_str(), "-lm", lm.c_str(), "-dict",
                            dict.c_str(), "-samprate", "16000", "-logfn", "/dev/null", nullptr);
    if (d->config)
        d->ps = ps_init(d->config);
    if (!d->ps) {
        if (d->config)
            cmd_ln_free_r(d->config);
        delete d;
        return nullptr;
    }
    return d;
}

BRIMLOW_EXPORT void brimlow_speech_close(void *handle) {
    auto *d = static_cast<Decoder *>(handle);
    if (!d)
        return;
    if (d->inUtterance)
        ps_end_utt(d->ps);
    ps_free(d->ps);
    cmd_ln_free_r(d->config);
    delete d;
}

BRIMLOW_EXPORT int brimlow_speech_begin(void *handle) {
    auto *d = static_cast<Decoder *>(handle);
    if (d->inUtterance)
        ps_end_utt(d->ps);
    d->inUtterance = ps_start_utt(d->ps) >= 0;
    return d->inUtterance ? 0 : -1;
}

// 16 kHz mono samples. Negative on failure.
BRIMLOW_EXPORT int brimlow_speech_process(void *handle, const int16_t *samples, size_t count) {
    auto *d = static_cast<Decoder *>(handle);
    if (!d->inUtterance)
        return -1;
    return ps_process_raw(d->ps, samples, count, FALSE, FALSE) < 0 ? -1 : 0;
}

BRIMLOW_EXPORT int brimlow_speech_end(void *handle) {
    auto *d = static_cast<Decoder *>(handle);
    if (!d->inUtterance)
        return -1;
    d->inUtterance = false;
    return ps_end_utt(d->ps) < 0 ? -1 : 0;
}

// The best hypothesis so far, in lower case words; empty when there is none. Valid until the
// next call on this decoder.
BRIMLOW_EXPORT const char *brimlow_speech_hypothesis(void *handle) {
    auto *d = static_cast<Decoder *>(handle);
    int32 score = 0;
    const char *hyp = ps_get_hyp(d->ps, &score);
    return hyp ? hyp : "";
}
