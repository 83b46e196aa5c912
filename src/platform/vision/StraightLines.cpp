#include "platform/vision/StraightLines.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

namespace platform::vision::page {
namespace {

// Two marks are neighbours on a line where the gap between them is under kReach letters (a
// space between words, not the gap between a name and its figures, which needs no joining:
// each run of marks is fitted on its own height) and their middles stand within kRise letters
// (a line's local slope round a bottle reaches about a third near the table's sides).
constexpr double kReach = 1.2;
constexpr double kRise = 0.6;
// A run of marks counts where it holds kRunMarks and spans kRunSpan letters. Whether there is a
// bend is told from longer runs only: a short one ("<0,5 g", "(kcal)") leans with its glyphs'
// shapes, and on a flat table those of one column lean alike, which the curve took for a bend.
constexpr int kRunMarks = 3;
constexpr double kRunSpan = 2;
constexpr int kTellMarks = 5;
constexpr double kTellSpan = 3;
// The curve is told only from this many marks in this many runs, spread over this part of the
// area's width (of 2).
constexpr int kMinMarks = 30;
constexpr int kMinRuns = 4;
constexpr double kMinSpread = 1.0;
// The bend is straightened where its curve departs from the straight line between its ends by
// at least kMinSag letters, and the marks stand off straight lines at least kMinGain times as
// far as off the bent ones. On the photo sets, tables bent round a bottle by 5-10 % of their
// height measured 0.6-1.8 letters with a gain of 4.5 or more; flat tables, tilted or seen at a
// slant, at most 0.51 letters, those above 0.45 with a gain under 1.7, and no flat table a
// gain above 3.2.
constexpr double kMinSag = 0.55;
constexpr double kMinGain = 3;
// A shallower bend is taken where it accounts for far more: bowed tables in large print measured
// 0.51 letters with a gain of 5.9, and no flat table on the sets a gain above 3.2 (none above 2
// with 0.4 letters or more).
constexpr double kLowSag = 0.45;
constexpr double kLowSagGain = 4.5;
// Told from short runs (below), the bend must be deeper and clearer: bowed tables measured 1.1
// letters or more with a gain of 5.4 or more; flat ones at most 0.83 letters, and a gain of at
// most 4.7 (at most 4.1 with 0.6 letters or more). Their marks must spread over this share of
// the text's width.
constexpr double kShortSag = 1.0;
constexpr double kShortGain = 5.0;
constexpr double kShortSpread = 0.6;
// Fitting: marks whose baseline lies farther than kOutlier deviations (and at least kMinOff
// letters) from the fit are dropped and the curve fitted again (descenders, commas, accents).
constexpr double kOutlier = 2.5;
constexpr double kMinOff = 0.1;
constexpr int kRounds = 3;
// The curve's terms: u, u², u³ across the area (u from -1 to 1); and a slope that changes down
// the page (u v), as the lines of a page seen at a slant draw together: fitted where a bend is
// looked for, so that it is not taken for one.
constexpr int kBendTerms = 3;
constexpr int kTerms = 4;

// A mark's baseline: across the area from -1 to 1 (u), down it from -1 to 1 (v), in rows (y).
struct Point {
    double u, v, y;
    int run;
};

double term(double u, double v, int k) {
    return k < kBendTerms ? std::pow(u, k + 1) : u * v;
}

// Runs of neighbouring marks: each mark joined to its nearest neighbour on the right where that
// one's nearest on the left is the mark itself, so two lines never join through a stray mark.
std::vector<int> runsOf(const std::vector<cv::Rect> &ms, double letter) {
    const int n = int(ms.size());
    std::vector<int> right(size_t(n), -1), left(size_t(n), -1);
    std::vector<double> rightGap(size_t(n), 1e9), leftGap(size_t(n), 1e9);
    const double reach = kReach * letter, rise = kRise * letter;
    for (int i = 0; i < n; ++i) {
        const cv::Rect &a = ms[size_t(i)];
        const double ay = a.y + a.height / 2.0, ar = a.x + a.width;
        for (int j = i + 1; j < n && ms[size_t(j)].x < ar + reach; ++j) {
            const cv::Rect &b = ms[size_t(j)];
            const double gap = b.x - ar;
            if (b.x + b.width / 2.0 <= a.x + a.width / 2.0 || gap < -0.5 * std::min(a.width, b.width) ||
                std::fabs(b.y + b.height / 2.0 - ay) > rise || b.height > 2.5 * a.height || a.height > 2.5 * b.height)
                continue;
            const double d = std::max(gap, 0.0) + std::fabs(b.y + b.height / 2.0 - ay);
            if (d < rightGap[size_t(i)])
                rightGap[size_t(i)] = d, right[size_t(i)] = j;
            if (d < leftGap[size_t(j)])
                leftGap[size_t(j)] = d, left[size_t(j)] = i;
        }
    }
    std::vector<int> run(size_t(n), -1);
    int runs = 0;
    for (int i = 0; i < n; ++i) {
        if (run[size_t(i)] >= 0)
            continue;
        // Only marks no one joins from the left start a run.
        if (left[size_t(i)] >= 0 && right[size_t(left[size_t(i)])] == i)
            continue;
        for (int k = i; k >= 0 && run[size_t(k)] < 0; k = right[size_t(k)]) {
            run[size_t(k)] = runs;
            if (right[size_t(k)] >= 0 && left[size_t(right[size_t(k)])] != k)
                break;
        }
        ++runs;
    }
    return run;
}

// The curve's coefficients fitted to `points` with an offset of each run's own, by least squares
// on the points less their run's means; with no bend (only the slopes) where `bent` is false,
// and no slope changing down the page where `slant` is false.
// False where too few points are left.
bool fit(const std::vector<Point> &points, const std::vector<char> &keep, int runs, double coef[kTerms], bool bent,
         bool slant) {
    std::vector<double> count(size_t(runs), 0), my(size_t(runs), 0), mt(size_t(runs) * kTerms, 0);
    for (size_t i = 0; i < points.size(); ++i) {
        if (!keep[i])
            continue;
        const Point &p = points[i];
        count[size_t(p.run)] += 1;
        my[size_t(p.run)] += p.y;
        for (int k = 0; k < kTerms; ++k)
            mt[size_t(p.run) * kTerms + size_t(k)] += term(p.u, p.v, k);
    }
    for (int r = 0; r < runs; ++r)
        if (count[size_t(r)] > 0) {
            my[size_t(r)] /= count[size_t(r)];
            for (int k = 0; k < kTerms; ++k)
                mt[size_t(r) * kTerms + size_t(k)] /= count[size_t(r)];
        }
    cv::Matx<double, kTerms, kTerms> ata = cv::Matx<double, kTerms, kTerms>::zeros();
    cv::Matx<double, kTerms, 1> atb = cv::Matx<double, kTerms, 1>::zeros();
    int used = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        if (!keep[i] || count[size_t(points[i].run)] < 2)
            continue;
        const Point &p = points[i];
        double row[kTerms];
        for (int k = 0; k < kTerms; ++k)
            row[k] = (k < kBendTerms ? bent || k == 0 : slant) ? term(p.u, p.v, k) - mt[size_t(p.run) * kTerms + size_t(k)] : 0;
        const double b = p.y - my[size_t(p.run)];
        for (int a = 0; a < kTerms; ++a) {
            atb(a) += row[a] * b;
            for (int k = 0; k < kTerms; ++k)
                ata(a, k) += row[a] * row[k];
        }
        ++used;
    }
    if (used < kMinMarks)
        return false;
    cv::Matx<double, kTerms, 1> x;
    if (!cv::solve(ata, atb, x, cv::DECOMP_SVD))
        return false;
    for (int k = 0; k < kTerms; ++k)
        coef[k] = x(k);
    return true;
}

// The bend the lines share, at u.
double curve(const double coef[kTerms], double u) {
    double y = 0;
    for (int k = 0; k < kBendTerms; ++k)
        y += coef[k] * term(u, 0, k);
    return y;
}

// The fitted line through a mark, less its run's offset.
double model(const double coef[kTerms], const Point &p) {
    double y = 0;
    for (int k = 0; k < kTerms; ++k)
        y += coef[k] * term(p.u, p.v, k);
    return y;
}

// Fine matching: the curve through the marks' baselines is good to a pixel or two, which
// leaves a table's rules (and long lines of text) wavy enough that they break into pieces that
// are neither taken out as rules nor read as text. So the area is cut into strips a few letters
// wide, and each strip's rows of ink, read along the bend, are matched to those of the whole
// area: the shift that matches best (to a fraction of a pixel) is added to the bend there, and
// between strips in proportion. Strips with too little ink, or no clear best shift, take their
// neighbours' shifts; beyond the end strips the end shifts hold.
constexpr double kStripLetters = 3;
constexpr double kMatchReach = 0.5;   // letters either way
constexpr double kStripInk = 0.3;     // of the median strip's ink
constexpr double kClearMatch = 0.2;   // the best match above the worst, of the best
constexpr int kMatchPasses = 2;
constexpr uchar kInk = 128;           // darker than this on the evened page

// Each of `strips` strips' count of ink pixels on each row of `area` straightened by `bend`
// (strip by strip across), read row by row.
std::vector<std::vector<float>> inkRows(const cv::Mat &page, const cv::Rect &area, const std::vector<float> &bend,
                                        int strips) {
    const float depth = *std::max_element(bend.begin(), bend.end());
    const float top = *std::min_element(bend.begin(), bend.end());
    const int rows = area.height + int(std::ceil(depth - top));
    std::vector<int> shiftAt(size_t(area.width)), stripAt(size_t(area.width));
    for (int x = 0; x < area.width; ++x) {
        shiftAt[size_t(x)] = int(std::lround(bend[size_t(x)] - depth));
        stripAt[size_t(x)] = std::min(strips - 1, x * strips / area.width);
    }
    std::vector<std::vector<float>> profile(size_t(strips), std::vector<float>(size_t(rows), 0));
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < area.width; ++x) {
            const int r = y + shiftAt[size_t(x)];
            if (r >= 0 && r < area.height && page.ptr<uchar>(area.y + r)[area.x + x] < kInk)
                profile[size_t(stripAt[size_t(x)])][size_t(y)] += 1;
        }
    return profile;
}

