// The page straightening before recognition: lines bent alike across a picture come out
// straight, and a page whose lines are straight (level, tilted or seen at a slant) is left as
// it is.
#include "platform/vision/StraightLines.h"

#include <QTest>

#include <opencv2/imgproc.hpp>

#include <cmath>

using namespace platform::vision;

namespace {

constexpr int kLines = 9;

// Rows of text, dark on white: each row's name on the left and its figures at `figuresAt`.
cv::Mat twoColumns(const char *const (&names)[kLines], const char *const (&figures)[kLines], int figuresAt) {
    cv::Mat page(1000, 1500, CV_8UC1, cv::Scalar(255));
    for (int i = 0; i < kLines; ++i) {
        const int y = 200 + i * 72;
        cv::putText(page, names[i], cv::Point(150, y), cv::FONT_HERSHEY_SIMPLEX, 1.3, cv::Scalar(0), 2, cv::LINE_AA);
        cv::putText(page, figures[i], cv::Point(figuresAt, y), cv::FONT_HERSHEY_SIMPLEX, 1.3, cv::Scalar(0), 2,
                    cv::LINE_AA);
    }
    return page;
}

// A table's worth of text lines: a name on the left and figures on the right.
cv::Mat table() {
    const char *const names[kLines] = {"Typical values", "Energy (kcal)", "Total fat", "of which saturates",
                                       "Carbohydrate", "of which sugars", "Fibre", "Protein", "Salt"};
    const char *const figures[kLines] = {"per 100 g", "277", "29 g", "18 g", "40.5 g", "12.5 g", "7.0 g", "0.8 g", "2.11 g"};
    return twoColumns(names, figures, 1050);
}

// A table whose names stand on the left alone and whose figures are short ("18 g"): only the
// names make long runs of marks, over less than half the width.
cv::Mat shortFigures() {
    const char *const names[kLines] = {"Nutrition", "Energy", "Fat", "of which saturates", "Carbohydrate",
                                       "of which sugars", "Fibre", "Protein", "Salt"};
    const char *const figures[kLines] = {"100 g", "441", "18 g", "11 g", "67 g", "45 g", "7 g", "25 g", "1 g"};
    return twoColumns(names, figures, 950);
}

// Lines of text across the page with a thin rule along each line's feet, touching its letters.
cv::Mat ruledLines() {
    cv::Mat page(1000, 1500, CV_8UC1, cv::Scalar(255));
    const char *lines[kLines] = {"Typical values per 100 g of the product", "Energy 1297 kJ and 310 kcal per 100 g",
                                 "Total fat in the whole of it 29 g", "of which saturates and others 18 g",
                                 "Carbohydrate in the whole 40.5 g", "of which sugars and syrups 12.5 g",
                                 "Fibre from the grains within 7.0 g", "Protein from milk and grains 0.8 g",
                                 "Salt from all of the parts 2.11 g"};
    for (int i = 0; i < kLines; ++i) {
        const int y = 200 + i * 72;
        cv::putText(page, lines[i], cv::Point(150, y), cv::FONT_HERSHEY_SIMPLEX, 1.3, cv::Scalar(0), 2, cv::LINE_AA);
        cv::line(page, cv::Point(120, y), cv::Point(1380, y), cv::Scalar(0), 2);
    }
    return page;
}

// The boxes of the letter-like marks, and their median height; with `offRules`, also the
// letters found in the long marks a rule runs through.
std::vector<cv::Rect> marksOf(const cv::Mat &page, double *letter, bool offRules = false) {
    cv::Mat ink, labels, stats, centroids;
    cv::threshold(page, ink, 128, 255, cv::THRESH_BINARY_INV);
    const int n = cv::connectedComponentsWithStats(ink, labels, stats, centroids, 8, CV_32S);
    std::vector<cv::Rect> out;
    std::vector<int> heights;
    for (int i = 1; i < n; ++i) {
        const cv::Rect box(stats.at<int>(i, cv::CC_STAT_LEFT), stats.at<int>(i, cv::CC_STAT_TOP),
                           stats.at<int>(i, cv::CC_STAT_WIDTH), stats.at<int>(i, cv::CC_STAT_HEIGHT));
        std::vector<cv::Rect> found{box};
        if (offRules && box.width > 3 * box.height) {
            found.clear();
            for (const page::Piece &p : page::offRule(labels(box) == i))
                found.push_back(p.box + box.tl());
        }
        for (const cv::Rect &m : found)
            if (m.height >= 6 && m.width <= 3 * m.height) {
                out.push_back(m);
                heights.push_back(m.height);
            }
    }
    std::sort(heights.begin(), heights.end());
    *letter = heights.empty() ? 0 : heights[heights.size() / 2];
    return out;
}

// The bands of rows holding ink, top to bottom, as [first, last] rows: one per text line where
// the lines are straight; bent lines overlap in the rows they take and merge.
std::vector<std::pair<int, int>> inkBands(const cv::Mat &page) {
    std::vector<std::pair<int, int>> bands;
    bool in = false;
    for (int y = 0; y < page.rows; ++y) {
        double least = 255;
        cv::minMaxLoc(page.row(y), &least);
        const bool ink = least < 128;
        if (ink && !in)
            bands.push_back({y, y});
        if (ink)
            bands.back().second = y;
        in = ink;
    }
    return bands;
}

// The picture with each column moved down by a parabola `depth` pixels deep in the middle
// (negative: up), as a table round a bottle shows.
cv::Mat bent(const cv::Mat &page, double depth) {
    const int margin = int(std::ceil(std::fabs(depth))) + 2;
    cv::Mat mapX(page.rows + 2 * margin, page.cols, CV_32FC1), mapY(mapX.size(), CV_32FC1);
    for (int y = 0; y < mapX.rows; ++y)
        for (int x = 0; x < mapX.cols; ++x) {
            const double t = 2.0 * x / page.cols - 1;
            mapX.at<float>(y, x) = float(x);
            mapY.at<float>(y, x) = float(y - margin - depth * (1 - t * t));
        }
    cv::Mat out;
    cv::remap(page, out, mapX, mapY, cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(255));
    return out;
}

cv::Mat turned(const cv::Mat &page, double degrees) {
    cv::Mat out;
    const cv::Mat m = cv::getRotationMatrix2D(cv::Point2f(page.cols / 2.0f, page.rows / 2.0f), degrees, 1.0);
    cv::warpAffine(page, out, m, page.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(255));
    return out;
}

// Seen at a slant: the top narrower than the bottom by `share` of the width.
cv::Mat slanted(const cv::Mat &page, double share) {
    const float w = float(page.cols), h = float(page.rows), d = float(share * page.cols / 2);
    const cv::Point2f from[] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    const cv::Point2f to[] = {{d, 0}, {w - d, 0}, {w, h}, {0, h}};
    cv::Mat out;
    cv::warpPerspective(page, out, cv::getPerspectiveTransform(from, to), page.size(), cv::INTER_LINEAR,
                        cv::BORDER_CONSTANT, cv::Scalar(255));
    return out;
}

cv::Rect textArea(const std::vector<cv::Rect> &marks, const cv::Size &size, double letter) {
    cv::Rect area = marks.front();
    for (const cv::Rect &m : marks)
        area |= m;
    const int margin = int(3 * letter);
    return cv::Rect(area.x - margin, area.y - margin, area.width + 2 * margin, area.height + 2 * margin) &
           cv::Rect(cv::Point(0, 0), size);
}

}  // namespace

