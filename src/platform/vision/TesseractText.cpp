// Text recognition through Tesseract, in a module loaded on first use. The engine and its
// language data load on the first request (or when asked to get ready) and stay until the
// process ends, when the engine is ended before the library's own clean-up runs.
//
// A phone's recogniser hands back pieces of text with boxes, read off an upright, level
// picture whatever the photo was like. Tesseract reads best from level lines of text of a
// certain size on an even background, so the picture is prepared first: light print on a
// dark ground is made dark on light, the light is evened out, the text is found, the picture
// is turned a quarter where its lines run up and down, cut to the text, its lines made straight
// where they bend alike (StraightLines.h), turned level and
// scaled so its letters have the size Tesseract was trained on, and turned round where it
// stands upside down (PageTurn.h). The pieces are Tesseract's words with their
// boxes in that prepared picture; its own line guesses are not used. A picture read again
// (recognizeAgain) is scaled and cut into lines another way, whole or a band of its rows; its
// levelling and its upside-down test are the first reading's.
#include "platform/vision/GlyphInk.h"
#include "platform/vision/PageTurn.h"
#include "platform/vision/StraightLines.h"
#include "platform/vision/VisionModules.h"

#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QLoggingCategory>
#include <QRectF>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <clocale>
#include <cmath>
#include <future>
#include <iterator>
#include <locale.h>
#include <memory>
#include <mutex>
#include <vector>

#include <leptonica/allheaders.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

// Tesseract opens an OpenMP parallel region for each step of its line model, thousands per
// label. A team of threads spins while it waits, which on a busy machine turns a one-second
// label into minutes, and sizing each team by the free cores costs two system calls per
// region (load average, CPU affinity): a third of a label's time on two cores. So the regions
// run on the calling thread alone (two threads on two cores were no quicker, for twice the
// CPU). OpenMP is already loaded with Qt, so its limits from the environment come too late.
extern "C" void omp_set_max_active_levels(int);

using platform::vision::GlyphInk;
using platform::vision::InkDigit;
using platform::vision::lostSeparators;

namespace {

// This module is loaded without the vision library, so its log lines have a category of
// their own below "brimlow.vision".
// Its debug lines (every word's glyphs, with their confidence, box and doubt) are off unless
// asked for: QT_LOGGING_RULES="brimlow.vision.text.debug=true".
Q_LOGGING_CATEGORY(lcText, "brimlow.vision.text", QtInfoMsg)
// Whether a page's lines were found bent and straightened, and what that cost:
// QT_LOGGING_RULES="brimlow.vision.text.bend.debug=true".
Q_LOGGING_CATEGORY(lcBend, "brimlow.vision.text.bend", QtInfoMsg)
// Where a reading's time goes, step by step: QT_LOGGING_RULES="brimlow.vision.text.time.debug=true".
Q_LOGGING_CATEGORY(lcTime, "brimlow.vision.text.time", QtInfoMsg)

// Tesseract reads its data and parameters with the C library's number functions, which
// follow the locale: the work runs under the "C" locale of this thread only, so the rest of
// the app keeps the user's.
class CLocaleHere {
public:
    CLocaleHere() {
        static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
        m_old = c ? uselocale(c) : locale_t(0);
    }
    ~CLocaleHere() {
        if (m_old)
            uselocale(m_old);
    }
private:
    locale_t m_old = locale_t(0);
};

QByteArray dataPath() {
    const QByteArray env = qgetenv("BRIMLOW_TESSDATA");
    if (!env.isEmpty())
        return env;
    return QByteArrayLiteral("/usr/share/tesseract-ocr/5/tessdata");
}

// The label languages: English, Dutch, German, French, Italian, Spanish.
constexpr const char *kLanguages = "eng+nld+deu+fra+ita+spa";
// The model that reads every figure a second time: of the six, the one whose reading of a
// figure alone agreed most often with right first readings, and put most wrong ones in doubt.
constexpr const char *kCheckLanguage = "ita";
// The prepared picture is handed over as if scanned at this resolution; it only tells
// Tesseract the scale (our letters are already sized), and saves it guessing aloud.
constexpr int kResolution = 300;
// How the engine is asked to read a page: the letter height (median of the letter-like marks,
// mostly lower case) the page is scaled to, in pixels, and how the page is cut into lines.
struct SetUp {
    double letterPx;
    tesseract::PageSegMode mode;
};
// First, every word is looked for on its own (a nutrition table is cells of text, not
// paragraphs; the rows are built from the words' boxes), at the size Tesseract's line models
// read best. Where that leaves a value out, the page is read again other ways: as one column
// of lines with larger letters, then as one block of lines. In some faces the first way drops
// a tight decimal point or a lone unit beside a figure ("5.9 g" read "59 g", "0,6 g" read
// "0,6"), which another way keeps while it drops others. Of the ways tried on photos of tables
// turned in the photo, light on dark and on tints, these three in this order read the most
// values, none wrong.
constexpr SetUp kReadings[] = {
    {26, tesseract::PSM_SPARSE_TEXT},
    {36, tesseract::PSM_SINGLE_COLUMN},
    {26, tesseract::PSM_SINGLE_BLOCK},
};
// A band of the page read again is read with this many letters' height above and below it.
constexpr double kBandMargin = 2;
// The prepared picture never grows beyond this many pixels, so a label stays within its time.
constexpr double kMaxPixels = 4.5e6;
// The steepest tilt looked for, in degrees: a hand-held photo of a package. The skew finder
// sweeps the angles in steps of kTiltSweepStep and closes in on the best to within
// kTiltSearchStep; below kMinTiltConfidence (Leptonica's own deskew's threshold) the lines it
// found are too faint to turn the page by.
constexpr l_float32 kMaxTilt = 12;
constexpr l_float32 kTiltSweepStep = 0.5;
constexpr l_float32 kTiltSearchStep = 0.02;
constexpr l_float32 kMinTiltConfidence = 3;
// A page found turned by less than this, in degrees, is left as it is: Tesseract follows lines
// so nearly level by itself, while turning resamples every stroke, and a level photo read
// differently for a turn of a few hundredths of a degree (the finder's own error).
constexpr l_float32 kMinTilt = 0.3f;
// A picture with fewer letter-like marks than this has its rules looked into for letters that
// touch them, to look for a bend by.
constexpr size_t kFewMarks = 40;
// Words Tesseract is less sure of than this (0-100) are noise more often than text.
constexpr float kMinConfidence = 20;

struct Engine {
    std::mutex mutex;  // one engine, one request at a time
    std::unique_ptr<tesseract::TessBaseAPI> api, checker;
    bool failed = false;

    // Tesseract shares loaded dictionaries through a cache of its own, a static made when first
    // used. Made here, before this engine is complete, it is destroyed after it: made later by
    // the first Init, it went first, and End() then handed the dictionaries back to a cache
    // that was gone, so they were never freed.
    Engine() { tesseract::TessBaseAPI::ClearPersistentCache(); }

    ~Engine() {
        std::lock_guard lock(mutex);
        if (checker)
            checker->End();
        if (api)
            api->End();  // frees the cached language data before the library checks for leaks
    }

