// The parser's worst case: rows whose figures are long runs of doubtful digits (a rule or a
// dotted leader read as digits). Each table is parsed `runs` times (default 5); the median and
// the largest time per table, and the process's peak memory, are printed. Budget: 50 ms a table
// (median), on two cores (taskset -c 0,1).
//
//   bench_labelrow [runs] [digits]     digits: the length of the runs (default 121)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

#include "platform/vision/Vision.h"
#include "scan/LabelParser.h"
#include "scan/LabelRows.h"

using namespace scan;
using platform::vision::TextGlyph;

namespace {

// `n` digits, each in doubt on both counts (which digit, how many glyphs), with a comma after
// the first: a dotted leader read as "1,1111...", whose readings all stay below 100 g.
QString doubtfulRun(int n) {
    QString out;
    for (int i = 0; i < n; ++i) {
        out += LabelReader::doubtful(QChar(u'0' + (i * 7 + 1) % 10), TextGlyph::WhichGlyph | TextGlyph::HowMany);
        if (i == 0 && n > 1)
            out += QLatin1Char(',');
    }
    return out;
}

long peakKiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

}  // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const int digits = argc > 2 ? std::max(1, atoi(argv[2])) : 121;
    const QString run = doubtfulRun(digits), some = doubtfulRun(3);
    const QString head = QStringLiteral("Voedingswaarde per 100 g per portie (30 g)");
    const QList<std::pair<const char *, QStringList>> tables{
        {"one figure", {head, QStringLiteral("Energie 1339 kJ / 320 kcal"), QStringLiteral("Vetten %1 g").arg(run),
                        QStringLiteral("Koolhydraten 30 g"), QStringLiteral("Vezels 3 g"), QStringLiteral("Eiwitten 44 g")}},
        {"every figure",
         {head, QStringLiteral("Energie %1 kJ / %1 kcal").arg(run), QStringLiteral("Vetten %1 g %1 g").arg(run),
          QStringLiteral("Koolhydraten %1 g %1 g").arg(run), QStringLiteral("Vezels %1 g").arg(run),
          QStringLiteral("Eiwitten %1 g %1 g").arg(run)}},
        {"energy and one figure",
         {head, QStringLiteral("Energie (kcal) %1").arg(run), QStringLiteral("Vetten %1 g").arg(run),
          QStringLiteral("Koolhydraten %1 g").arg(some), QStringLiteral("Vezels %1 g").arg(some),
          QStringLiteral("Eiwitten %1 g").arg(some)}},
        {"figures, energy sure",
         {QStringLiteral("per 100 g"), QStringLiteral("Energie 1339 kJ / 320 kcal"), QStringLiteral("Vetten %1 g").arg(run),
          QStringLiteral("Koolhydraten %1 g").arg(run), QStringLiteral("Vezels %1 g").arg(run),
          QStringLiteral("Eiwitten %1 g").arg(run)}},
        {"one row", {QStringLiteral("Vetten %1 g %1 g %1 kcal %1 kJ").arg(run)}},
        {"kJ and fibre",
         {QStringLiteral("per 100 g"), QStringLiteral("Energie %1 kJ").arg(run), QStringLiteral("Vetten 2 g"),
          QStringLiteral("Koolhydraten 30 g"), QStringLiteral("Vezels %1 g").arg(run), QStringLiteral("Eiwitten 44 g")}},
        {"kJ and fibre, figures in doubt",
         {QStringLiteral("per 100 g"), QStringLiteral("Energie %1 kJ").arg(run), QStringLiteral("Vetten %1 g").arg(some),
          QStringLiteral("Koolhydraten %1 g").arg(some), QStringLiteral("Vezels %1 g").arg(run),
          QStringLiteral("Eiwitten %1 g").arg(some)}},
    };
    // The patterns are compiled once, on the first parse: not counted.
    LabelParser::parse({QStringLiteral("Energie 1046 kJ / 250 kcal"), QStringLiteral("Vet 10 g")});
    std::printf("label row of %d doubtful digits, %d runs\n", digits, runs);
    double worst = 0;
    for (const auto &[name, rows] : tables) {
        QList<double> ms;
        for (int r = 0; r < runs; ++r) {
            QElapsedTimer t;
            t.start();
            LabelParser::parse(rows);
            ms << double(t.nsecsElapsed()) / 1e6;
        }
        std::sort(ms.begin(), ms.end());
        worst = std::max(worst, ms[ms.size() / 2]);
        std::printf("  %-32s median %8.2f ms, most %8.2f ms\n", name, ms[ms.size() / 2], ms.last());
    }
    std::printf("slowest table, median %.2f ms (budget 50 ms); peak memory %ld MiB\n", worst, peakKiB() / 1024);
    return worst <= 50 ? 0 : 1;
}
