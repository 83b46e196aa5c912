#pragma once
// What the ink of a table's digits tells of their readings. In one table, set in one face, a
// digit is drawn the same every time: two glyphs whose ink is alike are the same digit, and
// a figure's digits stand as far apart as those of the other figures in its column. Used by
// the text module (TesseractText.cpp) on its prepared page, after both readings.
#include <opencv2/core.hpp>

#include <QChar>
#include <QString>
#include <vector>

namespace platform::vision {

// A digit as read: its box on the page, the first reading's digit and the second reading's
// (null where that reading gave no digit for it one for one), and the figure it belongs to
// (an index shared by the digits of one figure).
struct InkDigit {
    cv::Rect box;
    QChar first, second;
    int figure = -1;
};

class GlyphInk {
public:
    // `page`: grey, dark print on light.
    GlyphInk(const cv::Mat &page, std::vector<InkDigit> digits);

    const std::vector<InkDigit> &digits() const { return m_digits; }
    // How unlike the two digits' ink is: 0 for the same picture; about 0.1 for the same digit
    // of the face printed twice, twice that and more for two digits.
    double distance(size_t a, size_t b) const;
    bool alike(size_t a, size_t b) const;

    // A digit whose twins (the digits with ink alike its own) are read as another digit more
    // often than as its own reading: its reading is in doubt (a 7 read "1" among the table's
    // 7s). So are the twins read otherwise than most of them, when no reading has most.
    std::vector<bool> unlikeItsTwins() const;

    // Whether the ink settles digit `i` as its first reading: a twin of it read so by both
    // readings, and none read as anything else by the first (the second model misreads a glyph
    // touched by a point or a neighbour now and then, where it reads its twin elsewhere right).
    bool settled(size_t i) const;

private:
    struct Picture {
        std::vector<float> ink;  // kWidth x kHeight, zero mean, unit length; empty: no ink
        double aspect = 0;       // log of the box's width over its height
    };
    std::vector<InkDigit> m_digits;
    std::vector<Picture> m_pictures;
    double m_width = 0;  // the digits' median width, the narrow 1 left out
};

// Figures of two digits that may have lost a point or comma between them ("4.1" read "41"):
// the digits stand as far apart as the column's other figures' digits stand across their
// separator, a speck lies between them, in the lower part of their height, or one's box is
// wider than the page's other boxes of that digit or hangs below the other's (the point or the
// comma taken in). Gives, for each glyph, whether a separator may have been lost right after
// it: the first digit of such a figure. Only that digit is put in doubt, and only on whether a
// separator follows it (TextGlyph::SeparatorAfter): doubting the second as well, or whether
// the glyphs are there at all, would let the figure stand for one digit alone ("14" for 1 or
// 4), which a portion column or the energy seldom tells from the figure with its separator
// (1,4). The glyphs are the figures' digits and separators (`first` a point or a comma), each
// figure's in order.
std::vector<bool> lostSeparators(const cv::Mat &page, const std::vector<InkDigit> &glyphs);

}  // namespace platform::vision
