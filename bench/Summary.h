#pragma once
// One row of bench/summary's table, printed on stdout beside a benchmark's own lines:
//   summary<TAB>figure<TAB>budget<TAB>median<TAB>worst<TAB>unit<TAB>median|worst<TAB>limit
// bench/summary gathers the rows of every benchmark it runs; rows of the same figure from
// several processes (a first opening happens once a process) are merged: the median of their
// medians, the worst of their worsts, then judged against the limit.
#include <QString>
#include <cstdio>

namespace bench {

enum class Judged { Median, Worst };

// `unit` follows the numbers ("ms", "x", "MB"); the budget holds when the judged figure is at
// most `limit`.
inline void summaryRow(const QString &figure, const QString &budget, double median, double worst, const char *unit,
                       Judged judged, double limit) {
    std::printf("summary\t%s\t%s\t%.3f\t%.3f\t%s\t%s\t%.3f\n", qPrintable(figure), qPrintable(budget), median, worst,
                unit, judged == Judged::Median ? "median" : "worst", limit);
    std::fflush(stdout);
}

}  // namespace bench
