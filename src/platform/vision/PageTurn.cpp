#include "platform/vision/PageTurn.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <leptonica/allheaders.h>
#include <opencv2/imgproc.hpp>
#include <tesseract/baseapi.h>

namespace platform::vision::page {
namespace {

// The polarity is measured on a copy this many pixels on its longer side, against the mean of
// a square this many of them across (a letter or two of a table that fills a fair part of it:
// a narrower square keeps the edges of large dark or light areas from weighing much).
constexpr double kPolaritySide = 1000;
constexpr int kPolarityWindow = 15;
// The lean (-1 .. 1) above which the print is light: dark print measured -0.25 to -0.95 on
// every set, light print on dark or coloured grounds +0.3 to +0.9.
constexpr double kLightLean = 0.05;

// Marks of at least this share of the median size count in the line direction vote, neighbours
// nearer than this many median sizes; the lines run down where more than twice as many
// letters have their neighbour above or below as beside them, and at least this many do.
constexpr double kVoteMinSize = 0.5;
constexpr double kVoteReach = 3;
constexpr int kVoteMinMarks = 20;

// Leptonica's up-down confidence at or above which the text is taken as upright without
// reading it: turned pages measured 2.5 or below (one soft photo 5.9), upright ones -4.5 to +12.
// At or below kLeansTurned it leans so far towards upside down that the turned band need read
// only kLeanTurnMargin better than the upright one (a monospaced face, upside down, read 62
// against 48): turned pages measured down to -12, upright ones never below -4.5.
constexpr float kSureUpright = 4;
constexpr float kLeansTurned = -5;
// The band read: this many letters high (about four rows of a table). Read upright with at
// least kReadsUpright mean confidence (0-100), the page is upright: upright bands read 66-90,
// upside-down ones 29-44. Otherwise it is read turned too, which must beat the upright reading
// by kTurnMargin to turn the page. A narrow band of two rows is read first, a quarter of the
// work, and where it reads upright with kSmallReadsUpright the page is taken as upright.
constexpr double kBandLetters = 12;
constexpr int kBandMaxWidth = 2400;
constexpr int kReadsUpright = 65;
constexpr int kTurnMargin = 15;
constexpr int kLeanTurnMargin = 5;
constexpr double kSmallBandLetters = 6;
constexpr int kSmallBandMaxWidth = 1200;
constexpr int kSmallReadsUpright = 75;

PIX *binary(const cv::Mat &grey, double reduce) {
    cv::Mat small;
    if (reduce < 1)
        cv::resize(grey, small, cv::Size(), reduce, reduce, cv::INTER_AREA);
    else
        small = grey;
    PIX *pix = pixCreate(small.cols, small.rows, 1);
    if (!pix)
        return nullptr;
    l_uint32 *data = pixGetData(pix);
    const l_int32 wpl = pixGetWpl(pix);
    for (int y = 0; y < small.rows; ++y) {
        const uchar *in = small.ptr<uchar>(y);
        l_uint32 *line = data + y * wpl;
        for (int x = 0; x < small.cols; ++x)
            if (in[x] < 128)
                SET_DATA_BIT(line, x);
    }
    return pix;
}

int meanConfidence(const cv::Mat &band, tesseract::TessBaseAPI *reader) {
    reader->SetImage(band.data, band.cols, band.rows, 1, int(band.step));
    reader->SetSourceResolution(300);
    const int confidence = reader->Recognize(nullptr) == 0 ? reader->MeanTextConf() : 0;
    reader->Clear();
    return confidence;
}

}  // namespace

bool lightPrint(const cv::Mat &grey) {
    if (grey.empty())
        return false;
    const double k = std::min(1.0, kPolaritySide / std::max(grey.cols, grey.rows));
    cv::Mat small;
    cv::resize(grey, small, cv::Size(), k, k, cv::INTER_AREA);
    cv::Mat f, mean;
    small.convertTo(f, CV_32F);
    cv::blur(f, mean, cv::Size(kPolarityWindow, kPolarityWindow));
    const cv::Mat d = f - mean;
    double lean = 0, size = 0;
    for (int y = 0; y < d.rows; ++y) {
        const float *row = d.ptr<float>(y);
        for (int x = 0; x < d.cols; ++x) {
            const double v = row[x], v3 = v * v * v;
            lean += v3;
            size += std::fabs(v3);
        }
    }
    return size > 0 && lean / size > kLightLean;
}

bool linesRunDown(const std::vector<cv::Rect> &marks) {
    if (marks.size() < size_t(kVoteMinMarks))
        return false;
    std::vector<int> sizes;
    for (const cv::Rect &m : marks)
        sizes.push_back(std::max(m.width, m.height));
    std::nth_element(sizes.begin(), sizes.begin() + long(sizes.size() / 2), sizes.end());
    const double median = sizes[sizes.size() / 2];
    std::vector<cv::Point2d> centres;
    for (const cv::Rect &m : marks)
        if (std::max(m.width, m.height) >= kVoteMinSize * median)
            centres.emplace_back(m.x + m.width / 2.0, m.y + m.height / 2.0);
    // Sorted across, so each mark's search stops where the marks lie farther across than the
    // nearest found.
    std::sort(centres.begin(), centres.end(), [](const cv::Point2d &a, const cv::Point2d &b) { return a.x < b.x; });
    int across = 0, down = 0;
    const double reach = kVoteReach * median;
    for (size_t i = 0; i < centres.size(); ++i) {
        double best = reach * reach;
        int side = 0;
        const auto look = [&](size_t j) {
            const cv::Point2d d = centres[j] - centres[i];
            if (d.x * d.x >= best)
                return false;
            const double dd = d.x * d.x + d.y * d.y;
            if (dd < best) {
                best = dd;
                side = std::fabs(d.x) >= std::fabs(d.y) ? 1 : -1;
            }
            return true;
        };
        for (size_t j = i + 1; j < centres.size() && look(j); ++j) {
        }
        for (size_t j = i; j-- > 0 && look(j);) {
        }
        across += side > 0;
        down += side < 0;
    }
    return down >= kVoteMinMarks && down > 2 * across;
}

bool upsideDown(const cv::Mat &page, double letter, tesseract::TessBaseAPI *reader) {
    if (page.empty() || letter <= 0)
        return false;
    // Leptonica's ascender test wants text of 150 to 300 pixels an inch; its confidence was
    // measured with letters of 20 pixels.
    l_float32 up = 0;
    if (PIX *pix = binary(page, std::min(1.0, 20.0 / letter))) {
        const bool measured = pixUpDownDetect(pix, &up, 0, 0, 0) == 0;
        pixDestroy(&pix);
        if (!measured)
            up = 0;
        if (measured && up >= kSureUpright)
            return false;
    }
    if (!reader)
        return false;
    cv::Mat ink;
    cv::threshold(page, ink, 128, 1, cv::THRESH_BINARY_INV);
    cv::Mat rows;
    cv::reduce(ink, rows, 1, cv::REDUCE_SUM, CV_32S);
    // The band `letters` high with the most ink, across the page's middle at most `maxWidth` wide.
    const auto inkiest = [&](double letters, int maxWidth) {
        const int height = std::min(page.rows, std::max(8, int(std::lround(letters * letter))));
        long sum = 0, best = -1;
        int top = 0;
        for (int y = 0; y < page.rows; ++y) {
            sum += rows.at<int>(y);
            if (y >= height)
                sum -= rows.at<int>(y - height);
            if (y >= height - 1 && sum > best)
                best = sum, top = y - height + 1;
        }
        const int width = std::min(page.cols, maxWidth);
        return page(cv::Rect((page.cols - width) / 2, top, width, height)).clone();
    };
    if (meanConfidence(inkiest(kSmallBandLetters, kSmallBandMaxWidth), reader) >= kSmallReadsUpright)
        return false;
    const cv::Mat band = inkiest(kBandLetters, kBandMaxWidth);
    const int upright = meanConfidence(band, reader);
    if (upright >= kReadsUpright)
        return false;
    cv::Mat turned;
    cv::rotate(band, turned, cv::ROTATE_180);
    return meanConfidence(turned, reader) >= upright + (up <= kLeansTurned ? kLeanTurnMargin : kTurnMargin);
}

}  // namespace platform::vision::page