class TestStraightLines : public QObject {
    Q_OBJECT
private slots:
    void bentLinesComeOutStraight_data() {
        QTest::addColumn<double>("depth");
        QTest::addColumn<double>("tilt");
        QTest::addColumn<bool>("shortRuns");
        // 8 and 10 % of the table's height, bowed either way, and with the photo a little askew.
        QTest::newRow("down 8 %") << 80.0 << 0.0 << false;
        QTest::newRow("down 10 %") << 100.0 << 0.0 << false;
        QTest::newRow("up 10 %") << -100.0 << 0.0 << false;
        QTest::newRow("up 8 %, turned 2 degrees") << -80.0 << 2.0 << false;
        // The figures in short runs, the long runs the names' on the left alone.
        QTest::newRow("short figures, up 8 %") << -80.0 << 0.0 << true;
        QTest::newRow("short figures, up 8 %, turned 2 degrees") << -80.0 << 2.0 << true;
    }
    void bentLinesComeOutStraight() {
        QFETCH(double, depth);
        QFETCH(double, tilt);
        QFETCH(bool, shortRuns);
        const cv::Mat flat = shortRuns ? shortFigures() : table();
        const cv::Mat page = tilt != 0 ? turned(bent(flat, depth), tilt) : bent(flat, depth);
        double letter = 0;
        const std::vector<cv::Rect> marks = marksOf(page, &letter);
        const cv::Rect area = textArea(marks, page.size(), letter);
        // Bent, the lines' rows run into each other (where the bend is deeper than their gaps).
        if (std::fabs(depth) > letter)
            QVERIFY(inkBands(page(area)).size() < size_t(kLines));

        const std::vector<float> bend = page::bendOf(page, marks, area, letter);
        QCOMPARE(bend.size(), size_t(area.width));
        const cv::Mat straight = page::straightened(page, area, bend);
        QVERIFY(straight.cols == area.width && straight.rows >= area.height);
        // Straight, each line takes its own rows again, hardly more of them than on the flat page.
        const auto bands = inkBands(straight), flatBands = inkBands(flat);
        QCOMPARE(bands.size(), size_t(kLines));
        for (int i = 0; i < kLines; ++i) {
            const int height = bands[size_t(i)].second - bands[size_t(i)].first;
            const int flatHeight = flatBands[size_t(i)].second - flatBands[size_t(i)].first;
            QVERIFY2(height <= flatHeight + 0.25 * letter,
                     qPrintable(QStringLiteral("line %1: %2 rows, flat %3").arg(i).arg(height).arg(flatHeight)));
        }
        // Nothing is left to straighten.
        double straightLetter = 0;
        const std::vector<cv::Rect> again = marksOf(straight, &straightLetter);
        QVERIFY(page::bendOf(straight, again, cv::Rect(0, 0, straight.cols, straight.rows), straightLetter).empty());
    }

