#include "platform/vision/GlyphInk.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <opencv2/imgproc.hpp>

namespace platform::vision {

namespace {

// A digit's ink is compared as a small picture of its box, this many cells wide and high: fine
// enough to tell a 7 from a 1 or a 3 from an 8, coarse enough that blur, JPEG and where the
// pixels fall hardly change it.
constexpr int kWidth = 10, kHeight = 16;
// The pictures are laid over each other shifted by up to a cell either way (a box a pixel or
// two wider on one side).
constexpr int kShift = 1;
// A difference in the boxes' shape counts this much (per unit of log width over height):
// touching digits give boxes a few pixels wider or narrower than the glyph's.
constexpr double kAspectWeight = 0.25;
// A box wider than this many of the page's digits (other than the narrow 1) holds more than
// one glyph, or a glyph and a separator.
constexpr double kOneGlyph = 1.35;
// Two digits are alike (the same digit drawn twice) at most this far apart.
constexpr double kAlike = 0.12;
// A separator's step: at least this many straight steps from one digit's centre to the next's
// (a point or comma is about half a digit wide in the faces of labels, less the tracking).
constexpr double kLostSeparator = 1.5;

double medianOf(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

}  // namespace

GlyphInk::GlyphInk(const cv::Mat &page, std::vector<InkDigit> digits) : m_digits(std::move(digits)) {
    std::vector<double> widths;
    for (const InkDigit &d : m_digits)
        if (d.first != u'1')
            widths.push_back(d.box.width);
    m_width = medianOf(widths);
    const cv::Rect whole(0, 0, page.cols, page.rows);
    for (const InkDigit &d : m_digits) {
        Picture p;
        const cv::Rect box = d.box & whole;
        if (box.width >= 2 && box.height >= 4) {
            cv::Mat small;
            cv::resize(page(box), small, cv::Size(kWidth, kHeight), 0, 0, cv::INTER_AREA);
            p.ink.resize(size_t(kWidth * kHeight));
            double sum = 0;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    sum += p.ink[size_t(y * kWidth + x)] = float(1.0 - small.at<uchar>(y, x) / 255.0);
            const float mean = float(sum / double(p.ink.size()));
            double length = 0;
            for (float &v : p.ink) {
                v -= mean;
                length += double(v) * v;
            }
            if (length > 1e-6)
                for (float &v : p.ink)
                    v = float(v / std::sqrt(length));
            else
                p.ink.clear();
            p.aspect = std::log(double(box.width) / box.height);
        }
        m_pictures.push_back(std::move(p));
    }
}

double GlyphInk::distance(size_t a, size_t b) const {
    const Picture &p = m_pictures[a], &q = m_pictures[b];
    if (p.ink.empty() || q.ink.empty())
        return 2;
    double best = -1;
    for (int dy = -kShift; dy <= kShift; ++dy)
        for (int dx = -kShift; dx <= kShift; ++dx) {
            double sum = 0;
            for (int y = std::max(0, -dy); y < std::min(kHeight, kHeight - dy); ++y)
                for (int x = std::max(0, -dx); x < std::min(kWidth, kWidth - dx); ++x)
                    sum += double(p.ink[size_t(y * kWidth + x)]) * q.ink[size_t((y + dy) * kWidth + x + dx)];
            best = std::max(best, sum);
        }
    return 1 - best + kAspectWeight * std::fabs(p.aspect - q.aspect);
}

bool GlyphInk::alike(size_t a, size_t b) const {
    if (a == b)
        return false;
    const cv::Rect &p = m_digits[a].box, &q = m_digits[b].box;
    // One glyph read twice is no twin of itself.
    if ((p & q).area() > 0)
        return false;
    // Digits of another size are another face's or another table's; a box wider than a digit
    // holds more than one glyph.
    if (std::fabs(p.height - q.height) > 0.15 * std::max(p.height, q.height) || p.width > kOneGlyph * m_width ||
        q.width > kOneGlyph * m_width)
        return false;
    return distance(a, b) <= kAlike;
}

std::vector<bool> GlyphInk::unlikeItsTwins() const {
    const size_t n = m_digits.size();
    std::vector<bool> out(n, false);
    for (size_t i = 0; i < n; ++i) {
        std::map<char16_t, int> readings;  // the twins' first readings, with i's own
        readings[m_digits[i].first.unicode()] += 1;
        for (size_t j = 0; j < n; ++j)
            if (alike(i, j))
                readings[m_digits[j].first.unicode()] += 1;
        if (readings.size() < 2)
            continue;
        // In doubt unless its own reading is the most common among its twins, and clearly so.
        const int own = readings[m_digits[i].first.unicode()];
        int most = 0;
        for (const auto &[digit, count] : readings)
            if (digit != m_digits[i].first.unicode())
                most = std::max(most, count);
        if (own < 2 * most)
            out[i] = true;
    }
    return out;
}

bool GlyphInk::settled(size_t i) const {
    const InkDigit &d = m_digits[i];
    bool twin = false;
    for (size_t j = 0; j < m_digits.size(); ++j) {
        if (!alike(i, j))
            continue;
        const InkDigit &o = m_digits[j];
        if (o.first != d.first)
            return false;
        twin = twin || o.second == d.first;
    }
    return twin;
}

namespace {

// A speck between the two digits of a figure, in the lower part of their height, of at least
// this area (of the height squared) and at most this height: a point or comma that the digits'
// boxes took in ("7.1" read "71", the point in the 1's box).
constexpr double kSpeckArea = 0.008;
constexpr double kSpeckHeight = 0.35;
constexpr double kSpeckTop = 0.55;  // below the digits' top, of their height
// One box's foot this far below the other's (of their height): a comma in it.
constexpr double kCommaHangs = 0.12;
// A box this much wider than the page's other boxes of the same digit takes in a separator.
constexpr double kWiderThanItsTwins = 1.25;

std::vector<bool> separatorGaps(const std::vector<InkDigit> &glyphs);

bool speckBetween(const cv::Mat &page, const InkDigit &a, const InkDigit &b) {
    const int top = std::min(a.box.y, b.box.y), bottom = std::max(a.box.br().y, b.box.br().y);
    const int height = bottom - top;
    const cv::Rect area = cv::Rect(cv::Point(std::min(a.box.x, b.box.x), top),
                                   cv::Point(std::max(a.box.br().x, b.box.br().x), bottom + height / 5)) &
                          cv::Rect(0, 0, page.cols, page.rows);
    if (height <= 0 || area.empty())
        return false;
    cv::Mat ink, labels, stats, centroids;
    cv::threshold(page(area), ink, 128, 255, cv::THRESH_BINARY_INV);
    const int n = cv::connectedComponentsWithStats(ink, labels, stats, centroids, 8, CV_32S);
    // The two digits' own ink: the marks most of their height; where the boxes do not show
    // them apart, their boxes' middles.
    std::vector<double> middles;
    for (int i = 1; i < n; ++i)
        if (stats.at<int>(i, cv::CC_STAT_HEIGHT) >= 0.5 * height)
            middles.push_back(area.x + centroids.at<double>(i, 0));
    if (middles.size() != 2) {
        middles = {a.box.x + a.box.width / 2.0, b.box.x + b.box.width / 2.0};
    }
    std::sort(middles.begin(), middles.end());
    for (int i = 1; i < n; ++i) {
        const double x = area.x + centroids.at<double>(i, 0);
        const int markTop = area.y + stats.at<int>(i, cv::CC_STAT_TOP) - top;
        if (stats.at<int>(i, cv::CC_STAT_HEIGHT) <= kSpeckHeight * height && markTop >= kSpeckTop * height &&
            stats.at<int>(i, cv::CC_STAT_AREA) >= kSpeckArea * height * height && x > middles[0] && x < middles[1])
            return true;
    }
    return false;
}

}  // namespace

std::vector<bool> lostSeparators(const cv::Mat &page, const std::vector<InkDigit> &glyphs) {
    std::vector<bool> out = separatorGaps(glyphs);
    // A digit's box wider than those of the page's same digits holds more than the digit.
    const auto wider = [&glyphs](const InkDigit &d) {
        std::vector<double> widths;
        for (const InkDigit &o : glyphs)
            if (&o != &d && o.first == d.first && std::abs(o.box.height - d.box.height) <= 0.25 * d.box.height)
                widths.push_back(o.box.width);
        return widths.size() >= 3 && d.box.width > kWiderThanItsTwins * medianOf(widths);
    };
    for (size_t i = 1; i < glyphs.size(); ++i) {
        const InkDigit &a = glyphs[i - 1], &b = glyphs[i];
        const bool alone = (i < 2 || glyphs[i - 2].figure != a.figure) &&
                           (i + 1 >= glyphs.size() || glyphs[i + 1].figure != a.figure);
        // One box hanging below the other takes in a comma.
        const int height = std::min(a.box.height, b.box.height);
        const bool hangs = std::abs(a.box.br().y - b.box.br().y) > kCommaHangs * height;
        if (alone && a.figure == b.figure && isDigit(a.first) && isDigit(b.first) &&
            (hangs || wider(a) || wider(b) || speckBetween(page, a, b)))
            out[i - 1] = true;
    }
    return out;
}

namespace {

std::vector<bool> separatorGaps(const std::vector<InkDigit> &glyphs) {
    const auto isSeparator = [](QChar c) { return c == u'.' || c == u','; };
    const auto centre = [](const cv::Rect &r) { return r.x + r.width / 2.0; };
    // Each figure's span across the page, its digits' height, and the steps between its digits'
    // centres: straight from one to the next, or across a separator.
    struct Figure {
        int left = 0, right = 0;
        double height = 0;
        std::vector<double> straight, across;
    };
    std::map<int, Figure> figures;
    std::vector<double> heights;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const InkDigit &g = glyphs[i];
        auto [it, fresh] = figures.try_emplace(g.figure);
        Figure &f = it->second;
        if (fresh)
            f.left = g.box.x, f.right = g.box.br().x;
        f.left = std::min(f.left, g.box.x), f.right = std::max(f.right, g.box.br().x);
        if (!isDigit(g.first))
            continue;
        f.height = std::max(f.height, double(g.box.height));
        heights.push_back(g.box.height);
        if (i >= 1 && glyphs[i - 1].figure == g.figure && isDigit(glyphs[i - 1].first))
            f.straight.push_back(centre(g.box) - centre(glyphs[i - 1].box));
        else if (i >= 2 && glyphs[i - 2].figure == g.figure && isSeparator(glyphs[i - 1].first) &&
                 isDigit(glyphs[i - 2].first))
            f.across.push_back(centre(g.box) - centre(glyphs[i - 2].box));
    }
    std::vector<bool> out(glyphs.size(), false);
    for (size_t i = 1; i < glyphs.size(); ++i) {
        const InkDigit &a = glyphs[i - 1], &b = glyphs[i];
        // A figure of two digits alone: a longer one is an energy figure, printed whole.
        const bool alone = (i < 2 || glyphs[i - 2].figure != a.figure) &&
                           (i + 1 >= glyphs.size() || glyphs[i + 1].figure != a.figure);
        if (a.figure != b.figure || !isDigit(a.first) || !isDigit(b.first) || !alone)
            continue;
        const Figure &own = figures[a.figure];
        // The column: the other figures whose span meets this one's, of the same size.
        std::vector<double> straight, across;
        for (const auto &[index, f] : figures) {
            if (index == a.figure || f.left >= own.right || f.right <= own.left ||
                std::fabs(f.height - own.height) > 0.15 * own.height)
                continue;
            straight.insert(straight.end(), f.straight.begin(), f.straight.end());
            across.insert(across.end(), f.across.begin(), f.across.end());
        }
        // With no straight steps in the column, the page's.
        if (straight.empty())
            for (const auto &[index, f] : figures)
                if (index != a.figure && std::fabs(f.height - own.height) <= 0.15 * own.height)
                    straight.insert(straight.end(), f.straight.begin(), f.straight.end());
        if (straight.empty())
            continue;
        // The straight step: the lower quarter of those read, as a column may have lost more
        // separators than it kept (none read at all: the step a separator would make).
        std::sort(straight.begin(), straight.end());
        const double together = straight[straight.size() / 4];
        const double apart = across.empty() ? kLostSeparator * together
                                            : std::max(kLostSeparator * together, medianOf(across));
        const double step = centre(b.box) - centre(a.box);
        if (together > 0 && step > (apart + together) / 2)
            out[i - 1] = true;
    }
    return out;
}

}  // namespace

}  // namespace platform::vision
