// Turning proof photos and videos into the check's images, on generated photos and movies.
#include "MediaFixture.h"
#include "proof/ProofChecker.h"
#include "proof/VideoFrames.h"

#include <QCoroTask>
#include <QTemporaryDir>
#include <QTest>

using namespace proof;
using Item = ProofChecker::Item;

namespace {

// The Base64 text is plain ASCII, so toLatin1() loses nothing. A string that can't be decoded
// gives a null image of size 0 x 0, which makes the size checks in the tests fail instead of
// passing by chance.
QImage decode(const QString &base64) {
    return QImage::fromData(QByteArray::fromBase64(base64.toLatin1()), "JPEG");
}

// Brightness in the middle of the picture's upper half.
int topGrey(const QImage &image) {
    // A quarter of the height down keeps the sample clear of the edge between the two halves,
    // where lossy compression blurs the brightness. In a 64 x 32 frame this is the pixel at (32,
    // 8).
    return qGray(image.pixel(image.width() / 2, image.height() / 4));
}

}  // namespace

// The movies and the playlist are made once in initTestCase() and only read afterwards, so a test
// can run alone. The tests hand known input to ProofChecker and look at the pictures that come
// back. Where several sources are mixed, a movie frame is recognised by its brightness, through
// indices(), and a source by its picture size.
class TstProofImages : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString movie5s, rotated, wide, square, hls;

    QString at(const QString &name) const { return dir.filePath(name); }
    // The first field alone marks the item as photo or video, so a test can hand over the same
    // junk file as either.
    static Item photo(const QString &path) { return {false, QUrl::fromLocalFile(path)}; }
    static Item video(const QString &path) { return {true, QUrl::fromLocalFile(path)}; }

    // Frame indices read back from the images' brightness.
    static QList<int> indices(const QList<QImage> &images) {
        QList<int> out;
        for (const QImage &i : images)
            out.append(fixture::frameIndexOf(topGrey(i)));
        return out;
    }

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        movie5s = at(QStringLiteral("five.mp4"));  // 25 frames at 5 fps
        rotated = at(QStringLiteral("portrait.mp4"));
        wide = at(QStringLiteral("wide.mp4"));
        square = at(QStringLiteral("square.mp4"));
        // Width, height, number of frames and frames per second: 25 frames at 5 fps make the 5
        // seconds that the frame tests count on.
        QVERIFY(fixture::writeMovie(movie5s, 64, 32, 25, 5));
        // The extra argument turns the movie a quarter: its frames are 64 x 32 but have to come
        // out as 32 x 64.
        QVERIFY(fixture::writeMovie(rotated, 64, 32, 25, 5, 90));
        QVERIFY(fixture::writeMovie(wide, 1280, 720, 10, 5));
        // As long as movie5s but of another shape, so a frame's size tells which of the two movies
        // it came from.
        QVERIFY(fixture::writeMovie(square, 48, 48, 25, 5));
        // A playlist disguised as a movie, pointing at a real movie: must not be followed.
        hls = at(QStringLiteral("playlist.mov"));
        QFile f(hls);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The text reaches the disk when f is closed at the end of this function, before a test
        // opens the playlist.
        f.write("#EXTM3U\n#EXT-X-TARGETDURATION:5\n#EXTINF:5,\n" + QFile::encodeName(movie5s) + "\n#EXT-X-ENDLIST\n");
    }

    // Up to four images are all kept. Beyond that, the kept indices are i * (count - 1) / 3 for i
    // from 0 to 3, rounded to the nearest. For 9 this is 0, 2.67, 5.33 and 8, so 0, 3, 5 and 8.
    void thinningKeepsFirstAndLast_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("kept");
        QTest::newRow("0") << 0 << QList<int>{};
        QTest::newRow("3") << 3 << QList<int>{0, 1, 2};
        QTest::newRow("4") << 4 << QList<int>{0, 1, 2, 3};
        QTest::newRow("5") << 5 << QList<int>{0, 1, 3, 4};
        QTest::newRow("6") << 6 << QList<int>{0, 2, 3, 5};
        QTest::newRow("7") << 7 << QList<int>{0, 2, 4, 6};
        QTest::newRow("8") << 8 << QList<int>{0, 2, 5, 7};
        QTest::newRow("9") << 9 << QList<int>{0, 3, 5, 8};
    }
    void thinningKeepsFirstAndLast() {
        QFETCH(int, count);
        QFETCH(QList<int>, kept);
        QCOMPARE(ProofChecker::keptIndices(count), kept);
    }

    // The longer side is brought down to 800 and the other follows in proportion: 3024 * 800 /
    // 4032 = 600. A side never drops to zero: 1 * 800 / 3000 is 0.27, yet 1 pixel stays. 1001 / 2
    // is 500.5 and becomes 501.
    void photosAreScaledDownNeverUp_data() {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSize>("sent");
        QTest::newRow("12 MP") << QSize(4032, 3024) << QSize(800, 600);
        QTest::newRow("small") << QSize(600, 400) << QSize(600, 400);
        QTest::newRow("exactly 800") << QSize(800, 300) << QSize(800, 300);
        QTest::newRow("a line") << QSize(3000, 1) << QSize(800, 1);
        QTest::newRow("a column") << QSize(1, 3000) << QSize(1, 800);
        QTest::newRow("half rounds up") << QSize(1600, 1001) << QSize(800, 501);
    }
    void photosAreScaledDownNeverUp() {
        QFETCH(QSize, source);
        QFETCH(QSize, sent);
        // A QImage made from a size has undefined pixels until it is filled.
        QImage image(source, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        const auto encoded = ProofChecker::jpegBase64(image, 800);
        QVERIFY(encoded);
        QVERIFY(!encoded->contains(QLatin1Char('\n')));
        QCOMPARE(decode(*encoded).size(), sent);
    }

    // JPEG has no transparency, so clear pixels need a defined colour. The limit of 10 instead of
    // exactly 0 leaves room for compression loss. A null image gives no string at all, not an
    // empty one.
    void transparentAreasTurnBlackAndEmptyImagesGiveNothing() {
        QImage clear(10, 10, QImage::Format_ARGB32);
        clear.fill(Qt::transparent);
        const auto encoded = ProofChecker::jpegBase64(clear, 800);
        QVERIFY(encoded);
        QVERIFY(qGray(decode(*encoded).pixel(5, 5)) < 10);
        QVERIFY(!ProofChecker::jpegBase64(QImage(), 800));
    }

    void photoOrientationIsApplied() {
        const QString path = at(QStringLiteral("turned.jpg"));
        // Stored landscape, tagged "turn 90 degrees clockwise to show": the left half ends on top.
        QVERIFY(fixture::writeJpeg(path, fixture::halves(40, 20, Qt::red, Qt::blue), 6));
        const QStringList images = ProofChecker::prepareImagesNow({photo(path)});
        QCOMPARE(images.size(), 1);
        const QImage shown = decode(images[0]);
        QCOMPARE(shown.size(), QSize(20, 40));
        // The points lie well inside the top and bottom halves, and the limits are loose because
        // JPEG does not keep pure red and blue exactly.
        QVERIFY(qRed(shown.pixel(10, 5)) > 200 && qBlue(shown.pixel(10, 5)) < 60);
        QVERIFY(qBlue(shown.pixel(10, 35)) > 200 && qRed(shown.pixel(10, 35)) < 60);
    }

    // The times are spaced evenly between the two ends. For four frames they are 0.2, 1.73, 3.27
    // and 4.8 s, which at 5 fps fall into frames 1, 8, 16 and 24. A single frame comes from 2.5 s,
    // inside frame 12.
    void framesAreSpreadOverTheMovie_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("frameIndices");
        // 5 s at 5 fps: 4 % is 0.2 s (frame 1), 96 % is 4.8 s (frame 24).
        QTest::newRow("four") << 4 << QList<int>{1, 8, 16, 24};
        QTest::newRow("three") << 3 << QList<int>{1, 12, 24};
        QTest::newRow("one: the middle") << 1 << QList<int>{12};
    }
    void framesAreSpreadOverTheMovie() {
        QFETCH(int, count);
        QFETCH(QList<int>, frameIndices);
        // The expected indices hold only for a movie of exactly 5 seconds, so the length is
        // checked first.
        QCOMPARE(VideoFrames::duration(movie5s), 5.0);
        const QList<QImage> frames = ProofChecker::frames(movie5s, count);
        QCOMPARE(indices(frames), frameIndices);
        for (const QImage &f : frames)
            QCOMPARE(f.size(), QSize(64, 32));
    }

    void framesAreTurnedUprightAndFitted() {
        // Turned a quarter clockwise: portrait, and the bright upper half ends on the right.
        const QList<QImage> upright = ProofChecker::frames(rotated, 1);
        QCOMPARE(upright.size(), 1);
        QCOMPARE(upright[0].size(), QSize(32, 64));
        // x = 24 and x = 8 are the middles of the right and left halves of the 32 pixel wide
        // frame. A turn the wrong way would swap the two.
        QVERIFY(qGray(upright[0].pixel(24, 32)) > qGray(upright[0].pixel(8, 32)) + 50);

        const QList<QImage> big = ProofChecker::frames(wide, 2);
        QCOMPARE(big.size(), 2);
        QCOMPARE(big[0].size(), QSize(800, 450));
        // A video on its own supplies all four images, while two videos, or a video with photos,
        // give three frames each before the thinning.
        const QStringList sent = ProofChecker::prepareImagesNow({video(wide)});
        QCOMPARE(sent.size(), 4);
        QCOMPARE(decode(sent[0]).size(), QSize(800, 450));
    }

    void proofsAreThinnedToFourSpanningImages() {
        const QString p1 = at(QStringLiteral("p1.jpg")), p2 = at(QStringLiteral("p2.jpg")),
                      p3 = at(QStringLiteral("p3.jpg"));
        // The sizes 10, 11 and 12 serve as labels that show which photos were kept.
        QVERIFY(fixture::writeJpeg(p1, fixture::halves(10, 10, Qt::white, Qt::gray)));
        QVERIFY(fixture::writeJpeg(p2, fixture::halves(11, 11, Qt::white, Qt::gray)));
        QVERIFY(fixture::writeJpeg(p3, fixture::halves(12, 12, Qt::white, Qt::gray)));

        // Two videos: three frames each, kept 0, 2, 3, 5.
        QStringList images = ProofChecker::prepareImagesNow({video(movie5s), video(square)});
        QCOMPARE(images.size(), 4);
        QList<QImage> shown;
        for (const QString &i : images)
            shown.append(decode(i));
        QCOMPARE(shown[0].size(), QSize(64, 32));
        QCOMPARE(shown[1].size(), QSize(64, 32));
        QCOMPARE(shown[2].size(), QSize(48, 48));
        QCOMPARE(shown[3].size(), QSize(48, 48));
        // The six frames are 1, 12, 24 and again 1, 12, 24. Positions 0, 2, 3 and 5 leave the
        // first and last frame of each movie.
        QCOMPARE(indices(shown), (QList<int>{1, 24, 1, 24}));

        // A video and three photos: first and third frame, first and third photo.
        images = ProofChecker::prepareImagesNow({video(movie5s), photo(p1), photo(p2), photo(p3)});
        QCOMPARE(images.size(), 4);
        QCOMPARE(fixture::frameIndexOf(topGrey(decode(images[0]))), 1);
        QCOMPARE(fixture::frameIndexOf(topGrey(decode(images[1]))), 24);
        QCOMPARE(decode(images[2]).size(), QSize(10, 10));
        QCOMPARE(decode(images[3]).size(), QSize(12, 12));
    }

    void unreadableFilesContributeNothing() {
        const QString p1 = at(QStringLiteral("ok.jpg"));
        QVERIFY(fixture::writeJpeg(p1, fixture::halves(10, 10, Qt::white, Qt::gray)));
        const QString junk = at(QStringLiteral("junk.mov"));
        QFile f(junk);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
        // Closed here so that the bytes are on disk before the checker reads the file in this same
        // function.
        f.close();

        QVERIFY(ProofChecker::prepareImagesNow({}).isEmpty());
        QVERIFY(ProofChecker::prepareImagesNow({photo(at(QStringLiteral("gone.jpg")))}).isEmpty());
        QVERIFY(ProofChecker::prepareImagesNow({photo(junk)}).isEmpty());
        // The unreadable video is skipped and the photo next to it still counts: one bad file does
        // not empty the whole result.
        QCOMPARE(ProofChecker::prepareImagesNow({video(junk), photo(p1)}).size(), 1);
        QVERIFY(ProofChecker::frames(at(QStringLiteral("gone.mp4")), 4).isEmpty());
        QVERIFY(ProofChecker::frames(hls, 4).isEmpty());
    }

    void preparationCanBeAwaited() {
        // waitFor() runs an event loop until the coroutine has finished, so the test goes on with
        // the complete list.
        const QStringList images = QCoro::waitFor(ProofChecker::prepareImages({video(movie5s)}));
        QCOMPARE(images.size(), 4);
    }
};

// QImage works without a GUI application, so a core application is enough here.
QTEST_GUILESS_MAIN(TstProofImages)
#include "tst_proofimages.moc"