    void straightLinesAreLeftAlone_data() {
        QTest::addColumn<double>("tilt");
        QTest::addColumn<double>("slant");
        QTest::addColumn<bool>("shortRuns");
        for (const bool s : {false, true}) {
            const char *what = s ? "short figures, " : "";
            QTest::addRow("%slevel", what) << 0.0 << 0.0 << s;
            QTest::addRow("%sturned 3 degrees", what) << 3.0 << 0.0 << s;
            QTest::addRow("%sturned -3 degrees", what) << -3.0 << 0.0 << s;
            QTest::addRow("%sseen at a slant", what) << 0.0 << 0.07 << s;
            QTest::addRow("%sturned and at a slant", what) << 2.0 << 0.07 << s;
        }
    }
    void straightLinesAreLeftAlone() {
        QFETCH(double, tilt);
        QFETCH(double, slant);
        QFETCH(bool, shortRuns);
        cv::Mat page = shortRuns ? shortFigures() : table();
        if (slant > 0)
            page = slanted(page, slant);
        if (tilt != 0)
            page = turned(page, tilt);
        double letter = 0;
        const std::vector<cv::Rect> marks = marksOf(page, &letter);
        QVERIFY(page::bendOf(page, marks, textArea(marks, page.size(), letter), letter).empty());
    }

    // A thin rule along each line's feet makes each line one long mark with it; the letters are
    // found again with the rule taken out, and tell the bend.
    void lettersOnBentRules() {
        const cv::Mat page = bent(ruledLines(), 80);
        double letter = 0;
        const std::vector<cv::Rect> joined = marksOf(page, &letter);
        QVERIFY(page::bendOf(page, joined, cv::Rect(0, 0, page.cols, page.rows), letter).empty());

        const std::vector<cv::Rect> marks = marksOf(page, &letter, true);
        QVERIFY2(marks.size() > 10 * joined.size(), qPrintable(QString::number(marks.size())));
        // Letters, not slivers: the cap height of the 1.3 scale Hershey face is about 30 rows.
        QVERIFY2(letter >= 18, qPrintable(QString::number(letter)));
        const cv::Rect area = textArea(marks, page.size(), letter);
        const std::vector<float> bend = page::bendOf(page, marks, area, letter);
        QCOMPARE(bend.size(), size_t(area.width));
        QCOMPARE(inkBands(page::straightened(page, area, bend)).size(), size_t(kLines));
    }

    // A long mark that holds no thin rule gives no pieces: a thick bar.
    void offRuleOnlyTakesRules() {
        cv::Mat bar = cv::Mat::zeros(20, 200, CV_8UC1);
        bar(cv::Rect(0, 4, 200, 12)).setTo(255);
        QVERIFY(page::offRule(bar).empty());
        // A rule with three letters on it: three pieces, each above the rule.
        cv::Mat ruled = cv::Mat::zeros(40, 300, CV_8UC1);
        cv::line(ruled, cv::Point(0, 36), cv::Point(299, 36), cv::Scalar(255), 2);
        for (const int x : {40, 140, 240})
            ruled(cv::Rect(x, 6, 8, 30)).setTo(255);
        const std::vector<page::Piece> pieces = page::offRule(ruled);
        QCOMPARE(pieces.size(), size_t(3));
        for (const page::Piece &p : pieces)
            QVERIFY(p.box.y == 6 && p.box.y + p.box.height <= 35 && p.box.height >= 26);
    }

    void tooLittleTextToTell() {
        // Two lines, bent: too few to tell a bend from a line's own shape.
        cv::Mat page(600, 1500, CV_8UC1, cv::Scalar(255));
        cv::putText(page, "Energy 1297 kJ", cv::Point(150, 250), cv::FONT_HERSHEY_SIMPLEX, 1.3, cv::Scalar(0), 2);
        cv::putText(page, "Protein 8.2 g", cv::Point(150, 320), cv::FONT_HERSHEY_SIMPLEX, 1.3, cv::Scalar(0), 2);
        page = bent(page, 60);
        double letter = 0;
        const std::vector<cv::Rect> marks = marksOf(page, &letter);
        QVERIFY(page::bendOf(page, marks, textArea(marks, page.size(), letter), letter).empty());
        QVERIFY(page::bendOf(page, {}, cv::Rect(0, 0, 100, 100), 20).empty());
    }
};

QTEST_GUILESS_MAIN(TestStraightLines)
#include "tst_straightlines.moc"
