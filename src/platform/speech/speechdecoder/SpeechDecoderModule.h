#pragma once
// The interface of the speech decoder module (SphinxDecoder.cpp), which PocketSphinxEngine
// loads when dictation is first used.
#include <QString>
#include <QtGlobal>
#include <QtPlugin>
#include <cstddef>
#include <memory>

namespace platform {

// One decoder, used by one thread at a time. Going, it ends the utterance under way.
class SpeechDecoder {
public:
    virtual ~SpeechDecoder() = default;
    // Starts an utterance (ending one under way); false when it cannot.
    virtual bool begin() = 0;
    // 16 kHz mono samples of the current utterance; false on failure or with none begun.
    virtual bool process(const qint16 *samples, std::size_t count) = 0;
    // Ends the current utterance; false on failure or with none begun.
    virtual bool end() = 0;
    // The best hypothesis so far, in lower case words; empty when there is none.
    virtual QString hypothesis() = 0;
};

class SpeechDecoderModule {
public:
    virtual ~SpeechDecoderModule() = default;
    // The model folder holds "en-us" (the acoustic model), "en-us.lm.bin" and
    // "cmudict-en-us.dict". Null when the model is missing or does not load.
    virtual std::unique_ptr<SpeechDecoder> open(const QString &modelDir) = 0;
};

}  // namespace platform

Q_DECLARE_INTERFACE(platform::SpeechDecoderModule, "app.brimlow.SpeechDecoderModule/1")
