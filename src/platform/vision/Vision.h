#pragma once
// Our stand-in for the phone's on-device vision requests: barcodes, text recognition and
// image classification. Each is an interface with a real implementation in a module of its
// own (ZXing, Tesseract, OpenCV's DNN) that is loaded the first time it is asked for, so
// start-up never pays for those libraries; tests may install a fake instead.
//
// The calls are synchronous and may take seconds; callers run them off the GUI thread
// (see `run` below). Implementations are safe to call from several threads at once.
#include "platform/vision/VisionModules.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include <QCoroFuture>
#include <QCoroTask>
#include <QtConcurrent/QtConcurrentRun>

namespace platform::vision {

// Retail barcodes only: EAN-13, EAN-8 and UPC-E, in that order of preference.
class BarcodeDetector {
public:
    virtual ~BarcodeDetector() = default;
    // The payload texts of the codes found, in the detector's order; empty when none.
    virtual QStringList detect(const QImage &image) = 0;
};

class TextRecognizer {
public:
    virtual ~TextRecognizer() = default;
    // Nothing when recognition could not run at all.
    virtual std::optional<QList<TextPiece>> recognize(const QImage &image) = 0;
    // The same picture read again with the engine asked another way, the `again`th (1, 2, ...):
    // its misreadings (a point or a unit dropped, a glyph taken for another) change with the
    // way it is asked, so another reading often holds what the first left out. With a `band`
    // (in the pieces' coordinates; empty: all of it) only the rows about it are read, and only
    // the pieces whose centre lies in it come back, in the whole picture's coordinates. Nothing
    // when there are no more ways.
    virtual std::optional<QList<TextPiece>> recognizeAgain(const QImage &, int /*again*/, const QRectF & /*band*/) {
        return std::nullopt;
    }
};

class ImageClassifier {
public:
    virtual ~ImageClassifier() = default;
    // Every label with its confidence, in the model's label order; empty when there is no
    // model or it could not run.
    virtual QList<Classification> classify(const QImage &image) = 0;
};

// The shared implementations. The first call loads the module; a missing module gives an
// implementation that finds nothing.
std::shared_ptr<BarcodeDetector> barcodes();
std::shared_ptr<TextRecognizer> text();
std::shared_ptr<ImageClassifier> classifier();

// Tests: replace an implementation (nullptr restores the real one; fakes that answer
// through a function are in tests/support/VisionFakes.h).
void setBarcodes(std::shared_ptr<BarcodeDetector> fake);
void setText(std::shared_ptr<TextRecognizer> fake);
void setClassifier(std::shared_ptr<ImageClassifier> fake);

// Starts loading the text recogniser and its language data on the shared thread pool, so
// the first label read does not wait for them; returns at once. Reads wait for a load in
// progress rather than starting another.
void prepareText();

// Whether a module has been loaded in this process (start-up tests check that none is).
bool barcodesLoaded();
bool textLoaded();
bool classifierLoaded();

// Whether a text request found no usable recogniser: no text module, one of another build, or
// an engine that could not start (its language data missing). Labels cannot be read here then,
// whatever the photo.
bool textUnusable();

// The classifier model: an ImageNet-style ONNX file and its label list (one label per line,
// in the model's output order), from the configuration ("classifierModel" and
// "classifierLabels", or BRIMLOW_CLASSIFIER_MODEL and BRIMLOW_CLASSIFIER_LABELS); empty
// when none is configured.
struct ClassifierFiles {
    QString model;
    QString labels;
};
ClassifierFiles classifierFiles();

// Starts `work` on the shared thread pool; `co_await` the future (held in a local first) to
// resume once with its result.
template <typename F>
auto run(F work) {
    return QtConcurrent::run(std::move(work));
}

}  // namespace platform::vision