void matchRows(const cv::Mat &page, const cv::Rect &area, double letter, std::vector<float> &bend) {
    const int strips = std::max(1, int(area.width / (kStripLetters * letter)));
    const int reach = std::max(1, int(std::ceil(kMatchReach * letter)));
    const std::vector<std::vector<float>> profile = inkRows(page, area, bend, strips);
    const int rows = int(profile.front().size());
    std::vector<float> whole(size_t(rows), 0);
    std::vector<double> ink(size_t(strips), 0);
    for (int s = 0; s < strips; ++s)
        for (int y = 0; y < rows; ++y) {
            whole[size_t(y)] += profile[size_t(s)][size_t(y)];
            ink[size_t(s)] += profile[size_t(s)][size_t(y)];
        }
    std::vector<double> sorted;
    for (double i : ink)
        if (i > 0)
            sorted.push_back(i);
    if (sorted.empty())
        return;
    std::nth_element(sorted.begin(), sorted.begin() + long(sorted.size() / 2), sorted.end());
    const double enough = kStripInk * sorted[sorted.size() / 2];

    std::vector<double> centre, shift;
    for (int s = 0; s < strips; ++s) {
        if (ink[size_t(s)] < enough)
            continue;
        const std::vector<float> &p = profile[size_t(s)];
        std::vector<double> match(size_t(2 * reach + 1), 0);
        for (int d = -reach; d <= reach; ++d) {
            double sum = 0;
            for (int y = std::max(0, -d); y < rows && y + d < rows; ++y)
                sum += double(p[size_t(y + d)]) * (whole[size_t(y)] - p[size_t(y)]);
            match[size_t(d + reach)] = sum;
        }
        const auto best = std::max_element(match.begin(), match.end());
        const double worst = *std::min_element(match.begin(), match.end());
        if (*best <= 0 || (*best - worst) < kClearMatch * *best)
            continue;
        const int b = int(best - match.begin());
        double d = b - reach;
        if (b > 0 && b < 2 * reach) {
            const double l = match[size_t(b - 1)], m = *best, r = match[size_t(b + 1)];
            if (l - 2 * m + r < 0)
                d += 0.5 * (l - r) / (l - 2 * m + r);
        }
        centre.push_back((s + 0.5) * area.width / strips);
        shift.push_back(d);
    }
    if (centre.empty())
        return;
    // A lone strip's odd shift (a few marks of another line) is its neighbours' middle one.
    std::vector<double> even = shift;
    for (size_t i = 1; i + 1 < shift.size(); ++i) {
        double a = shift[i - 1], b = shift[i], c = shift[i + 1];
        even[i] = std::max(std::min(a, b), std::min(std::max(a, b), c));
    }
    size_t k = 0;
    for (int x = 0; x < area.width; ++x) {
        while (k + 1 < centre.size() && centre[k + 1] < x)
            ++k;
        double add = even[k];
        if (x > centre[k] && k + 1 < centre.size())
            add += (even[k + 1] - even[k]) * (x - centre[k]) / (centre[k + 1] - centre[k]);
        bend[size_t(x)] += float(add);
    }
}