    tesseract::TessBaseAPI *get() {
        if (api || failed)
            return api.get();
        auto fresh = std::make_unique<tesseract::TessBaseAPI>();
        // The dictionaries correct words towards the language; a label's figures and short
        // words read better without them, and loading is quicker.
        // Its notes ("Empty page!!", "Detected 4 diacritics") are no use to anyone reading
        // the app's output.
        std::vector<std::string> names{"load_system_dawg", "load_freq_dawg", "debug_file"};
        std::vector<std::string> values{"0", "0", "/dev/null"};
        const QByteArray path = dataPath();
        if (fresh->Init(path.constData(), kLanguages, tesseract::OEM_DEFAULT, nullptr, 0, &names, &values,
                        false) != 0) {
            qCWarning(lcText, "vision: Tesseract could not load its language data from %s", path.constData());
            failed = true;
            return nullptr;
        }
        fresh->SetPageSegMode(kReadings[0].mode);
        // The figures' second reader: another language's model, which errs on other glyphs.
        auto second = std::make_unique<tesseract::TessBaseAPI>();
        if (second->Init(path.constData(), kCheckLanguage, tesseract::OEM_DEFAULT, nullptr, 0, &names, &values,
                         false) != 0) {
            qCWarning(lcText, "vision: Tesseract could not load its language data from %s", path.constData());
            fresh->End();
            failed = true;
            return nullptr;
        }
        second->SetPageSegMode(tesseract::PSM_SINGLE_BLOCK);
        api = std::move(fresh);
        checker = std::move(second);
        return api.get();
    }
};

Engine &engine() {
    static Engine e;
    return e;
}

cv::Mat greyOf(const QImage &image) {
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    return cv::Mat(grey.height(), grey.width(), CV_8UC1, const_cast<uchar *>(grey.constBits()),
                   size_t(grey.bytesPerLine()))
        .clone();
}

// Even light: the picture divided by its own blurred background, so shade and a soft
// fall-off of light across the package no longer reach the text.
cv::Mat evenLight(const cv::Mat &grey) {
    const int side = std::max(grey.cols, grey.rows);
    cv::Mat small, background;
    const double k = std::min(1.0, 400.0 / side);
    cv::resize(grey, small, cv::Size(), k, k, cv::INTER_AREA);
    // Closing removes the dark text, leaving the paper's brightness.
    const int r = std::max(3, int(std::lround(side * k / 60)));
    cv::morphologyEx(small, background, cv::MORPH_CLOSE,
                     cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(2 * r + 1, 2 * r + 1)));
    cv::GaussianBlur(background, background, cv::Size(), r);
    cv::resize(background, background, grey.size(), 0, 0, cv::INTER_LINEAR);
    cv::Mat out;
    cv::divide(grey, background, out, 255.0);
    return out;
}

// A letter-like mark: its box, of a picture binarised with text as foreground.
struct Mark {
    cv::Rect box;
};

// The letter-like marks of a picture, and their median height; `offRules`: with the letters
// found in the long marks where a thin rule runs through them.

std::vector<Mark> marks(const cv::Mat &even, double *medianHeight, bool offRules = false) {
    cv::Mat ink;
    cv::threshold(even, ink, 0, 255, cv::THRESH_BINARY_INV | cv::THRESH_OTSU);
    cv::Mat labels, stats, centroids;
    const int n = cv::connectedComponentsWithStats(ink, labels, stats, centroids, 8, CV_32S);
    std::vector<Mark> out;
    const int maxH = std::max(12, even.rows / 12);
    // Letters and figures: not specks, not rules, boxes or blotches.
    const auto letterLike = [maxH](int w, int h, int area) {
        return h >= 6 && h <= maxH && w <= 3 * h && w >= 1 && area >= 12 && area <= 0.9 * w * h;
    };
    std::vector<int> long_;
    for (int i = 1; i < n; ++i) {
        const int w = stats.at<int>(i, cv::CC_STAT_WIDTH);
        const int h = stats.at<int>(i, cv::CC_STAT_HEIGHT);
        if (w > 3 * h)
            long_.push_back(i);
        if (!letterLike(w, h, stats.at<int>(i, cv::CC_STAT_AREA)))
            continue;
        out.push_back({cv::Rect(stats.at<int>(i, cv::CC_STAT_LEFT), stats.at<int>(i, cv::CC_STAT_TOP), w, h)});
    }
    if (offRules)
        for (const int i : long_) {
            const cv::Rect box(stats.at<int>(i, cv::CC_STAT_LEFT), stats.at<int>(i, cv::CC_STAT_TOP),
                               stats.at<int>(i, cv::CC_STAT_WIDTH), stats.at<int>(i, cv::CC_STAT_HEIGHT));
            for (const platform::vision::page::Piece &p : platform::vision::page::offRule(labels(box) == i))
                if (letterLike(p.box.width, p.box.height, p.ink))
                    out.push_back({p.box + box.tl()});
        }
    std::vector<int> heights;
    for (const Mark &m : out)
        heights.push_back(m.box.height);
    std::sort(heights.begin(), heights.end());
    *medianHeight = heights.empty() ? 0 : heights[heights.size() / 2];
    return out;
}

// The tilt of the text lines in `area` of a page whose letters are `letter` pixels high, in
// degrees (positive: lines rise to the right on screen), by Leptonica's skew finder: it sweeps
// the angles for the one at which the ink's rows are sharpest, on a picture reduced so its
// letters keep a few pixels, then closes in on it by halving its step. A page with too little
// text in lines for that to be sure (Leptonica's confidence) is taken as level.
double tiltOf(const cv::Mat &even, const cv::Rect &area, double letter) {
    if (letter <= 0 || area.width < 8 || area.height < 8)
        return 0;
    PIX *grey = pixCreate(area.width, area.height, 8);
    if (!grey)
        return 0;
    l_uint32 *data = pixGetData(grey);
    const l_int32 wpl = pixGetWpl(grey);
    for (int y = 0; y < area.height; ++y) {
        const uchar *in = even.ptr<uchar>(area.y + y) + area.x;
        l_uint32 *line = data + y * wpl;
        for (int x = 0; x < area.width; ++x)
            SET_DATA_BYTE(line, x, in[x]);
    }
    // Ink is what is darker than the middle of the evened light.
    PIX *ink = pixThresholdToBinary(grey, 128);
    pixDestroy(&grey);
    if (!ink)
        return 0;
    // Reduced by 4, 2 or not at all for the sweep, so letters stay at least 6 pixels high;
    // the search at up to half that reduction.
    const l_int32 sweepReduction = letter >= 24 ? 4 : letter >= 12 ? 2 : 1;
    const l_int32 searchReduction = std::min<l_int32>(2, sweepReduction);
    l_float32 angle = 0, confidence = 0, endScore = 0;
    const bool failed = pixFindSkewSweepAndSearchScore(ink, &angle, &confidence, &endScore, sweepReduction,
                                                       searchReduction, 0, kMaxTilt, kTiltSweepStep,
                                                       kTiltSearchStep) != 0;
    pixDestroy(&ink);
    if (failed || confidence < kMinTiltConfidence || std::fabs(angle) < kMinTilt)
        return 0;
    // Leptonica gives the clockwise turn that levels the lines.
    return angle;
}

// The print that a rule's taking out would cut, of a page's `ink` whose rules are taken out
// with their fringe `zone`: where a letter's stroke meets a rule (a "g"'s tail lying on it, a
// letter's foot), its ink runs on into the zone from its side as far as the ink goes, and
// where a stroke crosses the rule (print meets it from above and below in the same column),
// all the ink there stays. Print is a mark outside the zone a third of a letter to three
// letters high and at most a few words wide: the rule's own grey fringe left outside the zone
// is a sliver, and a package's edge or shadow along a frame is larger.
cv::Mat strokesOnRules(const cv::Mat &ink, const cv::Mat &zone, double letter) {
    cv::Mat keep = cv::Mat::zeros(ink.size(), CV_8UC1);
    const cv::Mat outside = ink & ~zone;
    cv::Mat labels, stats, centroids;
    const int n = cv::connectedComponentsWithStats(outside, labels, stats, centroids, 8, CV_32S);
    std::vector<uchar> tall(size_t(std::max(n, 1)), 0);
    for (int i = 1; i < n; ++i)
        tall[size_t(i)] = stats.at<int>(i, cv::CC_STAT_HEIGHT) >= letter / 3 &&
                                  stats.at<int>(i, cv::CC_STAT_HEIGHT) <= 3 * letter &&
                                  stats.at<int>(i, cv::CC_STAT_WIDTH) <= 15 * letter
                              ? 255
                              : 0;
    cv::Mat print = cv::Mat::zeros(ink.size(), CV_8UC1);
    for (int y = 0; y < ink.rows; ++y) {
        const int *label = labels.ptr<int>(y);
        uchar *out = print.ptr<uchar>(y);
        for (int x = 0; x < ink.cols; ++x)
            out[x] = tall[size_t(label[x])];
    }
    // Down each column, each stretch of the zone; rows are walked in order, each column's open
    // stretch remembered.
    std::vector<int> start(size_t(ink.cols), -1);
    const auto close = [&](int x, int from, int to) {
        const bool above = from > 0 && print.at<uchar>(from - 1, x);
        const bool below = to < ink.rows && print.at<uchar>(to, x);
        if (above && below) {
            for (int k = from; k < to; ++k)
                keep.at<uchar>(k, x) = ink.at<uchar>(k, x);
            return;
        }
        if (above)
            for (int k = from; k < to && ink.at<uchar>(k, x); ++k)
                keep.at<uchar>(k, x) = 255;
        if (below)
            for (int k = to - 1; k >= from && ink.at<uchar>(k, x); --k)
                keep.at<uchar>(k, x) = 255;
    };
    for (int y = 0; y <= ink.rows; ++y) {
        const uchar *in = y < ink.rows ? zone.ptr<uchar>(y) : nullptr;
        for (int x = 0; x < ink.cols; ++x) {
            const bool on = in && in[x];
            int &s = start[size_t(x)];
            if (on && s < 0)
                s = y;
            else if (!on && s >= 0) {
                close(x, s, y);
                s = -1;
            }
        }
    }
    return keep;
}

