/*
 * Scores the barcode reader and the zbarimg program on the same photos and prints both tallies
 * with their median times. The photos come from a folder named in the environment or are made for
 * the run by a Python script, and a tab-separated truth list says what each one holds. Each photo
 * passes through the reader, the bare detector and zbarimg in turn; the detector is only timed,
 * while the codes of the other two are brought to one form and counted against the truth. Photos
 * that went wrong are listed after the totals, and the last rows hand three figures with their
 * limits to the shared summary.
 */
#include "BarcodeCorpus.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include <QCoroTask>

#include "Summary.h"
#include "platform/vision/Vision.h"
#include "scan/BarcodeLookup.h"
#include "scan/Photo.h"

using namespace scan;

#ifndef BRIMLOW_BARCODE_CORPUS_SCRIPT
#define BRIMLOW_BARCODE_CORPUS_SCRIPT ""
#endif

namespace {

constexpr int defaultPhotos = 60;
constexpr int makeTimeoutMs = 30 * 60 * 1000;  // 60 photos take minutes on a busy machine
// Per photo. A run that exceeds it counts as having read nothing.
constexpr int zbarTimeoutMs = 60 * 1000;

struct Sample {
    QString file;
    QString kind;
    QString expected;  // empty: a code to ignore
};

// Each sample raises exactly one of the four counts, so they add up to the number of samples. The
// times are appended by the caller, not by add().
struct Score {
    int found = 0, wrong = 0, missed = 0, ignored = 0;
    QList<double> ms;
};

// Takes a copy, so the caller's order stays. An even count gives the upper of the two middle
// values: of four, the third.
double median(QList<double> v) {
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

// One form for every retail code, so that zbar's 13 digits for a UPC-E compare with the
// 8 that the phone gives: a UPC-E is written out as the EAN-13 of its UPC-A.
QString canonical(const QString &code) {
    // Only 8 digits starting with 0 or 1 are expanded. Other 8-digit codes and 13-digit ones pass
    // unchanged, and a 12-digit UPC-A gains the leading 0 that makes it an EAN-13.
    if (code.size() != 8 || (code[0] != QLatin1Char('0') && code[0] != QLatin1Char('1')))
        return code.size() == 12 ? QLatin1Char('0') + code : code;
    // The six digits between the number system and the check digit; the last of them selects where
    // the dropped zeros go back. For 01234565 they are 123456, the 6 takes the final branch, and
    // the body becomes 12345 0000 6.
    const QString d = code.mid(1, 6);
    const QChar last = d[5];
    QString body;
    if (last <= QLatin1Char('2'))
        body = d.left(2) + last + QStringLiteral("0000") + d.mid(2, 3);
    else if (last == QLatin1Char('3'))
        body = d.left(3) + QStringLiteral("00000") + d.mid(3, 2);
    else if (last == QLatin1Char('4'))
        body = d.left(4) + QStringLiteral("00000") + d[4];
    else
        body = d.left(5) + QStringLiteral("0000") + last;
    // Each branch gives a body of ten digits, so the result has 13: 01234565 becomes
    // 0012345000065. The check digit carries over because a UPC-E shares it with its UPC-A, and a
    // leading 0 does not alter it.
    return QLatin1Char('0') + code[0] + body + code[7];
}

void add(Score &score, const Sample &sample, const QStringList &codes) {
    if (sample.expected.isEmpty()) {
        // On a photo to ignore, any code at all is wrong, however many were read.
        codes.isEmpty() ? ++score.ignored : ++score.wrong;
        return;
    }
    const QString want = canonical(sample.expected);
    bool right = false, other = false;
    // One differing code makes the photo wrong even if the right one was read too; the right code
    // read twice still counts once.
    for (const QString &c : codes)
        (canonical(c) == want ? right : other) = true;
    if (other)
        ++score.wrong;
    else if (right)
        ++score.found;
    else
        ++score.missed;
}

// An unreadable list gives no samples rather than an error.
QList<Sample> readTruth(const QString &dir) {
    QFile file(dir + QStringLiteral("/truth.tsv"));
    QList<Sample> samples;
    if (!file.open(QIODevice::ReadOnly))
        return samples;
    for (const QByteArray &line : file.readAll().split('\n')) {
        // The split keeps empty columns, so a row ending in a tab still has three and becomes a
        // code to ignore. The empty piece after the final newline has one column and is dropped.
        const QList<QByteArray> cols = line.split('\t');
        if (cols.size() == 3)
            samples.append({dir + QLatin1Char('/') + QString::fromUtf8(cols[0]), QString::fromUtf8(cols[1]),
                            QString::fromUtf8(cols[2])});
    }
    return samples;
}

// zbarimg's retail codes in one photo, as a whole process: it decodes the file itself.
QStringList zbarimg(const QString &file) {
    QProcess p;
    p.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), file});
    // Also false if the program could not be started; the caller then sees an empty list, as for a
    // photo without codes.
    if (!p.waitForFinished(zbarTimeoutMs))
        return {};
    QStringList codes;
    for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
        // A line such as "EAN-13:4006381333931" is cut at its first colon; other symbologies, such
        // as QR codes, are left out.
        const qsizetype colon = line.indexOf(':');
        const QByteArray type = line.left(colon);
        if (colon > 0 && (type.startsWith("EAN-") || type.startsWith("UPC-") || type.startsWith("ISBN-")))
            codes << QString::fromUtf8(line.mid(colon + 1));
    }
    return codes;
}