// The root mean square of the kept points' distances from the fitted lines.
double spread(const std::vector<Point> &points, const std::vector<char> &keep, int runs, const double coef[kTerms]) {
    std::vector<double> sum(size_t(runs), 0), count(size_t(runs), 0);
    for (size_t i = 0; i < points.size(); ++i)
        if (keep[i]) {
            sum[size_t(points[i].run)] += points[i].y - model(coef, points[i]);
            count[size_t(points[i].run)] += 1;
        }
    double squares = 0, n = 0;
    for (size_t i = 0; i < points.size(); ++i)
        if (keep[i] && count[size_t(points[i].run)] > 1) {
            const double off = points[i].y - model(coef, points[i]) - sum[size_t(points[i].run)] / count[size_t(points[i].run)];
            squares += off * off;
            n += 1;
        }
    return n > 0 ? std::sqrt(squares / n) : 0;
}

// The curve fitted to the baselines of the marks in runs of at least `runMarks` marks spanning
// `runSpan` letters: how far it departs from straight over the marks' spread (sag, in rows),
// and how many times farther the marks stand off straight lines than off the bent ones. Found
// only where the marks spread over `minSpread` of the area's width (of 2); `spread` is theirs
// (0 where too few runs count).
struct Fitted {
    bool found = false;
    double coef[kTerms] = {};
    double u0 = 1, u1 = -1, sag = 0, gain = 0, spread = 0;
};

