// Medians of the scanner's own work: upright() of a 4032 x 3024 photo to each size the
// sources ask for (with JPEG and Base64 for the sizes that are sent), barcode decoding at
// 2000 x 1500 with and without a code, the text engine's load and its memory, the label
// corpus read, scored and timed (beside the `tesseract` command), and searching a table of
// 5,000 foods. BRIMLOW_LABEL_CORPUS names a corpus made before, to save making it again.
//
//   bench_scan [runs]                 all of it
//   bench_scan [runs] --labels        the label rows alone (no barcode corpus, which takes minutes):
//                                     the corpus, then the layout set
//   bench_scan --tight                the tight set alone (make_tight_labels.py: narrow fonts,
//                                     touching digits), scored by group; BRIMLOW_TIGHT_CORPUS
//                                     names one made before
//   bench_scan --layouts              the layout set alone (make_layout_labels.py: the unit
//                                     before the figures, the portion column first or alone,
//                                     a wrapped saturates row, new faces and light), scored by
//                                     layout and condition; BRIMLOW_LAYOUT_CORPUS names one made
//                                     before
//   bench_scan --forms                the form set alone (make_form_labels.py: tables turned in
//                                     the photo, light print on dark, the paragraph form, a %RI
//                                     column, dotted kJ, bowed rows), scored by group, its sharp
//                                     and soft photos apart; BRIMLOW_FORM_CORPUS names one made
//                                     before
//   bench_scan --first-label [ms] [turn]
//                                     a session's first label, in a process of its own: the
//                                     engine starts loading as the sheet opens in label mode,
//                                     the 4000 x 3000 photo comes ms later (1500 by default; -1:
//                                     no load started before the photo), turned by `turn`
//                                     degrees clockwise (90, 180, 270; none by default)
#define ZX_USE_UTF8 1
#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include <QCoroTask>

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include "BarcodeCorpus.h"
#include "Summary.h"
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

long residentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

// The label corpus: photos made by tests/scan/corpus/make_labels.py, with what is printed
// on them. Each photo is read and parsed as a scan does, and each of kcal, protein, carbs
// and fat scored right, wrong or empty; the same photos go through the `tesseract` command
// and the same parser, side by side. A value is right only when it is the printed figure for
// the basis the facts give: per 100 g, or per portion of the grams given (a portion with no
// grams is right only where the table gives none), as the user would log it.
struct Score {
    int right = 0, wrong = 0, empty = 0;
    void add(const std::optional<double> &read, double truth) {
        if (!read)
            ++empty;
        else if (std::fabs(*read - truth) < 0.051)
            ++right;
        else
            ++wrong;
    }
    QString text() const {
        const int all = std::max(1, right + wrong + empty);
        return QStringLiteral("%1 right (%2 %), %3 wrong, %4 empty")
            .arg(right).arg(100.0 * right / all, 0, 'f', 1).arg(wrong).arg(empty);
    }
};

// The basis `f` gives, as the bench's lines name it: nothing for per 100 g.
QString basisText(const NutritionFacts &f) {
    return f.per100 ? QString()
                    : QStringLiteral(" per portion of %1 g")
                          .arg(f.servingGrams ? QString::number(*f.servingGrams) : QStringLiteral("?"));
}

// The printed figures for the basis `f` gives; a field absent or null where the table prints
// none for that basis (so any value read for it is wrong).
QJsonObject printedFor(const QJsonObject &truth, const NutritionFacts &f) {
    if (f.per100)
        return truth;
    const QJsonValue serving = truth.value(QLatin1String("serving"));
    const bool servingAgrees = f.servingGrams ? serving.isDouble() && std::fabs(serving.toDouble() - *f.servingGrams) < 0.51
                                              : !serving.isDouble();
    return servingAgrees ? truth.value(QLatin1String("portion")).toObject() : QJsonObject{};
}

