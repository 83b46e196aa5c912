#pragma once
// Stand-ins for the vision requests that answer through a function; install them with
// platform::vision::setBarcodes, setText or setClassifier.
#include "platform/vision/Vision.h"

#include <functional>

namespace platform::vision {

// Fakes that answer through a function.
class FakeBarcodes : public BarcodeDetector {
public:
    explicit FakeBarcodes(std::function<QStringList(const QImage &)> f) : m_f(std::move(f)) {}
    QStringList detect(const QImage &image) override { return m_f(image); }
private:
    std::function<QStringList(const QImage &)> m_f;
};

class FakeText : public TextRecognizer {
public:
    explicit FakeText(std::function<std::optional<QList<TextPiece>>(const QImage &)> f) : m_f(std::move(f)) {}
    std::optional<QList<TextPiece>> recognize(const QImage &image) override { return m_f(image); }
private:
    std::function<std::optional<QList<TextPiece>>(const QImage &)> m_f;
};

class FakeClassifier : public ImageClassifier {
public:
    explicit FakeClassifier(std::function<QList<Classification>(const QImage &)> f) : m_f(std::move(f)) {}
    QList<Classification> classify(const QImage &image) override { return m_f(image); }
private:
    std::function<QList<Classification>(const QImage &)> m_f;
};

}  // namespace platform::vision
