// Retail barcodes in a photo, in a module loaded on first use.
//
// A blurred or small code can decode to another valid number: the check digit catches one
// wrong digit but not every pair, and a wrong left half of an EAN-13 would look up another
// product. So no single read is trusted. Places that look like a barcode (a patch of strong
// edges that all run one way) are cut out, turned level and enlarged at two scales, and read
// there by two decoders, ZXing and zbar; a code counts once both decoders agree on it, or one
// decoder at two scales when nothing else was read. Whole-picture reads are the fallback for
// codes the finder misses.
#include "platform/vision/BarcodeReads.h"
#include "platform/vision/VisionModules.h"

#include <QImage>
#include <QLoggingCategory>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

Q_LOGGING_CATEGORY(lcBarcodes, "brimlow.vision.barcodes")

namespace barcodes {
namespace {

// The finder works on cells of 4 x 4 pixels of the (at most 2000-pixel) picture and looks at
// 5 x 5 cells at a time: about ten bars of a small code.
constexpr int cellPixels = 4;
constexpr int windowCells = 5;
// A patch is bar-like when its edges run one way (coherence 0 to 1) and are strong (the
// root mean square of the difference across two pixels, in grey levels).
constexpr double minCoherence = 0.7;
constexpr double minEdgeStrength = 30;
// Smaller patches than this are print or noise, not a code (cells).
constexpr double minPatchCells = 40;
// How many places are read, best first.
constexpr int maxCandidates = 4;
// A cut-out reaches this far beyond the bars on either side, for the quiet zone and the
// guard bars the finder may have cut (as a share of the bars' length). ZXing gets a tighter
// one: it refuses a code whose white margin runs into a darker package before the picture's
// edge, where zbar reads it.
constexpr double quietMargin = 0.2;
constexpr double zxingMargin = 0.05;
// The bars' length after enlarging: about 4 and 6 pixels a module for an EAN-13, which both
// decoders read best. A cut-out is at most this tall; more rows add time, not reads.
constexpr double firstLength = 400;
constexpr double secondLength = 620;
constexpr int maxCutHeight = 200;
// zbar reads every row of a cut-out (its bars stand upright, so no column crosses them),
// and every second row and column of the whole picture.
constexpr int cutRowStep = 1;
constexpr int wholeStep = 2;

GreyView view(const cv::Mat &m) {
    return {m.ptr<std::uint8_t>(), m.cols, m.rows, int(m.step)};
}

struct Candidate {
    cv::Point2f centre;  // in pixels of the picture
    float angle = 0;     // radians: the direction across the bars
    float length = 0;    // across the bars, in pixels
    float height = 0;    // along the bars
    double score = 0;
};

// Places where edges are strong and all run one way, from the structure tensor of the
// gradient, averaged over a few bars.
std::vector<Candidate> findCandidates(const cv::Mat &grey) {
    // The tensor's sums per cell in one pass over the picture, from central differences: this
    // is most of the finder's time, and float images of the whole picture cost several times
    // as long.
    const cv::Size cells(std::max(1, (grey.cols - 2) / cellPixels), std::max(1, (grey.rows - 2) / cellPixels));
    cv::Mat xx(cells, CV_32F), yy(cells, CV_32F), xy(cells, CV_32F);
    std::vector<std::int32_t> sxx(size_t(cells.width)), syy(size_t(cells.width)), sxy(size_t(cells.width));
    constexpr float perPixel = 1.0f / (cellPixels * cellPixels);
    for (int cy = 0; cy < cells.height; ++cy) {
        std::fill(sxx.begin(), sxx.end(), 0);
        std::fill(syy.begin(), syy.end(), 0);
        std::fill(sxy.begin(), sxy.end(), 0);
        for (int y = cy * cellPixels + 1; y < (cy + 1) * cellPixels + 1; ++y) {
            const std::uint8_t *up = grey.ptr<std::uint8_t>(y - 1), *row = grey.ptr<std::uint8_t>(y),
                               *down = grey.ptr<std::uint8_t>(y + 1);
            for (int cx = 0; cx < cells.width; ++cx) {
                std::int32_t a = 0, b = 0, c = 0;
                for (int x = cx * cellPixels + 1; x < (cx + 1) * cellPixels + 1; ++x) {
                    const std::int32_t dx = row[x + 1] - row[x - 1], dy = down[x] - up[x];
                    a += dx * dx, b += dy * dy, c += dx * dy;
                }
                sxx[size_t(cx)] += a, syy[size_t(cx)] += b, sxy[size_t(cx)] += c;
            }
        }
        float *a = xx.ptr<float>(cy), *b = yy.ptr<float>(cy), *c = xy.ptr<float>(cy);
        for (int cx = 0; cx < cells.width; ++cx) {
            a[cx] = float(sxx[size_t(cx)]) * perPixel;
            b[cx] = float(syy[size_t(cx)]) * perPixel;
            c[cx] = float(sxy[size_t(cx)]) * perPixel;
        }
    }
    const cv::Size window(windowCells, windowCells);
    cv::blur(xx, xx, window);
    cv::blur(yy, yy, window);
    cv::blur(xy, xy, window);

    cv::Mat mask(cells, CV_8U, cv::Scalar(0));
    for (int y = 0; y < cells.height; ++y) {
        const float *a = xx.ptr<float>(y), *b = yy.ptr<float>(y), *c = xy.ptr<float>(y);
        std::uint8_t *m = mask.ptr<std::uint8_t>(y);
        for (int x = 0; x < cells.width; ++x) {
            const double sum = double(a[x]) + b[x];
            if (sum < minEdgeStrength * minEdgeStrength)
                continue;
            const double diff = double(a[x]) - b[x];
            if (std::sqrt(diff * diff + 4.0 * c[x] * c[x]) >= minCoherence * sum)
                m[x] = 255;
        }
    }
    // Join the bars of one code, drop thin lines such as a package's edge.
    const cv::Mat kernel = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(3, 3));
    cv::morphologyEx(mask, mask, cv::MORPH_CLOSE, kernel);
    cv::morphologyEx(mask, mask, cv::MORPH_OPEN, kernel);

    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(mask, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
    std::vector<Candidate> found;
    for (const auto &contour : contours) {
        const double area = cv::contourArea(contour);
        if (area < minPatchCells)
            continue;
        // The direction across the bars: that of the mean tensor over the patch.
        const cv::Rect r = cv::boundingRect(contour);
        cv::Mat inside(r.size(), CV_8U, cv::Scalar(0));
        cv::drawContours(inside, std::vector<std::vector<cv::Point>>{contour}, 0, cv::Scalar(255), cv::FILLED,
                         cv::LINE_8, cv::noArray(), 0, -r.tl());
        const double sxxMean = cv::mean(xx(r), inside)[0], syyMean = cv::mean(yy(r), inside)[0],
                     sxyMean = cv::mean(xy(r), inside)[0];
        const double angle = 0.5 * std::atan2(2 * sxyMean, sxxMean - syyMean);
        const cv::Point2f across(float(std::cos(angle)), float(std::sin(angle)));
        const cv::Point2f along(-across.y, across.x);
        float minA = 1e9f, maxA = -1e9f, minB = 1e9f, maxB = -1e9f;
        for (const cv::Point &p : contour) {
            // A cell's centre in pixels (the cells start one pixel in).
            const cv::Point2f q((p.x + 0.5f) * cellPixels + 1, (p.y + 0.5f) * cellPixels + 1);
            const float a = q.dot(across), b = q.dot(along);
            minA = std::min(minA, a), maxA = std::max(maxA, a);
            minB = std::min(minB, b), maxB = std::max(maxB, b);
        }
        Candidate c;
        c.angle = float(angle);
        c.length = maxA - minA + cellPixels;
        c.height = maxB - minB + cellPixels;
        c.centre = across * ((minA + maxA) / 2) + along * ((minB + maxB) / 2);
        const double coherence = std::sqrt((sxxMean - syyMean) * (sxxMean - syyMean) + 4 * sxyMean * sxyMean) /
                                 std::max(sxxMean + syyMean, 1e-6);
        c.score = area * coherence;
        found.push_back(c);
    }
    std::sort(found.begin(), found.end(), [](const Candidate &a, const Candidate &b) { return a.score > b.score; });
    if (found.size() > size_t(maxCandidates))
        found.resize(maxCandidates);
    return found;
}

// The place cut out and turned so that the bars stand upright, its bars `length` pixels long.
cv::Mat cutOut(const cv::Mat &grey, const Candidate &c, double length) {
    const double scale = length / c.length;
    const int width = int(std::lround(length * (1 + 2 * quietMargin)));
    const int height = std::clamp(int(std::lround(c.height * scale)), 1, maxCutHeight);
    const double cs = std::cos(c.angle) / scale, sn = std::sin(c.angle) / scale;
    // From a pixel of the cut-out to the picture: across the bars along x, along them along y.
    const cv::Matx23d toPicture(cs, -sn, c.centre.x - cs * width / 2.0 + sn * height / 2.0,
                                sn, cs, c.centre.y - sn * width / 2.0 - cs * height / 2.0);
    cv::Mat cut;
    cv::warpAffine(grey, cut, cv::Mat(toPicture), cv::Size(width, height), cv::INTER_CUBIC | cv::WARP_INVERSE_MAP,
                   cv::BORDER_REPLICATE);
    return cut;
}

// The middle of a cut-out, with ZXing's margin.
cv::Mat tight(const cv::Mat &cut, double length) {
    const int inner = std::clamp(int(std::lround(length * (quietMargin - zxingMargin))), 0, cut.cols / 2 - 1);
    return cut.colRange(inner, cut.cols - inner);
}

enum Decoder { ZXing, Zbar };

struct Votes {
    struct Code {
        QString text;
        int decoders = 0;  // a bit per decoder
        int passes = 0;
    };
    std::vector<Code> codes;  // in the order first read