Fitted fitted(const std::vector<cv::Rect> &ms, const std::vector<int> &run, const cv::Rect &area, double letter,
              int runMarks, double runSpan, bool slant, double minSpread = kMinSpread) {
    Fitted out;
    // Each run that counts gives its marks' baselines, across the area from -1 to 1.
    const int n = int(ms.size());
    const int all = 1 + *std::max_element(run.begin(), run.end());
    std::vector<int> size(size_t(all), 0), lo(size_t(all), INT32_MAX), hi(size_t(all), INT32_MIN);
    for (int i = 0; i < n; ++i) {
        const int r = run[size_t(i)];
        ++size[size_t(r)];
        lo[size_t(r)] = std::min(lo[size_t(r)], ms[size_t(i)].x);
        hi[size_t(r)] = std::max(hi[size_t(r)], ms[size_t(i)].x + ms[size_t(i)].width);
    }
    std::vector<int> index(size_t(all), -1);
    int runs = 0;
    for (int r = 0; r < all; ++r)
        if (size[size_t(r)] >= runMarks && hi[size_t(r)] - lo[size_t(r)] >= runSpan * letter)
            index[size_t(r)] = runs++;
    if (runs < kMinRuns)
        return out;
    std::vector<Point> points;
    for (int i = 0; i < n; ++i)
        if (const int r = index[size_t(run[size_t(i)])]; r >= 0) {
            const cv::Rect &m = ms[size_t(i)];
            points.push_back({(m.x + m.width / 2.0 - area.x) / area.width * 2 - 1,
                              (m.y + m.height - area.y) / double(area.height) * 2 - 1, double(m.y + m.height), r});
        }

    // Fitted again without the marks that stand off their line (descenders, commas).
    std::vector<char> keep(points.size(), 1);
    double *coef = out.coef;
    for (int round = 0; round < kRounds; ++round) {
        if (!fit(points, keep, runs, coef, true, slant))
            return out;
        std::vector<double> sum(size_t(runs), 0), count(size_t(runs), 0);
        for (size_t i = 0; i < points.size(); ++i)
            if (keep[i]) {
                sum[size_t(points[i].run)] += points[i].y - model(coef, points[i]);
                count[size_t(points[i].run)] += 1;
            }
        std::vector<double> off(points.size(), 0), sorted;
        for (size_t i = 0; i < points.size(); ++i) {
            const int r = points[i].run;
            off[i] = count[size_t(r)] > 0 ? std::fabs(points[i].y - model(coef, points[i]) - sum[size_t(r)] / count[size_t(r)]) : 1e9;
            if (keep[i])
                sorted.push_back(off[i]);
        }
        std::nth_element(sorted.begin(), sorted.begin() + long(sorted.size() / 2), sorted.end());
        const double limit = std::max(kOutlier * 1.4826 * sorted[sorted.size() / 2], kMinOff * letter);
        for (size_t i = 0; i < points.size(); ++i)
            keep[i] = off[i] <= limit;
    }
    if (!fit(points, keep, runs, coef, true, slant))
        return out;

    // How far the curve departs from the straight line between its ends, over the marks' spread.
    double &u0 = out.u0, &u1 = out.u1;
    for (size_t i = 0; i < points.size(); ++i)
        if (keep[i])
            u0 = std::min(u0, points[i].u), u1 = std::max(u1, points[i].u);
    out.spread = u1 - u0;
    if (u1 - u0 < minSpread)
        return out;
    const double y0 = curve(coef, u0), y1 = curve(coef, u1);
    double &sag = out.sag;
    for (int s = 0; s <= 64; ++s) {
        const double u = u0 + (u1 - u0) * s / 64;
        sag = std::max(sag, std::fabs(curve(coef, u) - (y0 + (y1 - y0) * (u - u0) / (u1 - u0))));
    }
    // And the bend must account for much of how far the marks stand off straight lines.
    double straight[kTerms] = {};
    if (!fit(points, keep, runs, straight, false, slant))
        return out;
    out.gain = spread(points, keep, runs, straight) / std::max(1e-6, spread(points, keep, runs, coef));

    out.found = true;
    return out;
}