struct Scores {
    Score kcal, protein, carbs, fat, all;
    QStringList wrongs;
    void add(const QJsonObject &truth, const NutritionFacts &f, const QStringList &rows) {
        const QList<std::pair<const char *, std::pair<Score *, std::optional<double>>>> fields{
            {"kcal", {&kcal, f.kcal}}, {"protein", {&protein, f.protein}}, {"carbs", {&carbs, f.carbs}},
            {"fat", {&fat, f.fat}}};
        const QJsonObject printed = printedFor(truth, f);
        for (const auto &[name, field] : fields) {
            const QJsonValue p = printed.value(QLatin1String(name));
            // Nothing printed for this basis: no figure can be right (NaN is never near one).
            const double t = p.isDouble() ? p.toDouble() : std::nan("");
            field.first->add(field.second, t);
            all.add(field.second, t);
            if (field.second && !(std::fabs(*field.second - t) < 0.051))
                wrongs << QStringLiteral("%1 %2: %3%4 for %5  [%6]")
                              .arg(truth.value(QLatin1String("file")).toString(), QLatin1String(name))
                              .arg(*field.second).arg(basisText(f)).arg(p.isDouble() ? QString::number(t) : QStringLiteral("none"))
                              .arg(rows.join(QLatin1String(" | ")));
        }
    }
    void print(const char *who) const {
        std::printf("  %-10s all     %s\n", who, qPrintable(all.text()));
        std::printf("  %-10s kcal    %s\n", "", qPrintable(kcal.text()));
        std::printf("  %-10s protein %s\n", "", qPrintable(protein.text()));
        std::printf("  %-10s carbs   %s\n", "", qPrintable(carbs.text()));
        std::printf("  %-10s fat     %s\n", "", qPrintable(fat.text()));
        for (const QString &w : wrongs)
            std::printf("  %-10s wrong   %s\n", "", qPrintable(w));
    }
};

enum class LabelSet { Corpus, Tight, Layouts, Forms };

// A set's photos, or only those of the given indices.
QString corpusDir(QTemporaryDir &made, const QStringList &only = {}, LabelSet set = LabelSet::Corpus) {
    const char *variable = set == LabelSet::Tight     ? "BRIMLOW_TIGHT_CORPUS"
                           : set == LabelSet::Layouts ? "BRIMLOW_LAYOUT_CORPUS"
                           : set == LabelSet::Forms   ? "BRIMLOW_FORM_CORPUS"
                                                      : "BRIMLOW_LABEL_CORPUS";
    const QString given = qEnvironmentVariable(variable);
    if (only.isEmpty() && !given.isEmpty() && QFile::exists(given + QStringLiteral("/labels.json")))
        return given;
    const QString script = set == LabelSet::Tight     ? QStringLiteral(BRIMLOW_TIGHT_CORPUS_SCRIPT)
                           : set == LabelSet::Layouts ? QStringLiteral(BRIMLOW_LAYOUT_CORPUS_SCRIPT)
                           : set == LabelSet::Forms   ? QStringLiteral(BRIMLOW_FORM_CORPUS_SCRIPT)
                                                      : QStringLiteral(BRIMLOW_LABEL_CORPUS_SCRIPT);
    QStringList args{script, made.path(), QStringLiteral("--jobs"), QStringLiteral("2")};
    if (!only.isEmpty())
        args << QStringLiteral("--only") << only;
    QProcess make;
    make.start(QStringLiteral("/usr/bin/python3"), args);
    if (!make.waitForFinished(-1) || make.exitCode() != 0) {
        std::printf("label corpus: could not be made: %s\n", make.readAllStandardError().constData());
        return {};
    }
    return made.path();
}