    void add(Decoder decoder, const QStringList &read) {
        for (const QString &text : read) {
            auto it = std::find_if(codes.begin(), codes.end(), [&](const Code &c) { return c.text == text; });
            if (it == codes.end())
                it = codes.insert(codes.end(), Code{text, 0, 0});
            it->decoders |= 1 << decoder;
            ++it->passes;
        }
    }
    static bool bothDecoders(const Code &c) { return c.decoders == ((1 << ZXing) | (1 << Zbar)); }
    bool anyConfirmed() const { return std::any_of(codes.begin(), codes.end(), bothDecoders); }

    // Both decoders agreeing confirm a code; one decoder at two scales only when no other
    // code was read anywhere.
    QStringList confirmed() const {
        QStringList out;
        for (const Code &c : codes) {
            if (bothDecoders(c) || (c.passes >= 2 && codes.size() == 1))
                out << c.text;
        }
        return out;
    }
};

QStringList detect(const QImage &image) {
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    if (grey.width() < cellPixels + 2 || grey.height() < cellPixels + 2)
        return {};
    const cv::Mat picture(grey.height(), grey.width(), CV_8U, const_cast<uchar *>(grey.constBits()),
                          size_t(grey.bytesPerLine()));
    Votes votes;
    for (const Candidate &c : findCandidates(picture)) {
        for (const double length : {firstLength, secondLength}) {
            const cv::Mat cut = cutOut(picture, c, length);
            votes.add(Zbar, zbarRead(view(cut), cutRowStep, 0));
            votes.add(ZXing, zxingRead(view(tight(cut, length)), false));
            if (votes.anyConfirmed())
                return votes.confirmed();
        }
    }
    votes.add(Zbar, zbarRead(view(picture), wholeStep, wholeStep));
    votes.add(ZXing, zxingRead(view(picture), true));
    return votes.confirmed();
}

}  // namespace
}  // namespace barcodes

class RetailBarcodes : public QObject, public platform::vision::BarcodeModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "app.brimlow.BarcodeModule/1")
    Q_INTERFACES(platform::vision::BarcodeModule)

public:
    QStringList detect(const QImage &image) override {
        try {
            return barcodes::detect(image);
        } catch (const std::exception &e) {
            // A failure to perform finds nothing, as the phone's request does.
            qCWarning(lcBarcodes, "barcode detection failed, nothing found: %s", e.what());
        } catch (...) {
            qCWarning(lcBarcodes, "barcode detection failed with an unknown exception, nothing found");
        }
        return {};
    }
};

#include "RetailBarcodes.moc"
