/*
 * Hands out one shared barcode reader, text recogniser and image classifier, each a thin wrapper
 * that passes requests on to a plugin module. Getting a wrapper loads nothing: the first request
 * that needs the module loads it through a function-local static, which keeps the outcome for the
 * life of the process. A fake takes a wrapper's place in slots guarded by one mutex, while atomic
 * flags record load attempts and whether text can be read.
 */
#include "platform/vision/Vision.h"

#include "platform/settings/Config.h"
#include "platform/vision/Logging.h"

#include "platform/ModuleLoader.h"

#include <QMutex>
#include <QThreadPool>
#include <QtGlobal>
#include <atomic>

// The three implementations live in modules loaded on first use: ZXing, Tesseract with its
// language data and OpenCV together weigh far more than the rest of the app.
namespace platform::vision {
namespace {

std::atomic<bool> g_barcodesLoaded{false}, g_textLoaded{false}, g_classifierLoaded{false};
// Raised by ModuleText::recognize and cleared nowhere here, so one failure holds for the rest of
// the process.
std::atomic<bool> g_textUnusable{false};

// Loads a module once; null, after a warning, when it is missing.
template <class Module>
Module *load(std::atomic<bool> &loaded, const char *fileName, const char *built) {
    // Set before the attempt, so the flag is also raised for a module that turns out to be
    // missing.
    loaded = true;
    Module *m = loadPlugin<Module>("vision", QLatin1String(fileName), built);
    if (!m)
        qCWarning(lcVision, "vision: the module %s is missing; its requests find nothing", fileName);
    return m;
}

BarcodeModule *barcodeModule() {
    // The static is initialised once, and a thread arriving meanwhile waits for it. A null is kept
    // too, so a missing module is warned of once and not looked for again.
    static BarcodeModule *const m = load<BarcodeModule>(g_barcodesLoaded, "libbrimlow_barcodes.so", BRIMLOW_BARCODES_BUILT);
    return m;
}

TextModule *textModule() {
    static TextModule *const m = load<TextModule>(g_textLoaded, "libbrimlow_text.so", BRIMLOW_TEXT_BUILT);
    return m;
}

ClassifierModule *classifierModule() {
    static ClassifierModule *const m =
        load<ClassifierModule>(g_classifierLoaded, "libbrimlow_classifier.so", BRIMLOW_CLASSIFIER_BUILT);
    return m;
}

class ModuleBarcodes : public BarcodeDetector {
public:
    QStringList detect(const QImage &image) override {
        BarcodeModule *m = barcodeModule();
        return m && !image.isNull() ? m->detect(image) : QStringList();
    }
};

class ModuleText : public TextRecognizer {
public:
    std::optional<QList<TextPiece>> recognize(const QImage &image) override {
        TextModule *m = textModule();
        // Tested before the image, so a missing module is noted even when the picture is null.
        if (!m)
            g_textUnusable = true;
        if (!m || image.isNull())
            return std::nullopt;
        // An empty list counts as an answer; only nullopt can raise the flag. A 2 x 40 picture
        // that gives nullopt leaves it as it is, a 3 x 3 one raises it.
        auto pieces = m->recognize(image);
        // The module answers nothing for a picture of at least 3 x 3 only when its engine
        // cannot run.
        if (!pieces && image.width() >= 3 && image.height() >= 3)
            g_textUnusable = true;
        return pieces;
    }
    // Leaves g_textUnusable alone, since nothing here may just mean that there are no more ways to
    // ask.
    std::optional<QList<TextPiece>> recognizeAgain(const QImage &image, int again, const QRectF &band) override {
        TextModule *m = textModule();
        return m && !image.isNull() ? m->recognizeAgain(image, again, band) : std::nullopt;
    }
};

class ModuleClassifier : public ImageClassifier {
public:
    QList<Classification> classify(const QImage &image) override {
        const ClassifierFiles files = classifierFiles();
        if (files.model.isEmpty() || files.labels.isEmpty() || image.isNull())
            return {};  // no model configured: nothing to load
        ClassifierModule *m = classifierModule();
        return m ? m->classify(files.model, files.labels, image) : QList<Classification>();
    }
};

struct Slots {
    QMutex mutex;
    std::shared_ptr<BarcodeDetector> barcodes, barcodesFake;
    std::shared_ptr<TextRecognizer> text, textFake;
    std::shared_ptr<ImageClassifier> classifier, classifierFake;
};

Slots &held() {
    static Slots s;
    return s;
}

template <typename T, typename Real>
std::shared_ptr<T> pick(std::shared_ptr<T> &fake, std::shared_ptr<T> &real) {
    // The callers pass references into held() without the lock, so the slots may be read or filled
    // only from here on. Making a Real under the lock is quick, as the wrappers load their modules
    // later, in a request.
    QMutexLocker lock(&held().mutex);
    if (fake)
        return fake;
    if (!real)
        real = std::make_shared<Real>();
    return real;
}

}  // namespace

std::shared_ptr<BarcodeDetector> barcodes() {
    return pick<BarcodeDetector, ModuleBarcodes>(held().barcodesFake, held().barcodes);
}
std::shared_ptr<TextRecognizer> text() {
    return pick<TextRecognizer, ModuleText>(held().textFake, held().text);
}
std::shared_ptr<ImageClassifier> classifier() {
    return pick<ImageClassifier, ModuleClassifier>(held().classifierFake, held().classifier);
}

// A null empties the slot, and pick falls back to the real wrapper. Callers that already hold the
// old fake keep it alive through their own pointer.
void setBarcodes(std::shared_ptr<BarcodeDetector> fake) {
    QMutexLocker lock(&held().mutex);
    held().barcodesFake = std::move(fake);
}
void setText(std::shared_ptr<TextRecognizer> fake) {
    QMutexLocker lock(&held().mutex);
    held().textFake = std::move(fake);
}
void setClassifier(std::shared_ptr<ImageClassifier> fake) {
    QMutexLocker lock(&held().mutex);
    held().classifierFake = std::move(fake);
}

void prepareText() {
    {
        QMutexLocker lock(&held().mutex);
        if (held().textFake)
            return;  // a test's fake needs nothing loaded
    }
    static std::atomic<bool> started{false};
    // The exchange lets just one of several concurrent callers start the job. It comes after the
    // fake check, so a call made under a fake does not use up that single start.
    if (started.exchange(true))
        return;
    QThreadPool::globalInstance()->start([] {
        if (TextModule *m = textModule())
            m->prepare();
    });
}

bool barcodesLoaded() { return g_barcodesLoaded; }
bool textLoaded() { return g_textLoaded; }
bool classifierLoaded() { return g_classifierLoaded; }
bool textUnusable() { return g_textUnusable; }

ClassifierFiles classifierFiles() {
    const AppConfig &config = Config::get();
    return {config.classifierModel, config.classifierLabels};
}

}  // namespace platform::vision
