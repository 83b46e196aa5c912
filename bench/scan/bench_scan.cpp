// Medians of the scanner's own work: upright() of a 4032 x 3024 photo to each size the
// sources ask for (with JPEG and Base64 for the sizes that are sent), barcode decoding at
// 2000 x 1500 with and without a code, the text engine's first load and its memory, reading
// and parsing a 2200-pixel label, and searching a table of 5,000 foods.
#define ZX_USE_UTF8 1
#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <functional>

#include <QCoroTask>

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include "BarcodeCorpus.h"
#include "platform/vision/Vision.h"
#include "scan/BarcodeLookup.h"
#include "scan/LabelReader.h"
#include "scan/Photo.h"
#include "scan/ScanTypes.h"

using namespace scan;

namespace {

double median(QList<double> v) {
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

double timeMs(int runs, const std::function<void()> &work) {
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        times << t.nsecsElapsed() / 1e6;
    }
    return median(times);
}

QByteArray encode(const QImage &image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(92);
    writer.write(image);
    return bytes;
}

// A camera-like photo: gradients and shapes, so JPEG has real work to do.
QImage photo(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    {
    QPainter p(&image);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, QColor(180, 120, 60));
    g.setColorAt(1, QColor(40, 90, 160));
    p.fillRect(image.rect(), g);
    for (int i = 0; i < 60; ++i) {
        p.setBrush(QColor::fromHsv((i * 37) % 360, 160, 200));
        p.drawEllipse(QPoint((i * 613) % w, (i * 397) % h), 80 + i * 3, 60 + i * 2);
    }
    }
    return image;
}

QImage withBarcode(QImage image) {
    const ZXing::BitMatrix bits = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::EAN13).setMargin(10).encode(std::string("4006381333931"), 800, 400);
    QImage code(bits.width(), bits.height(), QImage::Format_RGB32);
    for (int y = 0; y < bits.height(); ++y)
        for (int x = 0; x < bits.width(); ++x)
            code.setPixel(x, y, bits.get(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    {
        QPainter p(&image);
        p.fillRect(QRect(550, 500, code.width() + 200, code.height() + 200), Qt::white);  // the package's label
        p.drawImage(650, 600, code);
    }
    return image;
}

QImage label(int width) {
    const QList<QPair<QString, QString>> lines{
        {QStringLiteral("Voedingswaarde"), QStringLiteral("per 100 g")},
        {QStringLiteral("Energie"), QStringLiteral("1046 kJ / 250 kcal")},
        {QStringLiteral("Vetten"), QStringLiteral("10 g")},
        {QStringLiteral("waarvan verzadigd"), QStringLiteral("4 g")},
        {QStringLiteral("Koolhydraten"), QStringLiteral("30 g")},
        {QStringLiteral("waarvan suikers"), QStringLiteral("5 g")},
        {QStringLiteral("Eiwitten"), QStringLiteral("8,5  g")},
        {QStringLiteral("Zout"), QStringLiteral("0,8 g")}};
    QImage image(width, width * 3 / 4, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(width / 32);
    p.setFont(font);
    int y = width / 10;
    for (const auto &[l, r] : lines) {
        p.drawText(width / 20, y, l);
        p.drawText(width / 2, y, r);
        y += width / 16;
    }
    return image;
}

long residentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 9;

    const Photo big = Photo::fromBytes(encode(photo(4032, 3024)));
    for (double side : {2000.0, 2200.0, 1200.0})
        std::printf("upright %4.0f                 %8.1f ms\n", side, timeMs(runs, [&] { upright(big, side); }));
    for (double side : {1400.0, 1024.0})
        std::printf("upright %4.0f + JPEG + Base64 %8.1f ms\n", side,
                    timeMs(runs, [&] { jpeg(upright(big, side), side > 1100 ? 75 : 80).toBase64(); }));

    auto barcodes = platform::vision::barcodes();
    const QImage plain = upright(Photo::fromImage(photo(2000, 1500)), 2000);
    const QImage coded = upright(Photo::fromImage(withBarcode(photo(2000, 1500))), 2000);
    barcodes->detect(plain);  // loads the module
    QStringList found;
    const double withCode = timeMs(runs, [&] { found = barcodes->detect(coded); });
    std::printf("barcode 2000x1500 with code  %8.1f ms (%s)\n", withCode, qPrintable(found.join(',')));
    std::printf("barcode 2000x1500 no code    %8.1f ms\n", timeMs(runs, [&] { barcodes->detect(plain); }));
    benchBarcodeCorpus();

    auto text = platform::vision::text();
    const long before = residentKb();
    QImage tiny(64, 32, QImage::Format_RGB32);
    tiny.fill(Qt::white);
    QElapsedTimer load;
    load.start();
    text->recognize(tiny);
    std::printf("text engine first load       %8.1f ms, +%ld MB resident\n", load.nsecsElapsed() / 1e6,
                (residentKb() - before) / 1024);

    const Photo labelPhoto = Photo::fromBytes(encode(label(2200)));
    NutritionFacts facts;
    const int labelRuns = std::min(runs, 5);
    const double reading = timeMs(labelRuns, [&] { facts = LabelParser::parse(QCoro::waitFor(LabelReader::rows(labelPhoto))); });
    std::printf("label read + parse 2200 px   %8.1f ms", reading);
    std::printf(" (kcal %s, protein %s)\n", facts.kcal ? qPrintable(FoodScanSheet::fmt(*facts.kcal)) : "-",
                facts.protein ? qPrintable(FoodScanSheet::fmt(*facts.protein)) : "-");

    QList<FoodChoice> table;
    for (int i = 0; i < 5000; ++i) {
        FoodChoice row = FoodChoice::basics()[i % 18];
        row.name += QStringLiteral(" %1").arg(i);
        table << row;
    }
    int hits = 0;
    const double searching = timeMs(runs * 5, [&] { hits = int(filterFoods(table, QStringLiteral("bread")).size()); });
    std::printf("table search, 5,000 rows     %8.3f ms", searching);
    std::printf(" (%d rows)\n", hits);
    return 0;
}
