// The scanner's shared records, its number text and photo preparation.
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QtTest>
#include <cmath>
#include <limits>

#include "PhotoFixture.h"
#include "scan/Photo.h"
#include "scan/ScanTypes.h"

using namespace scan;

// Checks number text, shared records and photo preparation, with no recognition module involved.
// Qt Test runs the private slots in the order they are declared; a slot whose name ends in _data
// fills a table, and its namesake then runs once per row and reads the columns by name and type.
// Records go to JSON and back, the basic foods go through the text filter, and pictures painted in
// memory are encoded, sometimes tagged with an orientation, wrapped in a Photo and passed to
// upright(). The slots share no state, so each one can run alone.
class TstScanTypes : public QObject {
    Q_OBJECT
private slots:
    void fmt_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("0.96") << 0.96 << "1";
        QTest::newRow("12.34") << 12.34 << "12.3";
        QTest::newRow("99.94") << 99.94 << "99.9";
        // Below 100, yet one decimal would make it "100.0"; the zero has to go.
        QTest::newRow("99.96") << 99.96 << "100";
        QTest::newRow("150.4") << 150.4 << "150";
        QTest::newRow("2.5") << 2.5 << "2.5";
        // A tie at the whole-number step goes away from zero; rounding to even would give 100.
        QTest::newRow("100.5 rounds away") << 100.5 << "101";
        QTest::newRow("-2.5 rounds away") << -2.5 << "-2.5";
        // The size of a negative number does not cost it its decimal: 150.4 becomes "150", but
        // -150.5 stays as it is.
        QTest::newRow("-150.5") << -150.5 << "-150.5";
        QTest::newRow("-3.96") << -3.96 << "-4";
        // C rounds the exact binary value: 2.25 is a tie and goes to even, 0.15 lies below.
        QTest::newRow("2.25") << 2.25 << "2.2";
        // The nearest double to 2.35 lies slightly above it, so this is no tie and rounds up.
        QTest::newRow("2.35") << 2.35 << "2.4";
        QTest::newRow("0.15") << 0.15 << "0.1";
        // One decimal turns -0.01 into -0.0, whose sign must not reach the text.
        QTest::newRow("no -0") << -0.01 << "0";
        QTest::newRow("negative zero") << -0.0 << "0";
        QTest::newRow("1e20") << 1e20 << "100000000000000000000";
        // The empty text is never compared: fmt() picks this row out by its tag, so a new tag must
        // be changed there too.
        QTest::newRow("beyond 64 bits") << 1e300 << QString();  // checked below
        QTest::newRow("nan") << std::nan("") << "–";
        QTest::newRow("inf") << std::numeric_limits<double>::infinity() << "∞";
        QTest::newRow("-inf") << -std::numeric_limits<double>::infinity() << "-∞";
    }
    void fmt() {
        QFETCH(double, value);
        QFETCH(QString, text);
        if (QByteArray(QTest::currentDataTag()) == "beyond 64 bits") {
            // 1e300 has 301 digits, and the nearest double is not an exact power of ten, so only
            // the length and the first digit are checked.
            const QString t = FoodScanSheet::fmt(value);
            QCOMPARE(t.size(), 301);
            QVERIFY(t.startsWith(QLatin1Char('1')));
            return;
        }
        QCOMPARE(FoodScanSheet::fmt(value), text);
    }

    void scanModes() {
        QCOMPARE(allScanModes(), (QList<ScanMode>{ScanMode::Label, ScanMode::Food}));
        for (ScanMode m : allScanModes())
            QCOMPARE(scanMode(rawValue(m)), m);
        // The capitalised name is not a raw value, and an unknown text gives nullopt instead of a
        // default mode.
        QCOMPARE(scanMode(QStringLiteral("Label")), std::nullopt);
        QCOMPARE(scanMode(QString()), std::nullopt);
    }

    void errorTexts() {
        QCOMPARE(FoodScanError::offline().description(),
                 QStringLiteral("No internet. Connect and try again, or scan the packaging's barcode."));
        QCOMPARE(FoodScanError::message(QStringLiteral("Nope.")).description(), QStringLiteral("Nope."));
    }

    void foodItemKeepsTheAutoKey() {
        FoodItem item;
        item.name = QStringLiteral("Oil");
        item.grams = 10;
        item.per100 = {884, 0, 0, 100};
        item.added = true;
        const QJsonObject json = item.toJson();
        // The literal key is checked because the round trip below would also pass if both
        // directions used another name.
        QCOMPARE(json.value(QStringLiteral("auto")), QJsonValue(true));
        QCOMPARE(FoodItem::fromJson(json), item);
        // Values scale with the weight: 884 per 100 g at 10 g gives 88.4, and 100 gives 10.
        QCOMPARE(item.values(), (Macros{88.4, 0, 0, 10}));
    }

    void foodChoiceDecoding() {
        const QList<FoodChoice> &basics = FoodChoice::basics();
        QCOMPARE(basics.size(), 18);
        QCOMPARE(basics.first().name, QStringLiteral("Chicken breast"));
        QVERIFY(basics.last().drink);
        for (const FoodChoice &row : basics)
            QCOMPARE(FoodChoice::fromJson(row.toJson()), row);

        // Every key is required, with its JSON type.
        const QJsonObject good = basics.first().toJson();
        // Each pass starts from a fresh copy of the good row, so exactly one key is at fault.
        for (const QString &key : good.keys()) {
            QJsonObject missing = good;
            missing.remove(key);
            QVERIFY2(!FoodChoice::fromJson(missing), qPrintable(key));
            QJsonObject wrongType = good;
            // Only the name is text, so a number is wrong there and a string is wrong for the
            // rest. A second text key would need the same exception.
            wrongType.insert(key, key == QLatin1String("name") ? QJsonValue(1) : QJsonValue(QStringLiteral("1")));
            QVERIFY2(!FoodChoice::fromJson(wrongType), qPrintable(key));
        }
        QJsonObject badAlias = good;
        // One bad element refuses the whole row; it is not dropped from the list.
        badAlias.insert(QStringLiteral("aliases"), QJsonArray{QStringLiteral("kip"), 3});
        QVERIFY(!FoodChoice::fromJson(badAlias));
    }

    void matching() {
        auto names = [](const QList<FoodChoice> &rows) {
            QStringList out;
            for (const FoodChoice &r : rows)
                out << r.name;
            return out;
        };
        // The name does not contain "kip", so the row has to be found by something other than its
        // name.
        QCOMPARE(names(filterFoods(FoodChoice::basics(), QStringLiteral("kip"))),
                 QStringList{QStringLiteral("Chicken breast")});
        QCOMPARE(names(filterFoods(FoodChoice::basics(), QStringLiteral("bread"))),
                 (QStringList{QStringLiteral("White bread"), QStringLiteral("Whole wheat bread")}));
        QCOMPARE(names(filterFoods(FoodChoice::basics(), QStringLiteral("cola"))),
                 QStringList{QStringLiteral("Soft drink (cola)")});
    }

    // Pixel sizes in, display sizes out.
    void uprightSizes_data() {
        QTest::addColumn<QSize>("stored");
        QTest::addColumn<int>("orientation");  // 0: no tag
        QTest::addColumn<double>("maxSide");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("shrunk") << QSize(4032, 3024) << 0 << 2000.0 << QSize(2000, 1500);
        QTest::newRow("kept") << QSize(1200, 900) << 0 << 2000.0 << QSize(1200, 900);
        QTest::newRow("sideways") << QSize(400, 300) << 6 << 2000.0 << QSize(300, 400);
        // The turn comes before the limit: 1200 x 900 becomes 900 x 1200, and 1024 / 1200 brings
        // that to 768 x 1024.
        QTest::newRow("sideways shrunk") << QSize(1200, 900) << 8 << 1024.0 << QSize(768, 1024);
        QTest::newRow("halves away") << QSize(3, 1) << 0 << 2.0 << QSize(2, 1);
        // 1000 x 1 scaled by 0.1 leaves a height of 0.1, which rounds to 0, so a null image is
        // expected.
        QTest::newRow("side rounds to 0") << QSize(1000, 1) << 0 << 100.0 << QSize(0, 0);
        QTest::newRow("no room") << QSize(10, 10) << 0 << 0.0 << QSize(0, 0);
    }
    void uprightSizes() {
        QFETCH(QSize, stored);
        QFETCH(int, orientation);
        QFETCH(double, maxSide);
        QFETCH(QSize, expected);
        QImage image(stored, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QByteArray bytes = scantest::jpegBytes(image);
        if (orientation)
            bytes = scantest::withOrientation(bytes, orientation);
        const QImage out = upright(Photo::fromBytes(bytes), maxSide);
        QCOMPARE(out.size(), expected);
        // A null image has no valid format to compare.
        if (!expected.isEmpty()) {
            QCOMPARE(out.format(), QImage::Format_RGB32);
            QCOMPARE(out.devicePixelRatio(), 1.0);
        }
    }

    void sidewaysPhotoComesBackUpright() {
        // Stored with its top row red; orientation 6 turns it a quarter to the right, so the
        // red row ends up as the right-hand column.
        QImage image(80, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        // The painter is a temporary, so painting has ended before the image is encoded.
        QPainter(&image).fillRect(0, 0, 80, 8, Qt::red);
        const QImage out = upright(Photo::fromBytes(scantest::withOrientation(scantest::jpegBytes(image), 6)), 2000);
        QCOMPARE(out.size(), QSize(40, 80));
        // The 8-pixel band ends up at x 32 to 39. The limits are loose because JPEG does not keep
        // colours exactly.
        QVERIFY(qRed(out.pixel(38, 40)) > 200 && qGreen(out.pixel(38, 40)) < 80);
        QVERIFY(qGreen(out.pixel(2, 40)) > 200);
    }

    void decodedFramesAndTransparency() {
        // A camera frame at a device pixel ratio still counts in pixels.
        QImage frame(1200, 900, QImage::Format_ARGB32);
        // At ratio 3 the logical size is 400 x 300, which would pass under 1024 unshrunk; the
        // result must come from the 1200 pixels.
        frame.setDevicePixelRatio(3);
        frame.fill(Qt::transparent);
        const QImage out = upright(Photo::fromImage(frame), 1024);
        QCOMPARE(out.size(), QSize(1024, 768));
        QVERIFY(!out.hasAlphaChannel());
        QCOMPARE(out.devicePixelRatio(), 1.0);
        QCOMPARE(qAlpha(out.pixel(5, 5)), 255);

        // PNG keeps the alpha channel, so this covers transparency that arrives through the
        // decoder.
        const QImage png = upright(Photo::fromBytes(scantest::pngBytes(frame)), 600);
        QCOMPARE(png.size(), QSize(600, 450));
        QVERIFY(!png.hasAlphaChannel());
    }

    void unreadablePhotosGiveNoBitmap() {
        QImage image(300, 200, QImage::Format_RGB32);
        image.fill(Qt::blue);
        const QByteArray jpeg = scantest::jpegBytes(image);
        // A JPEG decoder can return a partly filled picture for cut data; that has to count as
        // unreadable.
        QVERIFY(upright(Photo::fromBytes(jpeg.left(jpeg.size() / 2)), 2000).isNull());
        QVERIFY(upright(Photo::fromBytes(scantest::pngBytes(image).left(200)), 2000).isNull());
        QVERIFY(upright(Photo::fromBytes(QByteArray("not a picture")), 2000).isNull());
        QVERIFY(upright(Photo(), 2000).isNull());
        QVERIFY(Photo::fromFile(QStringLiteral("/nonexistent/photo.jpg")).isNull());
        // Data after the end marker (motion photos append a movie) does not count as damage.
        QVERIFY(!upright(Photo::fromBytes(jpeg + QByteArray(5000, 'x')), 2000).isNull());
    }
};

QTEST_MAIN(TstScanTypes)
#include "tst_scantypes.moc"
