#pragma once
// The interfaces of the vision modules, loaded by Vision.cpp on first use: barcodes
// (RetailBarcodes.cpp), text (TesseractText.cpp) and the classifier (OpenCvClassifier.cpp).
// The meaning of each call is that of the request in Vision.h.
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QtPlugin>
#include <optional>

namespace platform::vision {

// One glyph of a piece as the recogniser read it.
struct TextGlyph {
    QString text;
    // How sure the recogniser is of it (0-100), and the likeliest other reading with its own
    // confidence (empty and 0 when it offers none).
    float confidence = 100;
    QString runnerUp;
    float runnerUpConfidence = 0;
    // Why its reading may be wrong (flags): the recogniser is unsure which glyph it is, or its
    // box and the ink around it tell of a glyph missed, read twice or run together with it, or
    // of a point or comma lost right after it (the glyph itself is there: "4,4" read "44").
    enum Doubt : unsigned { Sure = 0, WhichGlyph = 1, HowMany = 2, SeparatorAfter = 4 };
    unsigned doubt = Sure;
};

// One recognised piece of text. The box is normalised to 0..1 with the origin at the
// bottom-left corner, so a larger y is higher on the picture.
struct TextPiece {
    QString text;
    QRectF box;
    // Its glyphs in order, their texts making up `text`; empty when the recogniser does not
    // tell them apart.
    QList<TextGlyph> glyphs;
};

struct Classification {
    QString identifier;
    double confidence = 0;
};

class BarcodeModule {
public:
    virtual ~BarcodeModule() = default;
    virtual QStringList detect(const QImage &image) = 0;
};

class TextModule {
public:
    virtual ~TextModule() = default;
    // Loads the engine and its language data, so the first picture does not wait for them.
    virtual void prepare() = 0;
    virtual std::optional<QList<TextPiece>> recognize(const QImage &image) = 0;
    // The picture read again, the engine asked another way (TextRecognizer::recognizeAgain).
    virtual std::optional<QList<TextPiece>> recognizeAgain(const QImage &image, int again, const QRectF &band) = 0;
};

class ClassifierModule {
public:
    virtual ~ClassifierModule() = default;
    // With the model (ONNX) and its labels, one a line; the network is read once per model.
    virtual QList<Classification> classify(const QString &modelPath, const QString &labelsPath,
                                           const QImage &image) = 0;
};

}  // namespace platform::vision

Q_DECLARE_INTERFACE(platform::vision::BarcodeModule, "app.brimlow.BarcodeModule/1")
Q_DECLARE_INTERFACE(platform::vision::TextModule, "app.brimlow.TextModule/4")
Q_DECLARE_INTERFACE(platform::vision::ClassifierModule, "app.brimlow.ClassifierModule/1")