// The text's width across the area (of 2): that of the marks in runs of two or more, less the
// farthest few either way.
double textWidth(const std::vector<cv::Rect> &ms, const std::vector<int> &run, const cv::Rect &area) {
    std::vector<int> size(ms.size(), 0);
    for (int r : run)
        ++size[size_t(r)];
    std::vector<double> us;
    for (size_t i = 0; i < ms.size(); ++i)
        if (size[size_t(run[i])] >= 2)
            us.push_back((ms[i].x + ms[i].width / 2.0 - area.x) / area.width * 2 - 1);
    if (us.size() < 3)
        return 0;
    std::sort(us.begin(), us.end());
    return us[us.size() - 1 - us.size() / 50] - us[us.size() / 50];
}

// A rule's run of ink in a column may be this much longer than its usual thickness (a slope,
// grey edges); a rule's columns (where it runs alone) must be at least this share of a mark's to
// take it as one, its thickness is that of the thinnest kThinColumns of them, and at most
// 1 / kRuleShare of the mark's height.
constexpr int kRuleSlack = 1;
constexpr double kRuleColumns = 0.3;
constexpr double kThinColumns = 0.2;
constexpr int kRuleShare = 3;

}  // namespace

std::vector<Piece> offRule(const cv::Mat &mark) {
    const int w = mark.cols, h = mark.rows;
    if (w < 8 || h < 2)
        return {};
    // Each column's runs of ink, as (first row, length).
    std::vector<std::vector<std::pair<int, int>>> runs(static_cast<size_t>(w));
    std::vector<int> totals;
    for (int x = 0; x < w; ++x) {
        int total = 0;
        for (int y = 0; y < h; ++y) {
            if (!mark.at<uchar>(y, x))
                continue;
            if (y == 0 || !mark.at<uchar>(y - 1, x))
                runs[size_t(x)].push_back({y, 0});
            ++runs[size_t(x)].back().second;
            ++total;
        }
        if (total > 0)
            totals.push_back(total);
    }
    if (totals.empty())
        return {};
    // Many columns of a rule hold the rule alone, the thinnest: its thickness is that of the
    // thinner columns.
    const size_t thin = size_t(kThinColumns * double(totals.size()));
    std::nth_element(totals.begin(), totals.begin() + long(thin), totals.end());
    const int thick = totals[thin];
    if (kRuleShare * thick > h)
        return {};  // a thick run of ink (touching letters), no rule
    // The rule's track: the middle of each column that holds one thin run, and between those
    // (where letters touch it) in proportion.
    std::vector<double> track(size_t(w), -1);
    std::vector<int> known;
    for (int x = 0; x < w; ++x)
        if (runs[size_t(x)].size() == 1 && runs[size_t(x)][0].second <= thick + kRuleSlack) {
            track[size_t(x)] = runs[size_t(x)][0].first + runs[size_t(x)][0].second / 2.0;
            known.push_back(x);
        }
    if (known.size() < kRuleColumns * w)
        return {};
    size_t k = 0;
    for (int x = 0; x < w; ++x) {
        if (track[size_t(x)] >= 0)
            continue;
        while (k + 1 < known.size() && known[k + 1] < x)
            ++k;
        const int a = known[k], b = k + 1 < known.size() ? known[k + 1] : a;
        track[size_t(x)] = x <= a || b == a ? track[size_t(a)] : track[size_t(a)] + (track[size_t(b)] - track[size_t(a)]) * (x - a) / (b - a);
    }
    cv::Mat left = mark.clone();
    const double half = thick / 2.0 + kRuleSlack;
    for (int x = 0; x < w; ++x)
        for (int y = std::max(0, int(std::floor(track[size_t(x)] - half))); y < h && y <= track[size_t(x)] + half; ++y)
            left.at<uchar>(y, x) = 0;
    cv::Mat labels, stats, centroids;
    const int n = cv::connectedComponentsWithStats(left, labels, stats, centroids, 8, CV_32S);
    std::vector<Piece> out;
    for (int i = 1; i < n; ++i)
        out.push_back({cv::Rect(stats.at<int>(i, cv::CC_STAT_LEFT), stats.at<int>(i, cv::CC_STAT_TOP),
                                stats.at<int>(i, cv::CC_STAT_WIDTH), stats.at<int>(i, cv::CC_STAT_HEIGHT)),
                       stats.at<int>(i, cv::CC_STAT_AREA)});
    return out;
}