void print(const char *who, const Score &s, int retail, const char *timed) {
    std::printf("%-22s found %3d / %d, wrong %d, missed %d, ignored %d; %s median %7.1f ms\n", who, s.found,
                retail, s.wrong, s.missed, s.ignored, timed, median(s.ms));
}

}  // namespace

void benchBarcodeCorpus() {
    QString dir = qEnvironmentVariable("BRIMLOW_BARCODE_CORPUS");
    // Deletes its folder when destroyed, so it must live until the last photo has been read.
    QTemporaryDir made;
    if (dir.isEmpty() || !QFile::exists(dir + QStringLiteral("/truth.tsv"))) {
        // Unset, non-numeric, zero and negative values all fall back to the default.
        const int photos = qEnvironmentVariableIntValue("BRIMLOW_BARCODE_PHOTOS") > 0
                               ? qEnvironmentVariableIntValue("BRIMLOW_BARCODE_PHOTOS")
                               : defaultPhotos;
        dir = made.path();
        QProcess make;
        // The script's error output goes straight to the terminal, where it explains a failed run.
        make.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        make.start(QStringLiteral("python3"), {QStringLiteral(BRIMLOW_BARCODE_CORPUS_SCRIPT), dir,
                                               QStringLiteral("--count"), QString::number(photos)});
        if (!make.waitForFinished(makeTimeoutMs) || make.exitCode() != 0) {
            std::printf("barcode corpus: the photos could not be made\n");
            return;
        }
    }
    const QList<Sample> samples = readTruth(dir);
    const int retail = int(std::count_if(samples.begin(), samples.end(), [](const Sample &s) { return !s.expected.isEmpty(); }));

    auto detector = platform::vision::barcodes();
    detector->detect(QImage(64, 64, QImage::Format_RGB32));  // loads the module before the clock runs

    Score ours, detectOnly, zbar;
    QStringList faults;
    for (const Sample &sample : samples) {
        const Photo photo = Photo::fromFile(sample.file);
        QElapsedTimer t;
        t.start();
        // Blocks until the coroutine has finished, so the time covers the whole lookup.
        const std::optional<QString> code = QCoro::waitFor(BarcodeLookup::code(photo));
        ours.ms << t.nsecsElapsed() / 1e6;
        const QStringList codes = code ? QStringList{*code} : QStringList{};
        // add() returns nothing, so a fault is recognised by one of these two counts having moved.
        const int wrongBefore = ours.wrong, missedBefore = ours.missed;
        add(ours, sample, codes);
        if (ours.wrong != wrongBefore || ours.missed != missedBefore)
            faults << QStringLiteral("%1 (%2): %3 for %4")
                          .arg(QFileInfo(sample.file).fileName(), sample.kind,
                               codes.isEmpty() ? QStringLiteral("nothing") : codes.join(','),
                               sample.expected.isEmpty() ? QStringLiteral("nothing") : sample.expected);

        // Prepared before the clock restarts, which leaves only the detection in the second
        // timing.
        const QImage prepared = upright(photo, 2000);
        t.start();
        detector->detect(prepared);
        detectOnly.ms << t.nsecsElapsed() / 1e6;

        t.start();
        // The time includes starting the process, hence the "whole process" label in the printout.
        const QStringList z = zbarimg(sample.file);
        zbar.ms << t.nsecsElapsed() / 1e6;
        const int zMissed = zbar.missed, zWrong = zbar.wrong;
        add(zbar, sample, z);
        if (zbar.wrong != zWrong || zbar.missed != zMissed)
            faults << QStringLiteral("  zbarimg %1 (%2): %3 for %4")
                          .arg(QFileInfo(sample.file).fileName(), sample.kind,
                               z.isEmpty() ? QStringLiteral("nothing") : z.join(','), sample.expected);
    }

    std::printf("barcode corpus: %lld photos (%d retail codes, %lld to ignore), 4000x3000 JPEG\n",
                qlonglong(samples.size()), retail, qlonglong(samples.size() - retail));
    print("  ours, code(in:)", ours, retail, "decode + upright + detect");
    std::printf("  ours, detect only      on the upright 2000 px image: median %7.1f ms\n", median(detectOnly.ms));
    print("  zbarimg", zbar, retail, "whole process");
    for (const QString &f : faults)
        std::printf("  %s\n", qPrintable(f));

    // Sorted only to get the slowest photo, which the row shows beside the median it is judged by.
    QList<double> sorted = ours.ms;
    std::sort(sorted.begin(), sorted.end());
    bench::summaryRow(QStringLiteral("barcode of a 4000x3000 photo (decode, upright, detect)"),
                      QStringLiteral("median <= 150 ms"), median(ours.ms), sorted.isEmpty() ? 0 : sorted.last(), "ms",
                      bench::Judged::Median, 150);
    // A count has no spread, so the same number fills both the median and the worst column.
    bench::summaryRow(QStringLiteral("barcode corpus: wrong codes"), QStringLiteral("0"), ours.wrong, ours.wrong,
                      "codes", bench::Judged::Worst, 0);
    // Compares totals, not photo by photo: 55 against 52 gives 3, and a lead of ours gives 0.
    const int behind = std::max(0, zbar.found - ours.found);
    bench::summaryRow(QStringLiteral("barcode corpus: codes zbarimg found beyond ours"), QStringLiteral("0"), behind,
                      behind, "codes", bench::Judged::Worst, 0);
}
