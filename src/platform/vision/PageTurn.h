#pragma once
// How the print lies in a photo, told before the text module reads it: which way round the
// ink is (dark on light, or light on a dark or coloured ground), and which way up the text
// stands (a pack held sideways or upside down, with no EXIF turn to say so). The page
// preparation (TesseractText.cpp) turns the picture so that Tesseract always gets dark,
// upright text.
#include <opencv2/core.hpp>

#include <vector>

namespace tesseract {
class TessBaseAPI;
}

namespace platform::vision::page {

// Whether the print is lighter than its ground, from a grey picture of the photo: strokes are
// the few pixels that stand far from their surroundings, so the deviations from the local
// mean lean (their third moment) towards the strokes' side.
bool lightPrint(const cv::Mat &grey);

// Whether the lines of text run up and down the picture (turned a quarter), from the boxes of
// its letter-like marks: each letter's nearest neighbour lies along its line.
bool linesRunDown(const std::vector<cv::Rect> &marks);

// Whether a level page of dark text on light, its letters about `letter` pixels high, is
// upside down. Leptonica's count of ascenders and descenders answers where it is sure the text
// is upright; otherwise the band of the page with the most ink is read by `reader`, and where
// it does not read well, read turned too: the page is upside down when the turned band reads
// with clearly more confidence, or with somewhat more where Leptonica's count leans well
// towards upside down.
bool upsideDown(const cv::Mat &page, double letter, tesseract::TessBaseAPI *reader);

}  // namespace platform::vision::page