// Takes the table's rules out of a level page whose letters are `letter` pixels high: ink runs
// at least five letters long (four upright) and on average under 0.4 of a letter thick, with
// their grey fringe. Tesseract takes each rule for a word that no language reads well, so it
// tries every language on it, most twice (the second time inverted): a ruled table read in
// about twice the time, and a rule's end often joined the next word ("_Valor"). With
// `keepStrokes` (light print turned dark), the letters' strokes that meet or cross a rule keep
// their ink: light print's rules run close under the rows, and taking them out whole cut the
// "g"s' tails ("100 g" read "100 a", "33 g" read "Sand"). On dark print they cost little, and
// any pixel changed there shifts Tesseract's reading of other words either way.
void removeRules(cv::Mat &page, double letter, bool keepStrokes) {
    if (letter <= 0)
        return;
    cv::Mat ink;
    cv::threshold(page, ink, 0, 255, cv::THRESH_BINARY_INV | cv::THRESH_OTSU);
    cv::Mat rules = cv::Mat::zeros(page.size(), CV_8UC1);
    for (const bool across : {true, false}) {
        const int length = std::max(12, int(std::lround((across ? 5 : 4) * letter)));
        cv::Mat runs, labels, stats, centroids;
        cv::morphologyEx(ink, runs, cv::MORPH_OPEN,
                         cv::getStructuringElement(cv::MORPH_RECT, across ? cv::Size(length, 1) : cv::Size(1, length)));
        const int n = cv::connectedComponentsWithStats(runs, labels, stats, centroids, 8, CV_32S);
        std::vector<uchar> thin(size_t(std::max(n, 1)), 0);
        for (int i = 1; i < n; ++i) {
            const double along = stats.at<int>(i, across ? cv::CC_STAT_WIDTH : cv::CC_STAT_HEIGHT);
            thin[size_t(i)] = stats.at<int>(i, cv::CC_STAT_AREA) < 0.4 * letter * along ? 255 : 0;
        }
        for (int y = 0; y < page.rows; ++y) {
            const int *label = labels.ptr<int>(y);
            uchar *out = rules.ptr<uchar>(y);
            for (int x = 0; x < page.cols; ++x)
                out[x] |= thin[size_t(label[x])];
        }
    }
    cv::Mat zone;
    cv::dilate(rules, zone, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(5, 5)));
    page.setTo(255, keepStrokes ? zone & ~strokesOnRules(ink, zone, letter) : zone);
}

std::vector<cv::Rect> boxesOf(const std::vector<Mark> &ms) {
    std::vector<cv::Rect> out;
    for (const Mark &m : ms)
        out.push_back(m.box);
    return out;
}

// The picture as dark print on light with even light, its lines across; the letters' height on
// it, the text's extent and its tilt. `flat` where no letter-like mark was found: the page is
// read as it is then.
struct Level {
    cv::Mat even;
    double letter = 0;
    cv::Rect area;
    double tilt = 0;
    bool flat = true;
    bool light = false;  // printed light on a dark or tinted ground, and turned dark on light
};

Level levelled(const QImage &image) {
    Level out;
    cv::Mat grey = greyOf(image);
    out.light = platform::vision::page::lightPrint(grey);
    if (out.light)
        cv::bitwise_not(grey, grey);
    out.even = evenLight(grey);
    std::vector<Mark> ms = marks(out.even, &out.letter);
    if (ms.empty())
        return out;
    if (platform::vision::page::linesRunDown(boxesOf(ms))) {
        // A quarter turn either way: the upside-down test settles which.
        cv::rotate(out.even, out.even, cv::ROTATE_90_CLOCKWISE);
        ms = marks(out.even, &out.letter);
        if (ms.empty())
            return out;
    }

    // The text's extent, without the few stray marks farthest out (package edges, specks),
    // and with a margin of a few letters.
    const auto extentOf = [&out](const std::vector<Mark> &ms, double letter) {
        std::vector<int> xs, ys;
        for (const Mark &m : ms) {
            xs.push_back(m.box.x), xs.push_back(m.box.x + m.box.width);
            ys.push_back(m.box.y), ys.push_back(m.box.y + m.box.height);
        }
        std::sort(xs.begin(), xs.end());
        std::sort(ys.begin(), ys.end());
        const size_t lo = xs.size() / 100, hi = xs.size() - 1 - xs.size() / 100;
        const cv::Rect area(cv::Point(xs[lo], ys[lo]), cv::Point(xs[hi], ys[hi]));
        const int margin = int(3 * letter);
        return cv::Rect(area.x - margin, area.y - margin, area.width + 2 * margin, area.height + 2 * margin) &
               cv::Rect(0, 0, out.even.cols, out.even.rows);
    };
    out.area = extentOf(ms, out.letter);
    // Where rules run through the letters' feet, most letters are one mark with a rule, too few
    // to tell a bend by: it is looked for with the rules taken out of those marks, and the page
    // is taken that way only where one is found (a flat page is read as it was).
    std::vector<Mark> bendMarks = ms;
    double bendLetter = out.letter;
    cv::Rect bendArea = out.area;
    if (ms.size() < kFewMarks) {
        bendMarks = marks(out.even, &bendLetter, true);
        bendArea = extentOf(bendMarks, bendLetter);
    }
    // Lines bent alike (round a bottle) are made straight, which levels them too; the picture
    // is then the text's extent alone.
    QElapsedTimer clock;
    clock.start();
    if (const std::vector<float> bend = platform::vision::page::bendOf(out.even, boxesOf(bendMarks), bendArea, bendLetter);
        !bend.empty()) {
        const double found = clock.nsecsElapsed() / 1e6;
        out.letter = bendLetter;
        out.area = bendArea;
        out.even = platform::vision::page::straightened(out.even, out.area, bend);
        qCDebug(lcBend, "vision: lines of %d x %d bent by %.1f letters, found in %.1f ms, straightened in %.1f ms",
                out.area.width, out.area.height, *std::max_element(bend.begin(), bend.end()) / out.letter, found,
                clock.nsecsElapsed() / 1e6 - found);
        out.area = cv::Rect(0, 0, out.even.cols, out.even.rows);
    } else {
        qCDebug(lcBend, "vision: no bend, looked for in %.1f ms", clock.nsecsElapsed() / 1e6);
    }
    out.tilt = tiltOf(out.even, out.area, out.letter);
    out.flat = false;
    return out;
}

// The level picture cut to its text, turned level and scaled so its letters are `letterPx`
// high, for Tesseract; `*pageLetter` the letters' height on it. Whether it stands upside down
// is told once the engine is there (page::upsideDown).
cv::Mat prepared(const Level &level, double letterPx, double *pageLetter) {
    *pageLetter = level.letter;
    if (level.flat)
        return level.even;
    const cv::Rect &area = level.area;
    const double tilt = level.tilt;
    const double scale0 = std::clamp(letterPx / std::max(level.letter, 1.0), 0.5, 4.0);
    const double scale = std::min(scale0, std::sqrt(kMaxPixels / std::max(1.0, double(area.area()))));

    // One affine step: about the text's centre, turned by the tilt and scaled, into a
    // picture just large enough for it.
    const cv::Point2f centre(area.x + area.width / 2.0f, area.y + area.height / 2.0f);
    cv::Mat m = cv::getRotationMatrix2D(centre, -tilt, scale);
    const double t = std::fabs(tilt) * CV_PI / 180;
    const int w = int(std::ceil((area.width * std::cos(t) + area.height * std::sin(t)) * scale));
    const int h = int(std::ceil((area.height * std::cos(t) + area.width * std::sin(t)) * scale));
    m.at<double>(0, 2) += w / 2.0 - centre.x;
    m.at<double>(1, 2) += h / 2.0 - centre.y;
    cv::Mat out;
    cv::warpAffine(level.even, out, m, cv::Size(std::max(w, 1), std::max(h, 1)),
                   scale < 1 ? cv::INTER_AREA : cv::INTER_CUBIC, cv::BORDER_CONSTANT, cv::Scalar(255));
    removeRules(out, level.letter * scale, level.light);
    *pageLetter = level.letter * scale;
    return out;
}

