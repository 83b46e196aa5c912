// The on-device sources on pictures made here: barcodes written with ZXing's writer and
// read back through the barcode module, nutrition tables drawn with Qt and read through
// Tesseract, and plates classified by a tiny ONNX model through OpenCV.
#define ZX_USE_UTF8 1
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <QCoroTask>

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include "PhotoFixture.h"
#include "platform/settings/Config.h"
#include "platform/vision/Vision.h"
#include "scan/BarcodeLookup.h"
#include "scan/FoodGuesser.h"
#include "scan/LabelReader.h"
#include "support/ScopedConfig.h"

using namespace scan;
using platform::vision::Classification;

namespace {

// Takes the on-device sources from picture to result. A picture is painted in memory, encoded or
// wrapped as it is, and handed to a source as a Photo; await() runs the returned task to its end
// and the result is compared. The guesser's matching rules are tested apart from that path, on
// hand-written classifications. Order counts: initTestCase() expects no vision module to be loaded
// yet, and classifierOnATinyModel() still expects that of the classifier, so no slot before it may
// run a model.
template <typename T>
T await(QCoro::Task<T> task) {
    // waitFor() runs an event loop until the coroutine has finished, so queued events are still
    // delivered meanwhile. A task cannot be copied, hence the move.
    return QCoro::waitFor(std::move(task));
}

// A code of the given kind drawn large on a white 2000 x 1500 picture.
QImage barcodePhoto(ZXing::BarcodeFormat format, const std::string &content) {
    QImage photo(2000, 1500, QImage::Format_RGB32);
    photo.fill(Qt::white);
    // Returns before the writer is asked for a kind it cannot write; the plain white picture
    // serves the row without a code.
    if (format == ZXing::BarcodeFormat::None)
        return photo;
    const bool square = format == ZXing::BarcodeFormat::QRCode;
    // The size is a request to the writer, so the code below uses the width and height of the
    // matrix it returned. At 800 x 400, placed at (500, 500), the code ends at (1300, 900), well
    // inside the picture.
    const ZXing::BitMatrix bits = ZXing::MultiFormatWriter(format).setMargin(10).encode(content, square ? 400 : 800, 400);
    QImage code(bits.width(), bits.height(), QImage::Format_RGB32);
    for (int y = 0; y < bits.height(); ++y)
        for (int x = 0; x < bits.width(); ++x)
            code.setPixel(x, y, bits.get(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    // The target has the code's own size, so nothing is scaled and the bar edges stay sharp.
    QPainter(&photo).drawImage(QRect(500, 500, code.width(), code.height()), code);
    return photo;
}

// A nutrition table in black on white (or in `ink` on `ground`), as a 2200-pixel-wide photo; a
// ruled one has a frame and a rule `ruled` pixels under each line's baseline, as most printed
// tables do: close under the letters that hang down, or through them (the reader takes rules
// out, and must leave the letters that hang down to them or across them).
QImage tablePhoto(const QList<QPair<QString, QString>> &lines, int ruled, QColor ink = Qt::black,
                  QColor ground = Qt::white) {
    // Six lines make a height of 780: the baselines run from 120 to 670 in steps of 110, which
    // leaves 110 pixels under the last.
    QImage photo(1600, 120 + 110 * int(lines.size()), QImage::Format_RGB32);
    photo.fill(ground);
    QPainter p(&photo);
    QFont font(QStringLiteral("DejaVu Sans"));
    // A size in pixels keeps the print the same whatever the screen's resolution; the rule
    // distances depend on that.
    font.setPixelSize(54);
    p.setFont(font);
    p.setPen(ink);
    int y = 120;
    for (const auto &[left, right] : lines) {
        p.drawText(80, y, left);
        // The figures start at a fixed column far from the names, so the reader has to join both
        // halves into one row.
        p.drawText(1050, y, right);
        // The rule is 3 pixels thick. Under the first baseline at 120, a distance of 18 covers y
        // 138 to 140 and a distance of 8 covers 128 to 130.
        if (ruled)
            p.fillRect(60, y + ruled, 1480, 3, ink);
        y += 110;
    }
    if (ruled)
        p.drawRect(40, 40, 1520, photo.height() - 60);
    return photo;
}

}  // namespace

// The configuration override stays empty until classifierOnATinyModel() fills it, so the earlier
// slots run on the settings they find. As a member it outlives that slot and ends with the test
// object.
class TstVisionSources : public QObject {
    Q_OBJECT
    std::optional<testsupport::ScopedConfig> scopedConfig;
private slots:
    void initTestCase() {
        // Nothing loads a vision module until it is first asked.
        QVERIFY(!platform::vision::barcodesLoaded());
        // These checks only mean something here, before the other slots have asked the sources for
        // anything.
        QVERIFY(!platform::vision::textLoaded());
        QVERIFY(!platform::vision::classifierLoaded());
    }

    void barcodes_data() {
        // The format travels as an int, which saves declaring ZXing's enum to Qt's meta-type
        // system; barcodes() casts it back.
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("expected");
        // The last digit is the check digit and has to fit: weights 1 and 3 in turn over
        // 400638133393 give 89, so 1 completes 90.
        QTest::newRow("EAN-13") << int(ZXing::BarcodeFormat::EAN13) << "4006381333931" << "4006381333931";
        QTest::newRow("EAN-8") << int(ZXing::BarcodeFormat::EAN8) << "96385074" << "96385074";
        // The short eight-digit form is expected back, not its twelve-digit expansion.
        QTest::newRow("UPC-E") << int(ZXing::BarcodeFormat::UPCE) << "01234565" << "01234565";
        // Other kinds are never looked for, whatever they hold.
        QTest::newRow("QR code") << int(ZXing::BarcodeFormat::QRCode) << "4006381333931" << "";
        // Eight digits would satisfy firstCode(), so it has to be the kind of code that keeps this
        // one out.
        QTest::newRow("Code 128") << int(ZXing::BarcodeFormat::Code128) << "12345678" << "";
        QTest::newRow("no code") << int(ZXing::BarcodeFormat::None) << "" << "";
    }
    void barcodes() {
        QFETCH(int, format);
        QFETCH(QString, content);
        QFETCH(QString, expected);
        const QImage photo = barcodePhoto(ZXing::BarcodeFormat(format), content.toStdString());
        const auto code = await(BarcodeLookup::code(Photo::fromBytes(scantest::jpegBytes(photo))));
        // No code is compared as an empty text, which lets found and not found share one column.
        QCOMPARE(code.value_or(QString()), expected);
    }

    void barcodeOfUnreadablePhoto() {
        // The bytes begin like a GIF but cannot be decoded; the task has to finish with nullopt.
        QCOMPARE(await(BarcodeLookup::code(Photo::fromBytes("GIF89a broken"))), std::nullopt);
    }

    void firstCodeRules() {
        // The first entry has seven digits, the second holds a letter, and the third has nine
        // digits that are not ASCII, which a Unicode digit test would let through. Only the fourth
        // qualifies.
        QCOMPARE(BarcodeLookup::firstCode({QStringLiteral("1234567"), QStringLiteral("1234567A"),
                                           QStringLiteral("٠١٢٣٤٥٦٧٨"), QStringLiteral("87654321")}),
                 QStringLiteral("87654321"));
        QCOMPARE(BarcodeLookup::firstCode({}), std::nullopt);
    }

    void labels_data() {
        QTest::addColumn<QList<QPair<QString, QString>>>("lines");
        QTest::addColumn<int>("orientation");  // 6: an EXIF tag turns it; 90, 180, 270: turned, no tag
        QTest::addColumn<int>("ruled");  // a rule this far under each baseline; 0: none
        QTest::addColumn<QColor>("ink");
        QTest::addColumn<QColor>("ground");
        QTest::addColumn<double>("kcal");
        QTest::addColumn<double>("protein");
        QTest::addColumn<double>("carbs");
        QTest::addColumn<double>("fat");
        using L = QList<QPair<QString, QString>>;
        // Each line sets a trap: the energy row gives kJ before kcal, the 4 g of saturated fat
        // must not replace the 10 g of fat, and "8,5" has a decimal comma. The expected figures
        // follow the columns kcal, protein, carbs, fat, not the printed order.
        QTest::newRow("Dutch") << L{{QStringLiteral("Voedingswaarde"), QStringLiteral("per 100 g")},
                                    {QStringLiteral("Energie"), QStringLiteral("1046 kJ / 250 kcal")},
                                    {QStringLiteral("Vetten"), QStringLiteral("10 g")},
                                    {QStringLiteral("waarvan verzadigd"), QStringLiteral("4 g")},
                                    {QStringLiteral("Koolhydraten"), QStringLiteral("30 g")},
                                    {QStringLiteral("Eiwitten"), QStringLiteral("8,5 g")}}
                               << 0 << 0 << QColor(Qt::black) << QColor(Qt::white) << 250.0 << 8.5 << 30.0 << 10.0;
        QTest::newRow("German, sideways") << L{{QStringLiteral("Nährwerte"), QStringLiteral("je 100 g")},
                                               {QStringLiteral("Brennwert"), QStringLiteral("1500 kJ / 359 kcal")},
                                               {QStringLiteral("Fett"), QStringLiteral("12 g")},
                                               {QStringLiteral("davon gesättigte"), QStringLiteral("3 g")},
                                               {QStringLiteral("Kohlenhydrate"), QStringLiteral("45 g")},
                                               {QStringLiteral("Eiweiß"), QStringLiteral("14 g")}}
                                          << 6 << 0 << QColor(Qt::black) << QColor(Qt::white) << 359.0 << 14.0
                                          << 45.0 << 12.0;
        // The double spaces widen the gap between number and unit, and "7,0" still has to come out
        // as 7. At a distance of 18 the rules run just under the hanging letters.
        QTest::newRow("French, ruled") << L{{QStringLiteral("Valeurs moyennes"), QStringLiteral("pour 100 g")},
                                     {QStringLiteral("Énergie"), QStringLiteral("1800 kJ / 430 kcal")},
                                     {QStringLiteral("Lipides"), QStringLiteral("20 g")},
                                     {QStringLiteral("dont saturés"), QStringLiteral("9 g")},
                                     {QStringLiteral("Glucides"), QStringLiteral("55  g")},
                                     {QStringLiteral("Protéines"), QStringLiteral("7,0  g")}}
                                << 0 << 18 << QColor(Qt::black) << QColor(Qt::white) << 430.0 << 7.0 << 55.0 << 20.0;
        // The pack held sideways or upside down, the photo with no tag to say so; light print
        // on a dark or coloured ground.
        const L dutch{{QStringLiteral("Voedingswaarde"), QStringLiteral("per 100 g")},
                      {QStringLiteral("Energie"), QStringLiteral("1046 kJ / 250 kcal")},
                      {QStringLiteral("Vetten"), QStringLiteral("10 g")},
                      {QStringLiteral("waarvan verzadigd"), QStringLiteral("4 g")},
                      {QStringLiteral("Koolhydraten"), QStringLiteral("30 g")},
                      {QStringLiteral("Eiwitten"), QStringLiteral("8,5 g")}};
        // Only the 270 degree row is ruled. After the turn its rules stand upright in the stored
        // picture, so rules have to be recognised in that direction as well.
        for (const int turn : {90, 180, 270})
            QTest::addRow("Dutch, turned %d degrees, no tag", turn)
                << dutch << turn << (turn == 270 ? 18 : 0) << QColor(Qt::black) << QColor(Qt::white) << 250.0 << 8.5 << 30.0 << 10.0;
        QTest::newRow("Dutch, white on black") << dutch << 0 << 18 << QColor(Qt::white) << QColor(20, 20, 20) << 250.0
                                               << 8.5 << 30.0 << 10.0;
        // Two difficulties at once: the ground is darker than the print, and nothing in the file
        // says that the picture is upside down.
        QTest::newRow("Dutch, cream on green, upside down") << dutch << 180 << 0 << QColor(250, 245, 215)
                                                            << QColor(20, 95, 50) << 250.0 << 8.5 << 30.0 << 10.0;
        // A rule through the tails of the "g"s, taken out with them, left "g" read as "a" or
        // "¢" and the grams unread.
        const L italian{{QStringLiteral("Valori medi"), QStringLiteral("per 100 g")},
                        {QStringLiteral("Energia"), QStringLiteral("2014 kJ / 481 kcal")},
                        {QStringLiteral("Grassi"), QStringLiteral("33 g")},
                        {QStringLiteral("di cui saturi"), QStringLiteral("4,7 g")},
                        {QStringLiteral("Carboidrati"), QStringLiteral("37,6 g")},
                        {QStringLiteral("Proteine"), QStringLiteral("8,5 g")}};
        QTest::newRow("Italian, rules through the tails, cream on green")
            << italian << 0 << 8 << QColor(250, 245, 215) << QColor(20, 95, 50) << 481.0 << 8.5 << 37.6 << 33.0;
    }
    void labels() {
        using Lines = QList<QPair<QString, QString>>;
        // The alias is needed because the comma inside QPair<QString, QString> would split the
        // macro's arguments.
        QFETCH(Lines, lines);
        QFETCH(int, orientation);
        QFETCH(int, ruled);
        QFETCH(QColor, ink);
        QFETCH(QColor, ground);
        QImage photo = tablePhoto(lines, ruled, ink, ground);
        QByteArray bytes;
        // One column holds two kinds of value: 6 is an EXIF tag, anything else a turn in degrees.
        // A row with 0 takes the other branch and is turned by nothing.
        if (orientation == 6)  // stored turned a quarter to the left; the tag turns it back
            bytes = scantest::withOrientation(scantest::jpegBytes(photo.transformed(QTransform().rotate(-90))), 6);
        else
            bytes = scantest::jpegBytes(photo.transformed(QTransform().rotate(orientation)));
        const QStringList rows = await(LabelReader::rows(Photo::fromBytes(bytes)));
        const NutritionFacts f = LabelParser::parse(rows);
        // The rows as read are shown when a figure is missing, which tells a reading error from a
        // parsing error.
        const QString seen = rows.join(QLatin1String(" | "));
        // This has to come first: the lines below dereference the four optionals, and a failed
        // check leaves the slot.
        QVERIFY2(f.kcal && f.protein && f.carbs && f.fat, qPrintable(seen));
        // QTEST finds the expected value by column name, and doubles are compared with a small
        // relative tolerance.
        QTEST(*f.kcal, "kcal");
        QTEST(*f.protein, "protein");
        QTEST(*f.carbs, "carbs");
        QTEST(*f.fat, "fat");
    }

    void labelOfNothing() {
        QCOMPARE(await(LabelReader::rows(Photo::fromBytes("not a photo"))), QStringList());
        QImage blank(800, 600, QImage::Format_RGB32);
        blank.fill(Qt::white);
        // A blank picture is only required to yield no figures; stray rows of text would be
        // allowed.
        QVERIFY(!LabelParser::parse(await(LabelReader::rows(Photo::fromImage(blank)))).hasNumbers());
    }

    void guesserMatching_data() {
        QTest::addColumn<QList<Classification>>("results");
        QTest::addColumn<QString>("name");  // "" for no result
        using C = QList<Classification>;
        auto c = [](const char *id, double confidence) { return Classification{QString::fromUtf8(id), confidence}; };
        QTest::newRow("pizza") << C{c("pizza", 0.9)} << "Pizza";
        // The best result is dropped at 0.12, and the weaker one does not step in for it.
        QTest::newRow("too unsure") << C{c("pizza", 0.12), c("burger", 0.05)} << "";
        // The later entry wins with 0.8 against 0.5, so the order of the list gives way to
        // confidence.
        QTest::newRow("confidence first") << C{c("pizza", 0.5), c("food", 0.8)} << "Meal";
        // Equal confidence has to leave the given order alone, which an unstable sort would not
        // promise.
        QTest::newRow("equal confidence keeps order") << C{c("banana", 0.4), c("apple", 0.4)} << "Banana";
        QTest::newRow("earlier row wins") << C{c("potato_chips", 0.7)} << "Potatoes";
        // The second word decides here and the first word in "apple pie", so the position in the
        // label is not what counts.
        QTest::newRow("chicken curry") << C{c("chicken curry", 0.7)} << "Curry";
        QTest::newRow("apple pie") << C{c("apple pie", 0.7)} << "Apple";
        QTest::newRow("fruit salad") << C{c("fruit salad", 0.7)} << "Salad";
        QTest::newRow("key with a space") << C{c("vanilla ice cream", 0.7)} << "Ice cream";
        // The key needs its space: the same letters run together give no result, while "vanilla
        // ice cream" does.
        QTest::newRow("icecream") << C{c("icecream", 0.7)} << "";
        QTest::newRow("cheeseburger") << C{c("cheeseburger", 0.7)} << "Burger";
        // Capitals and the underscore make no difference to the match.
        QTest::newRow("Hot_Dog") << C{c("Hot_Dog", 0.7)} << "Hot dog";
        QTest::newRow("nothing known") << C{c("laptop", 0.9), c("desk", 0.8)} << "";
        C many;
        for (int i = 0; i < 30; ++i)
            many << c("keyboard", 0.9);
        // Pizza has the lowest confidence and so comes 31st. At 0.5 it would be enough on its own,
        // as "confidence first" needs 0.5 to be beaten by 0.8; only the limit keeps it out.
        many << c("pizza", 0.5);
        QTest::newRow("only the first 30") << many << "";
    }
    void guesserMatching() {
        QFETCH(QList<Classification>, results);
        QFETCH(QString, name);
        const auto e = FoodGuesser::estimate(results);
        QCOMPARE(e ? e->name : QString(), name);
    }

    void guesserEstimate() {
        // A fixed count, so adding or removing a table row has to be a deliberate change here too.
        QCOMPARE(FoodGuesser::tableSize(), 39);
        const auto pizza = FoodGuesser::estimate({{QStringLiteral("pizza"), 0.9}});
        QVERIFY(pizza);
        QCOMPARE(pizza->source, FoodEstimate::Source::Phone);
        QVERIFY(pizza->isFood);
        QCOMPARE(pizza->note, QStringLiteral("Your phone thinks this is pizza. Typical portion numbers, not measured."));
        QCOMPARE(pizza->items.size(), 1);
        const FoodItem item = pizza->items.first();
        QCOMPARE(item.grams, 215.0);
        QVERIFY(!item.matched && !item.added && !item.drink);
        // The item holds values per 100 g: 570 kcal over 215 g is about 265.12, and scaling back
        // can miss 570 by a rounding error, hence the tolerance.
        QVERIFY(qAbs(item.values().kcal - 570) < 1e-9 && qAbs(item.values().fat - 22) < 1e-9);
        const auto milk = FoodGuesser::estimate({{QStringLiteral("milk"), 0.9}});
        QCOMPARE(milk->items.first().per100.kcal, 60.0);
        QVERIFY(!milk->items.first().drink);
    }

    void classifierOnATinyModel() {
        // No model configured: the guesser finds nothing and no module is loaded.
        QCOMPARE(await(FoodGuesser::guess(Photo::fromImage(QImage(64, 64, QImage::Format_RGB32)))), std::nullopt);
        QVERIFY(!platform::vision::classifierLoaded());

        // With a path list given, only /usr/bin is searched, not the user's PATH.
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
        QVERIFY2(!python.isEmpty(), "python3 with python3-onnx is needed to make the test model");
        // The folder goes when this slot ends, while the override in scopedConfig still names
        // files in it; a slot added after this one must not count on the classifier.
        QTemporaryDir dir;
        const QString model = dir.filePath(QStringLiteral("tiny.onnx"));
        const QString labels = dir.filePath(QStringLiteral("labels.txt"));
        // Mean of each colour channel, weighted so the strongest channel wins.
        const QString script = QStringLiteral(R"(
import sys, onnx
from onnx import helper, TensorProto
w = helper.make_tensor('w', TensorProto.FLOAT, [3, 3], [8,0,0, 0,8,0, 0,0,8])
shape = helper.make_tensor('shape', TensorProto.INT64, [2], [1, 3])
g = helper.make_graph([
    helper.make_node('GlobalAveragePool', ['input'], ['pooled']),
    helper.make_node('Reshape', ['pooled', 'shape'], ['flat']),
    helper.make_node('MatMul', ['flat', 'w'], ['scores'])],
  'tiny', [helper.make_tensor_value_info('input', TensorProto.FLOAT, [1, 3, 224, 224])],
  [helper.make_tensor_value_info('scores', TensorProto.FLOAT, [1, 3])], [w, shape])
m = helper.make_model(g, opset_imports=[helper.make_opsetid('', 11)])
m.ir_version = 7
onnx.save(m, sys.argv[1])
)");
        QProcess make;
        // The arguments go to Python directly, with no shell to quote for. After -c the model path
        // is sys.argv[1].
        make.start(python, {QStringLiteral("-c"), script, model});
        // Also false when Python could not be started or needs longer than a minute.
        QVERIFY(make.waitForFinished(60000));
        QVERIFY2(make.exitCode() == 0, make.readAllStandardError().constData());
        QFile list(labels);
        QVERIFY(list.open(QIODevice::WriteOnly));
        // One label per model output, in the same order: the weights keep channel 0, 1 and 2
        // apart, so the first line answers to channel 0.
        list.write("tomato_pizza\ngreen_salad\nblue_cheese\n");
        // Closing writes the buffered text out before the classifier opens the file.
        list.close();

        // Starts from a copy of the current settings, so only the two classifier paths change.
        platform::AppConfig config = platform::Config::get();
        config.classifierModel = model;
        config.classifierLabels = labels;
        scopedConfig.emplace(config);

        QImage green(640, 480, QImage::Format_RGB32);
        green.fill(QColor(20, 230, 30));
        const auto salad = await(FoodGuesser::guess(Photo::fromBytes(scantest::jpegBytes(green))));
        QVERIFY(salad);
        QCOMPARE(salad->name, QStringLiteral("Salad"));
        // The note shows the model's label with its underscore turned into a space, while the name
        // comes from the table.
        QCOMPARE(salad->note, QStringLiteral("Your phone thinks this is green salad. Typical portion numbers, not measured."));
        QImage red(300, 500, QImage::Format_RGB32);
        red.fill(QColor(240, 20, 20));
        // Red must reach the model as channel 0. With red and blue swapped, the third label,
        // "blue_cheese", would win.
        QCOMPARE(await(FoodGuesser::guess(Photo::fromImage(red)))->name, QStringLiteral("Pizza"));
        QVERIFY(platform::vision::classifierLoaded());

        // A model file that is not a model: no result, no crash.
        config.classifierModel = labels;
        // emplace() ends the previous override before it makes the new one, so the two never
        // overlap.
        scopedConfig.emplace(config);
        // The same picture gave Pizza a moment ago, so a model kept from the earlier path would
        // show up here.
        QCOMPARE(await(FoodGuesser::guess(Photo::fromImage(red))), std::nullopt);
    }
};

QTEST_MAIN(TstVisionSources)
#include "tst_visionsources.moc"