QStringList tesseractRows(const QString &file) {
    QProcess cli;
    cli.start(QStringLiteral("tesseract"), {file, QStringLiteral("stdout"), QStringLiteral("-l"),
                                            QStringLiteral("eng+nld+deu+fra+ita+spa")});
    if (!cli.waitForFinished(-1))
        return {};
    QStringList rows;
    for (const QString &line : QString::fromUtf8(cli.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            rows << line.trimmed();
    return rows;
}

// The corpus, or the tight set (whose groups are its fonts and trackings) or the layout set
// (its layouts and faces, and its photos by condition).
void labelCorpus(int runs, LabelSet set = LabelSet::Corpus) {
    const bool tight = set == LabelSet::Tight;
    QTemporaryDir made;
    const QString dir = corpusDir(made, {}, set);
    if (dir.isEmpty())
        return;
    QFile index(dir + QStringLiteral("/labels.json"));
    index.open(QIODevice::ReadOnly);
    const QJsonArray photos = QJsonDocument::fromJson(index.readAll()).array();
    // To look closer: BRIMLOW_LABEL_VARIANT=tilt reads only those, BRIMLOW_LABEL_VERBOSE=1 shows
    // every photo's rows and its time, BRIMLOW_LABEL_NO_COMMAND=1 leaves the `tesseract` command out.
    const QString only = qEnvironmentVariable("BRIMLOW_LABEL_VARIANT");
    const bool verbose = qEnvironmentVariableIsSet("BRIMLOW_LABEL_VERBOSE");
    const bool command = !qEnvironmentVariableIsSet("BRIMLOW_LABEL_NO_COMMAND");

    // The engine's load: what the first label of a session waits for unless it was started
    // when the sheet opened.
    const long before = residentKb();
    QElapsedTimer load;
    load.start();
    platform::vision::prepareText();
    QImage tiny(64, 32, QImage::Format_RGB32);
    tiny.fill(Qt::white);
    platform::vision::text()->recognize(tiny);  // waits for the load started above
    std::printf("text engine load             %8.1f ms, +%ld MB resident\n", load.nsecsElapsed() / 1e6,
                (residentKb() - before) / 1024);

    Scores ours, cli;
    QMap<QString, Scores> byVariant;
    // The clean set by turn and blur: a turned photo should read as well as the level one.
    QMap<std::pair<int, bool>, Scores> byTurn;
    QMap<QString, Scores> byCondition;
    // The form set's groups, its sharp photos apart from the soft ones.
    QMap<QString, Scores> bySharpness;
    QList<double> times, bigTimes, cliTimes;
    for (const QJsonValue &v : photos) {
        const QJsonObject truth = v.toObject();
        const QString variant = truth.value(QLatin1String("variant")).toString();
        if (!only.isEmpty() && variant != only)
            continue;
        const QString file = dir + QLatin1Char('/') + truth.value(QLatin1String("file")).toString();
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        const QByteArray bytes = f.readAll();
        QStringList rows;
        NutritionFacts facts;
        const bool big = variant == QLatin1String("big");
        const double ms = timeMs(big ? std::min(runs, 3) : 1, [&] {
            const LabelReader::Reading reading = QCoro::waitFor(LabelReader::read(Photo::fromBytes(bytes)));
            // Each further reading's rows after an "(again)" with what that reading alone gave.
            rows = reading.rows.value(0);
            for (qsizetype i = 1; i < reading.rows.size(); ++i) {
                const auto alone = [&](qsizetype k) {
                    const NutritionFacts f = LabelParser::parse(reading.rows[k]);
                    const auto v = [](const std::optional<double> &x) { return x ? QString::number(*x) : QStringLiteral("-"); };
                    return QStringLiteral("%1%2 %3 %4 %5").arg(basisText(f), v(f.kcal), v(f.protein), v(f.carbs), v(f.fat));
                };
                if (i == 1)
                    rows << QStringLiteral("(first alone: %1)").arg(alone(0));
                rows << QStringLiteral("(again, alone: %1)").arg(alone(i)) << reading.rows[i];
            }
            facts = reading.facts;
        });
        (big ? bigTimes : times) << ms;
        if (verbose)
            std::printf("  %s:%s kcal %s protein %s carbs %s fat %s  (%.0f ms)  [%s]\n",
                        qPrintable(truth.value(QLatin1String("file")).toString()), qPrintable(basisText(facts)),
                        qPrintable(facts.kcal ? QString::number(*facts.kcal) : QStringLiteral("-")),
                        qPrintable(facts.protein ? QString::number(*facts.protein) : QStringLiteral("-")),
                        qPrintable(facts.carbs ? QString::number(*facts.carbs) : QStringLiteral("-")),
                        qPrintable(facts.fat ? QString::number(*facts.fat) : QStringLiteral("-")), ms,
                        qPrintable(rows.join(QLatin1String(" | "))));
        ours.add(truth, facts, rows);
        byVariant[variant].add(truth, facts, rows);
        if (truth.contains(QLatin1String("condition")))
            byCondition[truth.value(QLatin1String("condition")).toString()].add(truth, facts, rows);
        if (truth.contains(QLatin1String("sharp")))
            bySharpness[variant + (truth.value(QLatin1String("sharp")).toBool() ? QLatin1String(" sharp") : QLatin1String(" soft"))]
                .add(truth, facts, rows);
        if (variant == QLatin1String("clean"))
            byTurn[{truth.value(QLatin1String("angle")).toInt(), truth.value(QLatin1String("blur")).toBool()}].add(
                truth, facts, rows);

        if (!command)
            continue;
        QElapsedTimer t;
        t.start();
        const QStringList cliRows = tesseractRows(file);
        cliTimes << t.nsecsElapsed() / 1e6;
        cli.add(truth, LabelParser::parse(cliRows), cliRows);
    }
    const char *setName = tight                     ? "tight label set"
                          : set == LabelSet::Layouts ? "label layout set"
                          : set == LabelSet::Forms   ? "label form set"
                                                     : "label corpus";
    std::printf("%s, %d photos (right / wrong / empty per value):\n", setName, int(photos.size()));
    ours.print("ours");
    for (auto it = byVariant.cbegin(); it != byVariant.cend(); ++it)
        std::printf("  %-10s %-7s %s\n", "", qPrintable(it.key()), qPrintable(it.value().all.text()));
    for (auto it = byCondition.cbegin(); it != byCondition.cend(); ++it)
        std::printf("  %-10s %-7s %s\n", "light", qPrintable(it.key()), qPrintable(it.value().all.text()));
    for (auto it = bySharpness.cbegin(); it != bySharpness.cend(); ++it)
        std::printf("  %-10s %-18s %s\n", "", qPrintable(it.key()), qPrintable(it.value().all.text()));
    for (auto it = byTurn.cbegin(); it != byTurn.cend(); ++it)
        std::printf("  %-10s %+2d deg %-7s %s\n", "clean", it.key().first, it.key().second ? "blurred" : "sharp",
                    qPrintable(it.value().all.text()));
    if (command)
        cli.print("tesseract");
    std::printf("label read + parse, median   %8.1f ms; 4000x3000 %8.1f ms; tesseract command %8.1f ms\n",
                median(times), median(bigTimes), median(cliTimes));
    if (!only.isEmpty())
        return;
    if (set != LabelSet::Corpus) {
        bench::summaryRow(QStringLiteral("%1: values read wrong").arg(QLatin1String(setName)), QStringLiteral("0"),
                          ours.all.wrong, ours.all.wrong, "values", bench::Judged::Worst, 0);
        return;
    }
    const double bigWorst = bigTimes.isEmpty() ? 0 : *std::max_element(bigTimes.begin(), bigTimes.end());
    bench::summaryRow(QStringLiteral("label read of a 4000x3000 photo (decode, prepare, recognise, parse)"),
                      QStringLiteral("median <= 1000 ms"), median(bigTimes), bigWorst, "ms", bench::Judged::Median,
                      1000);
    bench::summaryRow(QStringLiteral("label corpus: values read wrong"), QStringLiteral("0"), ours.all.wrong,
                      ours.all.wrong, "values", bench::Judged::Worst, 0);
    const int values = std::max(1, ours.all.right + ours.all.wrong + ours.all.empty);
    const double notRight = 100.0 * (values - ours.all.right) / values;
    bench::summaryRow(QStringLiteral("label corpus: values not read right (empty or wrong)"),
                      QStringLiteral("<= 30 % (70 % right)"), notRight, notRight, "%", bench::Judged::Worst, 30);
}

// A session's first label, as the user meets it: the sheet opens in label mode and starts the
// engine's load; the photo is taken `delayMs` later and read. The figure is the wait from
// the photo to its facts. The photo is one of the corpus's 4000 x 3000 ones.
void firstLabel(int delayMs, int turn) {
    QTemporaryDir made;
    const QString dir = corpusDir(made, {QStringLiteral("68")});
    if (dir.isEmpty())
        return;
    QFile index(dir + QStringLiteral("/labels.json"));
    index.open(QIODevice::ReadOnly);
    const QJsonObject truth = QJsonDocument::fromJson(index.readAll()).array().first().toObject();
    QFile file(dir + QLatin1Char('/') + truth.value(QLatin1String("file")).toString());
    file.open(QIODevice::ReadOnly);
    QByteArray bytes = file.readAll();
    if (turn) {
        // The pack held sideways or upside down: the pixels turned, no EXIF turn to tell.
        QImage image = QImage::fromData(bytes).transformed(QTransform().rotate(turn));
        bytes = encode(image);
    }
    const Photo photo = Photo::fromBytes(bytes);

    const long before = residentKb();
    if (delayMs >= 0) {
        platform::vision::prepareText();
        QThread::msleep(ulong(delayMs));
    }
    QElapsedTimer t;
    t.start();
    const NutritionFacts facts = QCoro::waitFor(LabelReader::facts(photo));
    const double wait = t.nsecsElapsed() / 1e6;
    const int read = int(facts.kcal.has_value()) + int(facts.protein.has_value()) + int(facts.carbs.has_value()) +
                     int(facts.fat.has_value());
    if (delayMs < 0) {
        std::printf("first label of a session, nothing loaded before: %.1f ms, +%ld MB resident (%d values)\n", wait,
                    (residentKb() - before) / 1024, read);
        return;
    }
    std::printf("first label of a session, photo %d ms after the sheet opened: %.1f ms, +%ld MB resident (%d values)\n",
                delayMs, wait, (residentKb() - before) / 1024, read);
    // The same photo read again, as every later label of the session is.
    const double again = timeMs(7, [&] { QCoro::waitFor(LabelReader::facts(photo)); });
    std::printf("the same 4000 x 3000 label%s read again, median of 7: %.1f ms\n",
                turn ? qPrintable(QStringLiteral(" turned %1 degrees").arg(turn)) : "", again);
    bench::summaryRow(QStringLiteral("first label of a session, photo %1 s after the sheet opened").arg(delayMs / 1000.0),
                      QStringLiteral("<= 1000 ms"), wait, wait, "ms", bench::Judged::Worst, 1000);
}

}  // namespace

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.value(0) == QLatin1String("--first-label")) {
        firstLabel(args.size() > 1 ? args[1].toInt() : 1500, args.size() > 2 ? args[2].toInt() : 0);
        return 0;
    }
    const int runs = !args.isEmpty() && args[0].toInt() > 0 ? args[0].toInt() : 9;
    if (args.contains(QLatin1String("--tight"))) {
        labelCorpus(runs, LabelSet::Tight);
        return 0;
    }
    if (args.contains(QLatin1String("--forms"))) {
        labelCorpus(runs, LabelSet::Forms);
        return 0;
    }
    if (args.contains(QLatin1String("--layouts"))) {
        labelCorpus(runs, LabelSet::Layouts);
        return 0;
    }
    if (args.contains(QLatin1String("--labels"))) {
        labelCorpus(runs);
        labelCorpus(runs, LabelSet::Layouts);
        return 0;
    }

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

    labelCorpus(runs);
    labelCorpus(runs, LabelSet::Layouts);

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