struct Symbol {
    QString text;
    cv::Rect box;
    float confidence = 100;
    QString runnerUp;
    float runnerUpConfidence = 0;
    unsigned doubt = platform::vision::TextGlyph::Sure;
};

struct Word {
    QString text;
    cv::Rect box;
    float confidence = 0;
    std::vector<Symbol> symbols;
    bool glyphsKnown = false;  // the symbols' texts make up the word's
};

bool isDigit(const Symbol &s) {
    return s.text.size() == 1 && s.text[0].isDigit();
}

bool isSeparator(const Symbol &s) {
    return s.text == QLatin1String(",") || s.text == QLatin1String(".");
}

double medianOf(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Tesseract often reads the "g" right behind a figure as a "9" (or an "8", a "q" or a "y"):
// "2,5 g" comes back as "2,59". The letter's shape still tells: a "g" hangs below the figures'
// baseline and its top lies lower than theirs, while a digit stands on the baseline at their
// height. A "g" is drawn to the letters' middle height, about a quarter of a figure below the
// figures' top, but measured on a small or soft picture (a photo turned level, most of all)
// that may come to under a fifth: a tenth still keeps it well apart from a digit's top.
constexpr double kGramTopBelow = 0.1;     // of the figures' height
constexpr double kGramBottomBelow = 0.15;
bool isGramUnit(const Symbol &s, const std::vector<const Symbol *> &figures) {
    static const QStringList misread{QStringLiteral("9"), QStringLiteral("8"), QStringLiteral("q"), QStringLiteral("y")};
    if (!misread.contains(s.text))
        return false;
    std::vector<int> tops, bottoms;
    for (const Symbol *f : figures) {
        tops.push_back(f->box.y);
        bottoms.push_back(f->box.y + f->box.height);
    }
    if (tops.empty())
        return false;
    const double top = medianOf(tops), bottom = medianOf(bottoms), height = bottom - top;
    return height > 0 && s.box.y - top > kGramTopBelow * height &&
           s.box.y + s.box.height - bottom > kGramBottomBelow * height;
}

std::vector<const Symbol *> figuresOf(const Word &w, size_t count) {
    std::vector<const Symbol *> out;
    for (size_t i = 0; i < count && i < w.symbols.size(); ++i)
        if (isDigit(w.symbols[i]))
            out.push_back(&w.symbols[i]);
    return out;
}

// The size of the page's digits: the median height of their boxes, and the median width of
// those of digits other than the narrow 1 (one glyph's width).
struct DigitSize {
    double height = 0, width = 0;
};

DigitSize digitSize(const std::vector<Word> &words) {
    std::vector<int> heights, widths;
    for (const Word &w : words)
        for (const Symbol &s : w.symbols)
            if (isDigit(s)) {
                heights.push_back(s.box.height);
                if (s.text != QLatin1String("1"))
                    widths.push_back(s.box.width);
            }
    return {medianOf(heights), medianOf(widths)};
}

constexpr unsigned kWhichGlyph = platform::vision::TextGlyph::WhichGlyph;
constexpr unsigned kHowMany = platform::vision::TextGlyph::HowMany;
constexpr unsigned kSeparatorAfter = platform::vision::TextGlyph::SeparatorAfter;

// A digit Tesseract is less sure of than this (0-100) may be another: it gives most digits it
// reads right more, and as much as 98 to a 3 that is a 5.
constexpr float kSureDigit = 98.5f;
// A separator it is less sure of than this may be a speck or part of a glyph. Tesseract is
// less sure of the small marks than of digits, and rightly so less often.
constexpr float kSureSeparator = 90;
// A runner-up digit or separator at least this likely (Tesseract's choice confidence) makes
// the reading doubtful.
constexpr float kCloseRunnerUp = 0.02f;
// A digit's box wider than this many of the page's digits spans two glyphs run together.
constexpr double kTwoGlyphs = 1.35;

// Tesseract now and then reads one glyph of a figure twice, each time sure of itself: the 4
// of "3,4" as "14", the 7 of "7,3" as "71"; the second reading's box then lies mostly within
// the glyph's own. Digits printed so close that they touch give boxes that look alike: the
// first digit's own box and, for the second, one that spans both, over one mark of ink. So a
// reading is dropped only where the ink shows one glyph: the wider box is no wider than one
// digit of the page and holds one mark that fills it. A box as wide as two holds two glyphs,
// each read; any other overlap leaves both readings in doubt.
constexpr double kTwiceReadOverlap = 0.6;  // of the narrower box's width
// A mark that counts as a glyph (not a comma, a speck or the edge of a neighbour cut by the
// box), in the figures' height.
constexpr double kGlyphMarkHeight = 0.5;
constexpr double kGlyphMarkWidth = 0.15;
// The glyph's ink fills at least this much of the width of the box that reads it.
constexpr double kGlyphFillsBox = 0.75;

// The width of the one glyph that the ink of `page` in `box` makes, for figures `height` pixels
// high: 0 when there are none or more than one.
int glyphWidthIn(const cv::Mat &page, const cv::Rect &box, double height) {
    const cv::Rect area = box & cv::Rect(0, 0, page.cols, page.rows);
    if (area.empty())
        return 0;
    cv::Mat ink;
    cv::threshold(page(area), ink, 128, 255, cv::THRESH_BINARY_INV);
    cv::Mat labels, stats, centroids;
    const int n = cv::connectedComponentsWithStats(ink, labels, stats, centroids, 8, CV_32S);
    int glyphs = 0, width = 0;
    for (int i = 1; i < n; ++i)
        if (stats.at<int>(i, cv::CC_STAT_HEIGHT) >= kGlyphMarkHeight * height &&
            stats.at<int>(i, cv::CC_STAT_WIDTH) >= kGlyphMarkWidth * height) {
            ++glyphs;
            width = stats.at<int>(i, cv::CC_STAT_WIDTH);
        }
    return glyphs == 1 ? width : 0;
}

void rejoin(Word &w) {
    w.text.clear();
    for (const Symbol &s : w.symbols)
        w.text += s.text;
}

// Digits whose boxes overlap as one glyph read twice: the second reading is dropped where the
// ink shows one glyph, and both are in doubt where it does not.
void twiceRead(Word &w, const cv::Mat &page, const DigitSize &size) {
    if (size.height <= 0 || size.width <= 0)
        return;
    for (size_t i = 1; i < w.symbols.size(); ++i) {
        Symbol &a = w.symbols[i - 1], &b = w.symbols[i];
        if (!isDigit(a) || !isDigit(b))
            continue;
        const bool aWider = a.box.width >= b.box.width;
        Symbol &wide = aWider ? a : b;
        const Symbol &narrow = aWider ? b : a;
        const int overlap = std::min(a.box.br().x, b.box.br().x) - std::max(a.box.x, b.box.x);
        if (narrow.box.width <= 0 || overlap < kTwiceReadOverlap * narrow.box.width)
            continue;
        const int top = std::min(a.box.y, b.box.y), bottom = std::max(a.box.br().y, b.box.br().y);
        const bool oneDigitWide = wide.box.width <= kTwoGlyphs * size.width;
        if (!oneDigitWide)
            continue;  // two glyphs, each with a reading: digits run together, read right
        const int glyph = glyphWidthIn(page, cv::Rect(wide.box.x, top, wide.box.width, bottom - top), size.height);
        if (glyph < kGlyphFillsBox * wide.box.width) {
            a.doubt |= kHowMany;
            b.doubt |= kHowMany;
            continue;
        }
        // One glyph read as two different digits: which one it is stays in doubt, unless the
        // narrow reading is a 1, which the stem of most digits reads as on its own.
        if (a.text != b.text && (narrow.text != QLatin1String("1") || wide.text == QLatin1String("1")))
            wide.doubt |= kWhichGlyph;
        w.symbols.erase(w.symbols.begin() + std::ptrdiff_t(aWider ? i : i - 1));
        rejoin(w);
        --i;
    }
}

// A digit whose box is as wide as two, with no other reading for either glyph: the digit
// before or after it was never read ("44" read as "4"). Tesseract's boxes take in some of the
// space around a glyph, so a box counts as two glyphs wide from this many digits' widths.
constexpr double kWideBox = 1.6;
void wideBoxes(Word &w, const DigitSize &size) {
    for (Symbol &s : w.symbols) {
        if (!isDigit(s) || s.box.width <= kWideBox * size.width)
            continue;
        const bool shared = std::any_of(w.symbols.begin(), w.symbols.end(), [&s](const Symbol &o) {
            const int overlap = std::min(s.box.br().x, o.box.br().x) - std::max(s.box.x, o.box.x);
            return &o != &s && isDigit(o) && overlap >= kTwiceReadOverlap * o.box.width;
        });
        if (!shared)
            s.doubt |= kHowMany;
    }
}

// Ink beside or between a word's digits that no symbol's box covers: a glyph Tesseract never
// read (the first 4 of "44" read as "4") or a comma it dropped ("4,1" read as "41"). The
// digits next to it are in doubt. A missed glyph is a mark most of the digits' height and a good
// part of a digit's width (not the sliver of a neighbour that its box left out); a missed
// separator a small mark in the lower part of the digits, of at least this area (of the
// digits' height squared).
constexpr double kUnreadGlyphHeight = 0.6;
constexpr double kUnreadGlyphWidth = 0.35;  // of a digit's width
constexpr double kUnreadSeparatorArea = 0.008;
constexpr double kSeparatorTop = 0.6;       // below the digits' top, of their height
// Looked for this far (in digit widths) to each side of the digits, and down to this far (in
// digit heights) below them, where a comma hangs.
constexpr double kUnreadInkReach = 0.8;
constexpr double kCommaBelow = 0.3;

void unreadInk(std::vector<Word> &words, const cv::Mat &page, const DigitSize &size) {
    if (size.height <= 0 || size.width <= 0)
        return;
    // A separator's box covers only the separator: Tesseract's box for a comma or a point at
    // times takes in a glyph beside it ("11,7" read as "1,7", the second 1 in the comma's box).
    cv::Mat covered = cv::Mat::zeros(page.size(), CV_8UC1);
    const cv::Rect whole(0, 0, page.cols, page.rows);
    std::vector<cv::Rect> separators;
    for (const Word &w : words)
        for (const Symbol &s : w.symbols)
            if (isSeparator(s))
                separators.push_back(s.box & whole);
            else
                covered(s.box & whole).setTo(255);
    for (Word &w : words) {
        std::vector<Symbol *> digits;
        for (Symbol &s : w.symbols)
            if (isDigit(s))
                digits.push_back(&s);
        if (digits.empty())
            continue;
        int left = page.cols, right = 0, top = page.rows, bottom = 0;
        for (const Symbol *s : digits) {
            left = std::min(left, s->box.x), right = std::max(right, s->box.br().x);
            top = std::min(top, s->box.y), bottom = std::max(bottom, s->box.br().y);
        }
        const int reach = int(std::lround(kUnreadInkReach * size.width));
        const cv::Rect area =
            cv::Rect(left - reach, top, right - left + 2 * reach, bottom - top + int(kCommaBelow * size.height)) & whole;
        if (area.empty())
            continue;
        cv::Mat ink;
        cv::threshold(page(area), ink, 128, 255, cv::THRESH_BINARY_INV);
        ink.setTo(0, covered(area));
        cv::Mat labels, stats, centroids;
        const int n = cv::connectedComponentsWithStats(ink, labels, stats, centroids, 8, CV_32S);
        for (int i = 1; i < n; ++i) {
            const int markTop = area.y + stats.at<int>(i, cv::CC_STAT_TOP) - top;
            const bool glyph = stats.at<int>(i, cv::CC_STAT_HEIGHT) >= kUnreadGlyphHeight * (bottom - top) &&
                               stats.at<int>(i, cv::CC_STAT_WIDTH) >= kUnreadGlyphWidth * size.width;
            const bool separator = markTop >= kSeparatorTop * (bottom - top) &&
                                   stats.at<int>(i, cv::CC_STAT_AREA) >= kUnreadSeparatorArea * size.height * size.height;
            const int x0 = area.x + stats.at<int>(i, cv::CC_STAT_LEFT);
            const int x1 = x0 + stats.at<int>(i, cv::CC_STAT_WIDTH);
            const cv::Rect mark(x0, area.y + stats.at<int>(i, cv::CC_STAT_TOP), x1 - x0, stats.at<int>(i, cv::CC_STAT_HEIGHT));
            const bool readSeparator = std::any_of(separators.begin(), separators.end(),
                                                   [&mark](const cv::Rect &r) {
                                                       const cv::Rect near(r.x - 2, r.y - 2, r.width + 4, r.height + 4);
                                                       return (mark & near) == mark;
                                                   });
            if (!glyph && (!separator || readSeparator))
                continue;
            // The digits on either side of the mark, or the nearest one.
            Symbol *before = nullptr, *after = nullptr;
            for (Symbol *s : digits) {
                if (s->box.x + s->box.width / 2 <= x0)
                    before = s;
                else if (!after && s->box.x + s->box.width / 2 >= x1)
                    after = s;
            }
            if (before && before->box.br().x + reach >= x0)
                before->doubt |= kHowMany;
            if (after && after->box.x - reach <= x1)
                after->doubt |= kHowMany;
            if (!before && !after)
                for (Symbol *s : digits)
                    s->doubt |= kHowMany;
        }
    }
}

// A digit Tesseract is unsure of, or that has a likely runner-up, may be another; the digits
// beside an unsure separator (a comma that is a speck, or a 1) may have one more or fewer.
void unsure(Word &w) {
    const auto close = [](const Symbol &s) {
        return s.runnerUpConfidence >= kCloseRunnerUp && s.runnerUp.size() == 1 &&
               (s.runnerUp[0].isDigit() || s.runnerUp == QLatin1String(",") || s.runnerUp == QLatin1String("."));
    };
    for (size_t i = 0; i < w.symbols.size(); ++i) {
        Symbol &s = w.symbols[i];
        if (isDigit(s) && (s.confidence < kSureDigit || close(s)))
            s.doubt |= kWhichGlyph;
        if (isSeparator(s) && (s.confidence < kSureSeparator || close(s))) {
            if (i > 0 && isDigit(w.symbols[i - 1]))
                w.symbols[i - 1].doubt |= kHowMany;
            if (i + 1 < w.symbols.size() && isDigit(w.symbols[i + 1]))
                w.symbols[i + 1].doubt |= kHowMany;
        }
    }
}

// Every figure is read a second time, by another model, alone on a page of figures: a model
// may read a glyph wrongly and be sure of it (a light "5" as "9"), but two models seldom make
// the same mistake. Where the second reading has other digits, the first is in doubt: the
// digits that differ when both have as many glyphs, else every digit of it, in which glyph and
// in how many; unless the table's own ink settles the first reading (GlyphInk.h): the second
// model reads narrow and touching glyphs worse than the first. A second reading with no digit
// in it, or a letter in a digit's place, tells nothing of them. The ink besides puts in doubt a
// digit read otherwise than its twins, and a figure whose digits stand as far apart as its
// column's do across a separator. The other reading is not kept as a runner-up: every digit a
// doubt leaves room for is tried alike.
struct Run {
    Word *word = nullptr;
    size_t first = 0, last = 0;  // symbols, both digits
    cv::Rect box;
    int pad = 0;                 // white around it on the page of figures, a glyph's height
    int y = 0;                   // on that page
};

// The second reading of a figure, glyph by glyph: each glyph's character, and whether it saw a
// separator after it. A mark that is neither a letter nor a digit ("5(" for a 50 whose 0 the
// box cut, "20€") stands for a glyph it tells nothing of.
struct SecondGlyph {
    QChar c;
    bool separatorAfter = false;
};
constexpr char16_t kNoOpinion = 0xFFFD;

QString textOf(const std::vector<SecondGlyph> &glyphs) {
    QString out;
    for (const SecondGlyph &g : glyphs)
        out += g.c;
    return out;
}

// Specks, which a model makes of noise as often as of a glyph.
bool speck(QChar c) {
    return QStringView(u"'\"`-_~^\u00B7\u2018\u2019\u201C\u201D").contains(c);
}

// The figure's digits as read by the first reading next to the run, across a slash before
// (`before`) or after it: "385" of "385/92" for the run "92".
QString besideSlash(const Run &run, bool before) {
    const std::vector<Symbol> &s = run.word->symbols;
    QString out;
    if (before) {
        if (run.first < 2 || s[run.first - 1].text != QLatin1String("/"))
            return out;
        for (size_t i = run.first - 1; i-- > 0 && (isDigit(s[i]) || isSeparator(s[i]));)
            if (isDigit(s[i]))
                out.prepend(s[i].text);
    } else {
        if (run.last + 1 >= s.size() || s[run.last + 1].text != QLatin1String("/"))
            return out;
        for (size_t i = run.last + 2; i < s.size() && (isDigit(s[i]) || isSeparator(s[i])); ++i)
            if (isDigit(s[i]))
                out += s[i].text;
    }
    return out;
}

bool slashBeside(const Run &run, bool before) {
    const std::vector<Symbol> &s = run.word->symbols;
    const size_t i = before ? run.first - 1 : run.last + 1;
    return (before ? run.first > 0 : run.last + 1 < s.size()) && s[i].text == QLatin1String("/");
}

// Glyph by glyph, separators and specks left out: a model reading a figure alone sees or misses
// a comma often, and the reader checks separators by the table itself. `marks`: a mark stands
// for a glyph. A figure's picture may take in a neighbour's ink (a slash and the next figure, a
// unit): what follows a blank or a slash once as many glyphs as the first reading's are read is
// not the figure's, nor is what the second reading sees of the figure across a slash that the
// first reading saw beside it ("8/2418" for the 2418 of "578/2418", "23819" for the 238 of
// "238/996": the slash read as a 1, then the next figure's first digit).
std::vector<SecondGlyph> secondGlyphs(const QString &read, const Run &run, const QString &first, bool marks) {
    std::vector<SecondGlyph> out;
    const auto count = [&out] { return qsizetype(out.size()); };
    for (const QChar c : read.trimmed()) {
        if ((c.isSpace() || c == u'/') && count() >= first.size())
            break;
        if (c.isLetterOrNumber())
            out.push_back({c});
        else if (c == u'.' || c == u',') {
            if (!out.empty())
                out.back().separatorAfter = true;
        } else if (marks && !c.isSpace() && c != u'/' && !speck(c))
            out.push_back({QChar(kNoOpinion)});
    }
    // The ink of the "g" beside the figure: read as itself, or as a "9" (a letter in the
    // first reading's "9" is no opinion on it).
    while (count() > first.size() && (out.back().c == u'g' || out.back().c == u'q'))
        out.pop_back();
    if (count() == first.size() + 1 && textOf(out).startsWith(first) && out.back().c == u'9')
        out.pop_back();
    // A slash beside the figure, whose edge its box took in, read as a 1 or an l, and the
    // figure beyond it.
    const auto stroke = [](QChar c) { return c == u'1' || c == u'l' || c == u'I'; };
    if (count() > first.size() && slashBeside(run, false) && textOf(out).startsWith(first)) {
        const QString tail = textOf(out).mid(first.size()), next = besideSlash(run, false);
        if (next.startsWith(tail) || (stroke(tail.front()) && next.startsWith(tail.mid(1))))
            out.resize(size_t(first.size()));
    }
    if (count() > first.size() && slashBeside(run, true) && textOf(out).endsWith(first)) {
        const QString head = textOf(out).left(count() - first.size()), before = besideSlash(run, true);
        if (before.endsWith(head) || (stroke(head.back()) && before.endsWith(head.chopped(1))))
            out.erase(out.begin(), out.begin() + head.size());
    }
    return out;
}

// An energy figure, printed whole (never with a separator it could have lost): one of a pair
// across a slash ("76/318"), or followed by its unit ("83kcal", "46 kcal", "1188 kJ").
bool energyFigure(const Run &run, const std::vector<Word> &words) {
    if (!besideSlash(run, true).isEmpty() || !besideSlash(run, false).isEmpty())
        return true;
    const auto unit = [](const QString &t) {
        return t.size() >= 2 && (t[0] == u'k' || t[0] == u'K') && QStringView(u"cCjJ]/").contains(t[1]);
    };
    const std::vector<Symbol> &s = run.word->symbols;
    QString rest;
    for (size_t i = run.last + 1; i < s.size(); ++i)
        rest += s[i].text;
    if (!rest.isEmpty())
        return unit(rest);
    // The word after it on its line, within a glyph's height.
    const cv::Rect &end = s[run.last].box;
    for (const Word &w : words) {
        const int overlap = std::min(w.box.br().y, end.br().y) - std::max(w.box.y, end.y);
        if (&w != run.word && w.box.x >= end.br().x - 2 && w.box.x - end.br().x <= end.height &&
            overlap >= std::min(w.box.height, end.height) / 2 && unit(w.text.trimmed()))
            return true;
    }
    return false;
}

void secondOpinion(std::vector<Word> &words, const cv::Mat &page, tesseract::TessBaseAPI *checker) {
    if (!checker)
        return;
    std::vector<Run> runs;
    for (Word &w : words) {
        if (!w.glyphsKnown)
            continue;
        for (size_t i = 0; i < w.symbols.size(); ++i) {
            if (!isDigit(w.symbols[i]))
                continue;
            size_t j = i;
            while (j + 1 < w.symbols.size() && (isDigit(w.symbols[j + 1]) || isSeparator(w.symbols[j + 1])))
                ++j;
            while (!isDigit(w.symbols[j]))
                --j;
            cv::Rect box = w.symbols[i].box;
            for (size_t k = i; k <= j; ++k)
                box |= w.symbols[k].box;
            box &= cv::Rect(0, 0, page.cols, page.rows);
            if (!box.empty())
                runs.push_back({&w, i, j, box, std::max(8, box.height), 0});
            i = j;
        }
    }
    if (runs.empty())
        return;
    // Each figure on a line of its own, only its own ink, a line's height apart.
    int width = 0, height = 0;
    for (Run &r : runs) {
        width = std::max(width, r.box.width + 2 * r.pad);
        r.y = height + r.pad;
        height = r.y + r.box.height;
    }
    cv::Mat sheet(height + runs.back().pad, width, CV_8UC1, cv::Scalar(255));
    for (const Run &r : runs)
        page(r.box).copyTo(sheet(cv::Rect(r.pad, r.y, r.box.width, r.box.height)));
    checker->SetImage(sheet.data, sheet.cols, sheet.rows, 1, int(sheet.step));
    checker->SetSourceResolution(kResolution);
    std::vector<QString> read(runs.size());
    if (checker->Recognize(nullptr) == 0) {
        std::unique_ptr<tesseract::ResultIterator> it(checker->GetIterator());
        if (it && !it->Empty(tesseract::RIL_TEXTLINE))
            do {
                int l = 0, t = 0, r = 0, b = 0;
                if (!it->BoundingBox(tesseract::RIL_TEXTLINE, &l, &t, &r, &b))
                    continue;
                const int middle = (t + b) / 2;
                std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
                for (size_t k = 0; k < runs.size(); ++k) {
                    const Run &r = runs[k];
                    if (middle >= r.y - r.pad / 2 && middle < r.y + r.box.height + r.pad / 2) {
                        read[k] += QString::fromUtf8(text ? text.get() : "");
                        break;
                    }
                }
            } while (it->Next(tesseract::RIL_TEXTLINE));
    }
    checker->Clear();
    // The figures' digits and separators, with what the second reading made of each digit.
    std::vector<InkDigit> glyphs;
    std::vector<Symbol *> symbols;
    std::vector<bool> counted(runs.size(), false);  // the second reading has more or fewer digits
    for (size_t k = 0; k < runs.size(); ++k) {
        Run &run = runs[k];
        QString first;
        for (size_t i = run.first; i <= run.last; ++i)
            if (isDigit(run.word->symbols[i]))
                first += run.word->symbols[i].text;
        std::vector<SecondGlyph> second = secondGlyphs(read[k], run, first, false);
        if (second.size() != size_t(first.size())) {
            std::vector<SecondGlyph> marked = secondGlyphs(read[k], run, first, true);
            if (marked.size() == size_t(first.size()))
                second = std::move(marked);
        }
        // An energy figure of three digits or more whose second reading lost one of its glyphs
        // (other than a narrow 1) and kept the rest in order ("284" read "24", "148" read
        // "18"): the second model misses a glyph of touching digits now and then, where the
        // first seldom makes up a whole glyph; that glyph has no opinion. The kJ figure beside
        // it still checks the figure.
        if (second.size() + 1 == size_t(first.size()) && first.size() >= 3 && energyFigure(run, words) &&
            std::all_of(second.begin(), second.end(), [](const SecondGlyph &g) { return g.c.isDigit(); })) {
            const QString read2 = textOf(second);
            qsizetype p = 0;
            while (p < read2.size() && read2[p] == first[p])
                ++p;
            const bool oneLost = read2.mid(p) == first.mid(p + 1) && first[p] != u'1';
            if (oneLost)
                second.insert(second.begin() + p, SecondGlyph{QChar(kNoOpinion)});
        }
        // None at all is no opinion; a glyph read as a letter or a mark is none on that glyph.
        const bool opinion = std::any_of(second.begin(), second.end(), [](const SecondGlyph &g) { return g.c.isDigit(); });
        if (opinion && textOf(second) != first)
            qCDebug(lcText).noquote() << "second reading" << first << "as" << read[k].trimmed();
        counted[k] = opinion && second.size() != size_t(first.size());
        qsizetype at = 0;
        for (size_t i = run.first; i <= run.last; ++i) {
            Symbol &s = run.word->symbols[i];
            if (!isDigit(s) && !isSeparator(s))
                continue;
            QChar other;
            if (isDigit(s) && opinion && !counted[k]) {
                if (second[size_t(at)].c.isDigit())
                    other = second[size_t(at)].c;
                // A separator the second reading saw between two digits: the digit before it may
                // have one after it (lostSeparators() says why only that one).
                if (at > 0 && second[size_t(at - 1)].separatorAfter && isDigit(run.word->symbols[i - 1]))
                    run.word->symbols[i - 1].doubt |= kSeparatorAfter;
            }
            at += isDigit(s) ? 1 : 0;
            glyphs.push_back({s.box, s.text[0], other, int(k)});
            symbols.push_back(&s);
        }
    }
    // Where the two readings differ, the first is in doubt, unless the ink settles it: the
    // table's other glyphs drawn alike are all read as the first reading has it, one of them by
    // both readings.
    std::vector<InkDigit> digits;
    std::vector<size_t> digitOf(glyphs.size(), 0);
    for (size_t g = 0; g < glyphs.size(); ++g)
        if (isDigit(*symbols[g])) {
            digitOf[g] = digits.size();
            digits.push_back(glyphs[g]);
        }
    const GlyphInk ink(page, digits);
    std::vector<bool> runSettled(runs.size(), true);
    for (size_t g = 0; g < glyphs.size(); ++g)
        if (isDigit(*symbols[g]) && !ink.settled(digitOf[g]))
            runSettled[size_t(glyphs[g].figure)] = false;
    const std::vector<bool> unlike = ink.unlikeItsTwins();
    const std::vector<bool> apart = lostSeparators(page, glyphs);
    // Energy figures, printed whole, lose no separator; they are left without that doubt where
    // their row shows both columns' (at least three on the line). The label parser takes no
    // such doubt on an energy figure either: which column a lone pair is stays its own question.
    std::vector<bool> energyFigures(runs.size()), energy(runs.size(), false);
    for (size_t k = 0; k < runs.size(); ++k)
        energyFigures[k] = energyFigure(runs[k], words);
    for (size_t k = 0; k < runs.size(); ++k) {
        int onLine = 0;
        for (size_t j = 0; j < runs.size(); ++j) {
            const cv::Rect &a = runs[k].box, &b = runs[j].box;
            const int overlap = std::min(a.br().y, b.br().y) - std::max(a.y, b.y);
            onLine += energyFigures[j] && overlap >= std::min(a.height, b.height) / 2 ? 1 : 0;
        }
        energy[k] = energyFigures[k] && onLine >= 3;
    }
    for (size_t g = 0; g < glyphs.size(); ++g) {
        Symbol &s = *symbols[g];
        // A figure in brackets is a portion's size ("(40 g)"), printed whole, as is an energy
        // figure.
        const Run &run = runs[size_t(glyphs[g].figure)];
        const bool bracketed = run.first > 0 && run.word->symbols[run.first - 1].text == QLatin1String("(");
        if (apart[g] && !bracketed && !energy[size_t(glyphs[g].figure)])
            s.doubt |= kSeparatorAfter;
        if (!isDigit(s))
            continue;
        const size_t k = size_t(glyphs[g].figure);
        if (unlike[digitOf[g]])
            s.doubt |= kWhichGlyph;
        if (counted[k] && !runSettled[k])
            s.doubt |= kWhichGlyph | kHowMany;
        else if (!glyphs[g].second.isNull() && glyphs[g].second != glyphs[g].first && !ink.settled(digitOf[g]))
            s.doubt |= kWhichGlyph;
    }
}

std::vector<Word> words(tesseract::TessBaseAPI *api, const cv::Mat &page, tesseract::TessBaseAPI *checker) {
    std::vector<Word> out;
    std::unique_ptr<tesseract::ResultIterator> it(api->GetIterator());
    if (!it || it->Empty(tesseract::RIL_SYMBOL))
        return out;
    do {
        int l = 0, t = 0, r = 0, b = 0;
        if (it->IsAtBeginningOf(tesseract::RIL_WORD) || out.empty()) {
            Word w;
            w.confidence = it->Confidence(tesseract::RIL_WORD);
            std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_WORD));
            w.text = text ? QString::fromUtf8(text.get()) : QString();
            if (it->BoundingBox(tesseract::RIL_WORD, &l, &t, &r, &b))
                w.box = cv::Rect(l, t, r - l, b - t);
            out.push_back(std::move(w));
        }
        std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_SYMBOL));
        if (!text || !*text.get() || !it->BoundingBox(tesseract::RIL_SYMBOL, &l, &t, &r, &b))
            continue;
        Symbol s{QString::fromUtf8(text.get()), cv::Rect(l, t, r - l, b - t), it->Confidence(tesseract::RIL_SYMBOL)};
        tesseract::ChoiceIterator choice(*it);
        do {
            const char *other = choice.GetUTF8Text();
            if (other && *other && QString::fromUtf8(other) != s.text) {
                s.runnerUp = QString::fromUtf8(other);
                s.runnerUpConfidence = choice.Confidence();
                break;
            }
        } while (choice.Next());
        out.back().symbols.push_back(std::move(s));
    } while (it->Next(tesseract::RIL_SYMBOL));

    for (Word &w : out) {
        QString joined;
        for (const Symbol &s : w.symbols)
            joined += s.text;
        w.glyphsKnown = joined == w.text;  // else the symbols do not tell the word's letters apart
    }
    const DigitSize size = digitSize(out);
    for (Word &w : out)
        if (w.glyphsKnown) {
            twiceRead(w, page, size);
            wideBoxes(w, size);
            unsure(w);
        }
    unreadInk(out, page, size);

    const Word *previous = nullptr;
    for (Word &w : out) {
        if (!w.glyphsKnown) {
            previous = &w;
            continue;
        }
        const size_t n = w.symbols.size();
        if (n >= 2 && w.symbols[n - 2].text[0].isDigit() && isGramUnit(w.symbols[n - 1], figuresOf(w, n - 1))) {
            w.symbols.back() = Symbol{QStringLiteral(" g"), w.symbols.back().box};
            rejoin(w);
        } else if (n == 1 && previous && !previous->symbols.empty() &&
                   previous->symbols.back().text[0].isDigit() &&
                   isGramUnit(w.symbols[0], figuresOf(*previous, previous->symbols.size()))) {
            w.symbols.front() = Symbol{QStringLiteral("g"), w.symbols.front().box};
            rejoin(w);
        }
        previous = &w;
    }
    QElapsedTimer clock;
    clock.start();
    secondOpinion(out, page, checker);
    qCDebug(lcTime, "vision: figures read again in %.1f ms", clock.nsecsElapsed() / 1e6);
    if (lcText().isDebugEnabled())
        for (const Word &w : out) {
            QStringList glyphs;
            for (const Symbol &s : w.symbols)
                glyphs << QStringLiteral("%1%2 %3 [%4 %5] %6x%7+%8+%9")
                              .arg(QString(s.doubt & kWhichGlyph ? u'?' : s.doubt & kHowMany ? u'~' : s.doubt & kSeparatorAfter ? u',' : u' '), s.text)
                              .arg(double(s.confidence), 0, 'f', 1)
                              .arg(s.runnerUp)
                              .arg(double(s.runnerUpConfidence), 0, 'f', 3)
                              .arg(s.box.width).arg(s.box.height).arg(s.box.x).arg(s.box.y);
            qCDebug(lcText).noquote() << w.text << w.confidence << "|" << glyphs.join(QLatin1String(" | "));
        }
    return out;
}

}  // namespace

