#pragma once
// Lines of text bent alike across a page, as a table printed round a bottle shows in a photo,
// made straight before the page is read: Tesseract's line model wants straight lines, and on a
// bent one it reads most digits in doubt and garbles the words. Round a cylinder every line is
// moved up or down by the same amount at each point across, so the bend is one curve of the
// columns, fitted from the letter-like marks of all lines together, and the page is
// straightened by moving each column back. A page whose lines are straight (or where no bend
// stands out clearly) is left exactly as it is. Used by the page preparation
// (TesseractText.cpp) on the picture with even light, before it is turned level.
#include <opencv2/core.hpp>

#include <vector>

namespace platform::vision::page {

// The bend the text lines in `area` of `page` (grey, dark print on light with even light)
// share, found from the boxes of its letter-like marks (those outside `area` are not used)
// whose median height is `letter`, then matched to the rows of ink: for each column of `area`,
// how many rows lower than at the area's highest point its lines stand. Empty where the lines
// are straight, or too few to tell.
std::vector<float> bendOf(const cv::Mat &page, const std::vector<cv::Rect> &marks, const cv::Rect &area, double letter);

// The letter-like pieces of a long mark of ink, `mark` (255 on 0, cut to its box), that is a thin
// rule with letters touching it, as a rule printed under each row of a table runs through the
// letters' feet: the rule is taken out along its own track, each column by its thickness, and
// the pieces left are given, their boxes in the mark's coordinates with their count of ink
// pixels. Empty where the mark is no rule (most of its columns do not hold one thin run of ink).
struct Piece {
    cv::Rect box;
    int ink = 0;
};
std::vector<Piece> offRule(const cv::Mat &mark);

// `area` of `page` with each column moved up by `bend` (as bendOf gives it) so its lines run
// straight: the area's width, and its height with the bend's depth added, so nothing of the
// area is cut off. Where the moved columns reach beyond `page`, they are white.
cv::Mat straightened(const cv::Mat &page, const cv::Rect &area, const std::vector<float> &bend);

}  // namespace platform::vision::page
