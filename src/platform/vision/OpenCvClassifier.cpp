// Image classification with OpenCV's DNN module on an ImageNet-style ONNX classifier, in a
// module loaded on first use. The network is read once per model file and kept.
#include "platform/vision/VisionModules.h"

#include <QFile>
#include <QImage>
#include <QList>
#include <QLoggingCategory>
#include <QStringList>

#include <cmath>
#include <map>
#include <mutex>
#include <string>

#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>
#include <opencv2/imgproc.hpp>

namespace {

// This module is loaded without the vision library, so its log lines have a category of
// their own below "brimlow.vision".
Q_LOGGING_CATEGORY(lcClassifier, "brimlow.vision.classifier")

struct Model {
    cv::dnn::Net net;
    QStringList labels;
    bool ok = false;
};

std::mutex g_mutex;  // the network is not safe to run from two threads at once

Model &model(const QString &modelPath, const QString &labelsPath) {
    static std::map<std::string, Model> models;
    const std::string key = (modelPath + QChar(0) + labelsPath).toStdString();
    auto found = models.find(key);
    if (found != models.end())
        return found->second;
    Model &m = models[key];
    QFile labels(labelsPath);
    if (!labels.open(QIODevice::ReadOnly) || labels.size() > 16 * 1024 * 1024) {
        qCWarning(lcClassifier, "vision: cannot read the classifier labels %s", qPrintable(labelsPath));
        return m;
    }
    for (const QByteArray &line : labels.readAll().split('\n')) {
        const QString label = QString::fromUtf8(line).trimmed();
        m.labels.append(label);
    }
    while (!m.labels.isEmpty() && m.labels.last().isEmpty())
        m.labels.removeLast();
    try {
        m.net = cv::dnn::readNetFromONNX(modelPath.toStdString());
        m.ok = !m.net.empty() && !m.labels.isEmpty();
    } catch (const cv::Exception &) {
        m.ok = false;
    }
    if (!m.ok)
        qCWarning(lcClassifier, "vision: cannot read the classifier model %s", qPrintable(modelPath));
    return m;
}

// ImageNet pre-processing: shorter side to 256, centre crop of 224, RGB scaled to 0..1 and
// normalised with the ImageNet mean and deviation, as one NCHW blob.
cv::Mat blobOf(const QImage &image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    cv::Mat view(rgb.height(), rgb.width(), CV_8UC3, const_cast<uchar *>(rgb.constBits()), size_t(rgb.bytesPerLine()));
    const double k = 256.0 / std::min(rgb.width(), rgb.height());
    cv::Mat resized;
    cv::resize(view, resized,
               cv::Size(std::max(224, int(std::lround(rgb.width() * k))), std::max(224, int(std::lround(rgb.height() * k)))),
               0, 0, cv::INTER_AREA);
    const cv::Rect crop((resized.cols - 224) / 2, (resized.rows - 224) / 2, 224, 224);
    cv::Mat f;
    resized(crop).convertTo(f, CV_32FC3, 1.0 / 255.0);
    f = (f - cv::Scalar(0.485, 0.456, 0.406)) / cv::Scalar(0.229, 0.224, 0.225);
    return cv::dnn::blobFromImage(f);
}

}  // namespace

class OpenCvClassifier : public QObject, public platform::vision::ClassifierModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "app.brimlow.ClassifierModule/1")
    Q_INTERFACES(platform::vision::ClassifierModule)

public:
    QList<platform::vision::Classification> classify(const QString &modelPath, const QString &labelsPath,
                                                     const QImage &image) override {
        if (image.isNull())
            return {};
        std::lock_guard lock(g_mutex);
        Model &m = model(modelPath, labelsPath);
        if (!m.ok)
            return {};
        try {
            m.net.setInput(blobOf(image));
            cv::Mat out = m.net.forward().reshape(1, 1);
            out.convertTo(out, CV_64F);
            const int n = std::min<int>(out.cols, int(m.labels.size()));
            if (n <= 0)
                return {};
            // Scores that are not already probabilities go through a softmax.
            double sum = 0, low = 0, high = 0;
            cv::minMaxLoc(out.colRange(0, n), &low, &high);
            for (int i = 0; i < n; ++i)
                sum += out.at<double>(0, i);
            const bool probabilities = low >= 0 && high <= 1 && std::fabs(sum - 1) < 1e-3;
            std::vector<double> p(static_cast<size_t>(n));
            if (probabilities) {
                for (int i = 0; i < n; ++i)
                    p[size_t(i)] = out.at<double>(0, i);
            } else {
                double total = 0;
                for (int i = 0; i < n; ++i)
                    total += p[size_t(i)] = std::exp(out.at<double>(0, i) - high);
                for (double &v : p)
                    v /= total;
            }
            QList<platform::vision::Classification> found;
            for (int i = 0; i < n; ++i) {
                if (std::isfinite(p[size_t(i)]))
                    found.append({m.labels[i], p[size_t(i)]});
            }
            return found;
        } catch (const cv::Exception &) {
            return {};
        }
    }
};

#include "OpenCvClassifier.moc"