class TesseractText : public QObject, public platform::vision::TextModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "app.brimlow.TextModule/4")
    Q_INTERFACES(platform::vision::TextModule)

public:
    void prepare() override {
        CLocaleHere c;
        Engine &e = engine();
        std::lock_guard lock(e.mutex);
        e.get();
    }

    std::optional<QList<platform::vision::TextPiece>> recognize(const QImage &image) override {
        return read(image, kReadings[0]);
    }

    std::optional<QList<platform::vision::TextPiece>> recognizeAgain(const QImage &image, int again,
                                                                     const QRectF &band) override {
        if (again < 1 || again >= int(std::size(kReadings)))
            return std::nullopt;
        return read(image, kReadings[again], band);
    }

private:
    // The last picture read, levelled, and whether its page stood upside down: its further
    // readings differ only in the scale and the way the engine is asked, and the upside-down
    // test (which may read the page's inkiest band up to three times) is a good part of a read.
    struct Last {
        qint64 key = 0;
        std::shared_ptr<const Level> level;
        std::optional<bool> upsideDown;
    };
    std::mutex m_lastMutex;
    Last m_last;

    std::optional<QList<platform::vision::TextPiece>> read(const QImage &image, const SetUp &setUp,
                                                          const QRectF &band = {}) {
        if (image.isNull() || image.width() < 3 || image.height() < 3)
            return std::nullopt;
        QElapsedTimer clock;
        clock.start();
        double mark = 0;
        const auto lap = [&clock, &mark] {
            const double now = clock.nsecsElapsed() / 1e6, out = now - mark;
            mark = now;
            return out;
        };
        Last last;
        {
            std::lock_guard lock(m_lastMutex);
            if (m_last.key == image.cacheKey())
                last = m_last;
        }
        if (!last.level) {
            last = {image.cacheKey(), std::make_shared<const Level>(levelled(image)), std::nullopt};
            std::lock_guard lock(m_lastMutex);
            m_last = last;
        }
        const double levelMs = lap();
        double letter = 0;
        cv::Mat page = prepared(*last.level, setUp.letterPx, &letter);
        const double prepareMs = lap();
        if (page.cols < 3 || page.rows < 3)
            return std::nullopt;
        CLocaleHere c;
        omp_set_max_active_levels(0);
        Engine &e = engine();
        std::lock_guard lock(e.mutex);
        tesseract::TessBaseAPI *api = e.get();
        if (!api)
            return std::nullopt;
        const double waitMs = lap();
        const auto remember = [this, &last](bool turned) {
            last.upsideDown = turned;
            std::lock_guard lock(m_lastMutex);
            if (m_last.key == last.key)
                m_last.upsideDown = last.upsideDown;
        };
        const auto recognize = [&] {
            api->SetSourceResolution(kResolution);
            if (api->Recognize(nullptr) == 0)
                return true;
            api->Clear();
            return false;
        };
        api->SetPageSegMode(setUp.mode);
        // A band is read with a margin of whole letters above and below, so its rows come with
        // all their ink; what the margin holds of the rows beside it is not handed back.
        const double w = page.cols;
        const double h = page.rows;
        int top = 0;
        double turnMs = 0, recognizeMs = 0;
        if (!last.upsideDown && band.isEmpty()) {
            // Most pages stand upright, and the upside-down test reads with the second model,
            // which the page's reading leaves idle: the page is read as it stands while the
            // test runs beside it on another core, and read again turned, its first reading
            // stopped, only where the test finds it upside down.
            std::atomic<bool> turned{false};
            std::future<bool> test = std::async(std::launch::async, [&page, letter, &e, &turned] {
                CLocaleHere c;
                omp_set_max_active_levels(0);
                QElapsedTimer t;
                t.start();
                const bool out = platform::vision::page::upsideDown(page, letter, e.checker.get());
                turned = out;
                qCDebug(lcTime, "vision: upside-down test %.1f ms beside the reading", t.nsecsElapsed() / 1e6);
                return out;
            });
            tesseract::ETEXT_DESC monitor;
            monitor.cancel = [](void *flag, int) { return static_cast<std::atomic<bool> *>(flag)->load(); };
            monitor.cancel_this = &turned;
            api->SetImage(page.data, page.cols, page.rows, 1, int(page.step));
            api->SetSourceResolution(kResolution);
            const bool read = api->Recognize(&monitor) == 0;
            const double uprightMs = lap();
            remember(test.get());
            turnMs = lap();
            if (*last.upsideDown || !read) {
                api->Clear();
                if (!*last.upsideDown)
                    return std::nullopt;
                cv::rotate(page, page, cv::ROTATE_180);
                api->SetImage(page.data, page.cols, page.rows, 1, int(page.step));
                if (!recognize())
                    return std::nullopt;
                turnMs += uprightMs;
                recognizeMs = lap();
            } else {
                recognizeMs = uprightMs;
            }
        } else {
            if (!last.upsideDown)
                remember(platform::vision::page::upsideDown(page, letter, e.checker.get()));
            if (*last.upsideDown)
                cv::rotate(page, page, cv::ROTATE_180);
            turnMs = lap();
            if (!band.isEmpty()) {
                const int margin = int(std::ceil(kBandMargin * letter));
                top = std::clamp(int(std::floor((1 - band.bottom()) * h)) - margin, 0, page.rows);
                const int bottom = std::clamp(int(std::ceil((1 - band.top()) * h)) + margin, top, page.rows);
                if (bottom - top < 3)
                    return QList<platform::vision::TextPiece>();
                page = page.rowRange(top, bottom);
            }
            api->SetImage(page.data, page.cols, page.rows, 1, int(page.step));
            if (!recognize())
                return std::nullopt;
            recognizeMs = lap();
        }
        QList<platform::vision::TextPiece> pieces;
        for (const Word &word : words(api, page, e.checker.get())) {
            if (word.confidence < kMinConfidence)
                continue;
            const QString text = word.text.trimmed();
            if (text.isEmpty())
                continue;
            // Bottom-left origin, normalised.
            const cv::Rect b = word.box + cv::Point(0, top);
            const QRectF box(b.x / w, 1.0 - (b.y + b.height) / h, b.width / w, b.height / h);
            if (!band.isEmpty() && !(box.center().y() >= band.top() && box.center().y() < band.bottom()))
                continue;
            QList<platform::vision::TextGlyph> glyphs;
            if (word.glyphsKnown && text == word.text)
                for (const Symbol &s : word.symbols)
                    glyphs.append({s.text, s.confidence, s.runnerUp, s.runnerUpConfidence, s.doubt});
            pieces.append({text, box, glyphs});
        }
        api->Clear();
        qCDebug(lcTime,
                "vision: %d x %d read in %.1f ms: level %.1f, prepare %.1f, wait %.1f, turn %.1f, recognize %.1f, "
                "words %.1f",
                page.cols, page.rows, clock.nsecsElapsed() / 1e6, levelMs, prepareMs, waitMs, turnMs, recognizeMs, lap());
        return pieces;
    }
};

#include "TesseractText.moc"