std::vector<float> bendOf(const cv::Mat &page, const std::vector<cv::Rect> &marks, const cv::Rect &area, double letter) {
    if (letter <= 0 || area.width < 8 || area.height < 8)
        return {};
    std::vector<cv::Rect> ms;
    for (const cv::Rect &m : marks)
        if ((m & area) == m)
            ms.push_back(m);
    if (int(ms.size()) < kMinMarks)
        return {};
    std::sort(ms.begin(), ms.end(), [](const cv::Rect &a, const cv::Rect &b) { return a.x < b.x; });
    const std::vector<int> run = runsOf(ms, letter);

    // Told from the longer runs, with the slope changing down the page fitted too; shaped from
    // all runs that count, as one curve (what a slant leaves is the levelling's).
    const Fitted told = fitted(ms, run, area, letter, kTellMarks, kTellSpan, true);
    const bool toldBent = told.found && ((told.sag >= kMinSag * letter && told.gain >= kMinGain) ||
                                         (told.sag >= kLowSag * letter && told.gain >= kLowSagGain));
    // Where the figures stand in short runs ("18 g", or letters run together on a soft photo),
    // the long runs may be the names' alone, on one side of the table, too narrow to tell by:
    // the short runs tell then, spread over the text's own width (the area may take in a pack's
    // edges), with bounds of their own, as they lean with their glyphs' shapes.
    double minSpread = kMinSpread;
    Fitted fromShort;
    if (!toldBent && told.spread < kMinSpread) {
        minSpread = kShortSpread * textWidth(ms, run, area);
        fromShort = fitted(ms, run, area, letter, kRunMarks, kRunSpan, true, minSpread);
        if (!fromShort.found || fromShort.sag < kShortSag * letter || fromShort.gain < kShortGain)
            return {};
    } else if (!toldBent) {
        return {};
    }
    const Fitted shape = fitted(ms, run, area, letter, kRunMarks, kRunSpan, false, minSpread);
    const Fitted &f = shape.found ? shape : toldBent ? told : fromShort;
    const double *coef = f.coef;
    const double u0 = f.u0, u1 = f.u1, y0 = curve(coef, u0), y1 = curve(coef, u1);

    // Beyond the marks' spread the curve goes on straight, as its ends do.
    std::vector<float> bend(size_t(area.width));
    const double h = 1e-3;
    const double s0 = (curve(coef, u0 + h) - y0) / h, s1 = (y1 - curve(coef, u1 - h)) / h;
    for (int x = 0; x < area.width; ++x) {
        const double u = (x + 0.5) / area.width * 2 - 1;
        bend[size_t(x)] = float(u < u0 ? y0 + s0 * (u - u0) : u > u1 ? y1 + s1 * (u - u1) : curve(coef, u));
    }
    for (int pass = 0; pass < kMatchPasses; ++pass)
        matchRows(page, area, letter, bend);
    const float top = *std::min_element(bend.begin(), bend.end());
    for (float &b : bend)
        b -= top;
    return bend;
}

cv::Mat straightened(const cv::Mat &page, const cv::Rect &area, const std::vector<float> &bend) {
    const cv::Rect inside = area & cv::Rect(0, 0, page.cols, page.rows);
    if (inside != area || bend.size() != size_t(area.width))
        return page(inside).clone();
    const float depth = *std::max_element(bend.begin(), bend.end());
    const int rows = area.height + int(std::ceil(depth));
    // Each column read from its own rows, lower by its bend; the deepest column sets the top.
    cv::Mat mapX(rows, area.width, CV_32FC1), mapY(rows, area.width, CV_32FC1);
    for (int y = 0; y < rows; ++y) {
        float *mx = mapX.ptr<float>(y), *my = mapY.ptr<float>(y);
        for (int x = 0; x < area.width; ++x) {
            mx[x] = float(x);
            my[x] = float(y) - depth + bend[size_t(x)];
        }
    }
    cv::Mat out;
    cv::remap(page(area), out, mapX, mapY, cv::INTER_CUBIC, cv::BORDER_CONSTANT, cv::Scalar(255));
    return out;
}

}  // namespace platform::vision::page
