#pragma once
// Offline American English recognition with pocketsphinx. The decoder and its model live in
// a module that is loaded, with the model, the first time dictation asks whether recognition
// is available; all decoding runs on one worker thread shared by every engine of the process,
// so the model is loaded once. One dictation is decoded at a time: audio of a newer request
// ends the older one with its final result.
#include "platform/speech/SpeechEngine.h"

namespace platform {

class PocketSphinxEngine : public SpeechEngine {
public:
    // Loads nothing yet. `modelDir` holds "en-us", "en-us.lm.bin" and "cmudict-en-us.dict".
    explicit PocketSphinxEngine(QString modelDir = defaultModelDir());

    QCoro::Task<bool> isAvailable() override;
    std::shared_ptr<SpeechRequest> makeRequest() override;
    std::shared_ptr<SpeechTask> startTask(const std::shared_ptr<SpeechRequest> &request, QObject *context,
                                          SpeechUpdate onUpdate) override;

    static QString defaultModelDir();
    // The decoder's words as a sentence: the first word and the pronoun "I" capitalised.
    static QString formatted(const QString &hypothesis);

private:
    QString m_modelDir;
};

}  // namespace platform
