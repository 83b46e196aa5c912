#include "platform/vision/Vision.h"

#include "platform/Config.h"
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

using DetectFn = void (*)(const QImage &, QStringList &);
using RecognizeFn = bool (*)(const QImage &, QStringList &, QList<QRectF> &);
using PrepareFn = void (*)();
using ClassifyFn = bool (*)(const QString &, const QString &, const QImage &, QStringList &, QList<double> &);

QFunctionPointer resolve(const char *fileName, const char *built, const char *symbol) {
    const QList<QFunctionPointer> f = loadModule("vision", QLatin1String(fileName), built, {symbol});
    if (f.isEmpty()) {
        qCWarning(lcVision, "vision: the module %s is missing; its requests find nothing", fileName);
        return nullptr;
    }
    return f[0];
}

#ifndef BRIMLOW_BARCODES_BUILT
#define BRIMLOW_BARCODES_BUILT ""
#endif
#ifndef BRIMLOW_TEXT_BUILT
#define BRIMLOW_TEXT_BUILT ""
#endif
#ifndef BRIMLOW_CLASSIFIER_BUILT
#define BRIMLOW_CLASSIFIER_BUILT ""
#endif

std::atomic<bool> g_barcodesLoaded{false}, g_textLoaded{false}, g_classifierLoaded{false};

class ModuleBarcodes : public BarcodeDetector {
public:
    QStringList detect(const QImage &image) override {
        static const auto fn = [] {
            g_barcodesLoaded = true;
            return reinterpret_cast<DetectFn>(
                resolve("libbrimlow_barcodes.so", BRIMLOW_BARCODES_BUILT, "brimlow_barcodes_detect"));
        }();
        QStringList out;
        if (fn && !image.isNull())
            fn(image, out);
        return out;
    }
};

struct TextModule {
    RecognizeFn recognize = nullptr;
    PrepareFn prepare = nullptr;
};

const TextModule &textModule() {
    static const TextModule m = [] {
        g_textLoaded = true;
        const QList<QFunctionPointer> f = loadModule("vision", QStringLiteral("libbrimlow_text.so"), BRIMLOW_TEXT_BUILT,
                                                     {"brimlow_text_recognize", "brimlow_text_prepare"});
        if (f.size() != 2) {
            qCWarning(lcVision, "vision: the module libbrimlow_text.so is missing; its requests find nothing");
            return TextModule{};
        }
        return TextModule{reinterpret_cast<RecognizeFn>(f[0]), reinterpret_cast<PrepareFn>(f[1])};
    }();
    return m;
}

class ModuleText : public TextRecognizer {
public:
    std::optional<QList<TextPiece>> recognize(const QImage &image) override {
        const auto fn = textModule().recognize;
        if (!fn || image.isNull())
            return std::nullopt;
        QStringList texts;
        QList<QRectF> boxes;
        if (!fn(image, texts, boxes) || texts.size() != boxes.size())
            return std::nullopt;
        QList<TextPiece> pieces;
        for (qsizetype i = 0; i < texts.size(); ++i)
            pieces.append({texts[i], boxes[i]});
        return pieces;
    }
};

class ModuleClassifier : public ImageClassifier {
public:
    QList<Classification> classify(const QImage &image) override {
        const ClassifierFiles files = classifierFiles();
        if (files.model.isEmpty() || files.labels.isEmpty() || image.isNull())
            return {};  // no model configured: nothing to load
        static const auto fn = [] {
            g_classifierLoaded = true;
            return reinterpret_cast<ClassifyFn>(
                resolve("libbrimlow_classifier.so", BRIMLOW_CLASSIFIER_BUILT, "brimlow_classifier_classify"));
        }();
        QStringList ids;
        QList<double> confidences;
        if (!fn || !fn(files.model, files.labels, image, ids, confidences) || ids.size() != confidences.size())
            return {};
        QList<Classification> out;
        for (qsizetype i = 0; i < ids.size(); ++i)
            out.append({ids[i], confidences[i]});
        return out;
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
    if (started.exchange(true))
        return;
    QThreadPool::globalInstance()->start([] {
        if (const auto fn = textModule().prepare)
            fn();
    });
}

bool barcodesLoaded() { return g_barcodesLoaded; }
bool textLoaded() { return g_textLoaded; }
bool classifierLoaded() { return g_classifierLoaded; }

ClassifierFiles classifierFiles() {
    const AppConfig &config = Config::get();
    return {config.classifierModel, config.classifierLabels};
}

}  // namespace platform::vision
