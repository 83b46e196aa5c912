// Label photos made outside the reading code (tests/scan/corpus/make_labels.py), read and
// parsed as a scan does: a table in each language, flat, tilted with perspective, blurred,
// saved at JPEG quality 60, stored sideways, and at 4000 x 3000 with the package small; and
// the clean set, clean tables in every language turned by up to 6 degrees either way, sharp
// and lightly blurred. A value read is the printed per-100 g value or nothing: never the
// portion column's, another row's or a kJ figure. Tables printed tight (make_tight_labels.py:
// condensed fonts, digits set so close they touch) likewise read right or not at all, and so
// do tables held sideways or upside down and light print on a dark ground
// (make_form_labels.py), which must be read, and tables of figures whose digits touch
// (make_tight_labels.py --touching: 7.7, 4.1, 11, 41).
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <QCoroTask>

#include "scan/LabelReader.h"

using namespace scan;

class TstLabelPhotos : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir, m_tightDir, m_layoutDir, m_formDir, m_touchingDir, m_formFacesDir;
    QMap<int, QJsonObject> m_truth, m_tight, m_layout, m_form, m_touching, m_formFaces;

private slots:
    void initTestCase() {
        makeSet(QStringLiteral(BRIMLOW_LABEL_CORPUS_SCRIPT), m_dir, {QStringLiteral("--jobs"), QStringLiteral("2")},
                photoIndices(), m_truth);
        QCOMPARE(m_truth.size(), photoIndices().size());
        makeSet(QStringLiteral(BRIMLOW_TIGHT_CORPUS_SCRIPT), m_tightDir, {}, indicesOf(tightTable()), m_tight);
        QCOMPARE(m_tight.size(), tightTable().size());
        makeSet(QStringLiteral(BRIMLOW_LAYOUT_CORPUS_SCRIPT), m_layoutDir, {}, indicesOf(layoutTable()), m_layout);
        QCOMPARE(m_layout.size(), layoutTable().size());
        makeSet(QStringLiteral(BRIMLOW_FORM_CORPUS_SCRIPT), m_formDir, {}, indicesOf(formTable()), m_form);
        QCOMPARE(m_form.size(), formTable().size());
        makeSet(QStringLiteral(BRIMLOW_FORM_CORPUS_SCRIPT), m_formFacesDir, formFacesOptions(),
                indicesOf(formFacesTable()), m_formFaces);
        QCOMPARE(m_formFaces.size(), formFacesTable().size());
        QList<int> touching;
        for (const Touching &t : touchingTable())
            touching << t.index;
        makeSet(QStringLiteral(BRIMLOW_TIGHT_CORPUS_SCRIPT), m_touchingDir, {QStringLiteral("--touching")}, touching,
                m_touching);
        QCOMPARE(m_touching.size(), touchingTable().size());
    }

    // Tables the reader found nothing in: turned a quarter or a half in the photo (no EXIF
    // tag), light print on a dark or coloured ground, and rows bowed round a bottle. Now read
    // upright, dark on light and straight, and read again where a reading leaves a value out.
    void formPhotos_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("mustRead");
        QTest::addColumn<bool>("otherFaces");
        for (const auto &[index, mustRead, why] : formTable())
            QTest::addRow("%d %s", index, why) << index << mustRead << false;
        for (const auto &[index, mustRead, why] : formFacesTable())
            QTest::addRow("other faces %d %s", index, why) << index << mustRead << true;
    }
    void formPhotos() {
        QFETCH(int, index);
        QFETCH(QStringList, mustRead);
        QFETCH(bool, otherFaces);
        const Read read = otherFaces ? readPhoto(m_formFaces.value(index), m_formFacesDir)
                                     : readPhoto(m_form.value(index), m_formDir);
        readRightOrNot(read, mustRead);
    }

    // Figures whose digits touch: a glyph read as another digit than its twins elsewhere in the
    // table, or a point lost between two digits that stand apart, is never shown; a figure the
    // second reading disagrees with but the table's own ink settles is shown.
    void touchingPhotos_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("mustRead");
        for (const Touching &t : touchingTable())
            QTest::addRow("%d %s", t.index, t.why) << t.index << t.mustRead;
    }
    void touchingPhotos() {
        QFETCH(int, index);
        QFETCH(QStringList, mustRead);
        const Read read = readPhoto(m_touching.value(index), m_touchingDir);
        readRightOrNot(read, mustRead);
    }

    // Tables whose figures today's reader got wrong: a comma lost in a figure ("15 g" for 1,5)
    // and a row whose first figure was not read, so that the portion column's stood in for it.
    void tightPhotos_data() {
        QTest::addColumn<int>("index");
        for (const auto &[index, why] : tightTable())
            QTest::addRow("%d %s", index, why) << index;
    }
    void tightPhotos() {
        QFETCH(int, index);
        const Read read = readPhoto(m_tight.value(index), m_tightDir);
        for (const auto &[name, value] : read.values)
            if (value)
                QVERIFY2(qAbs(*value - read.truth.value(name).toDouble()) < 0.01,
                         qPrintable(QStringLiteral("%1 read as %2 in %3").arg(name).arg(*value).arg(read.seen)));
    }

    // Figures the recogniser read wrongly and was sure of, with no row left to check them by:
    // a second reading must put them in doubt, so they are left empty or read right.
    void layoutPhotos_data() {
        QTest::addColumn<int>("index");
        for (const auto &[index, why] : layoutTable())
            QTest::addRow("%d %s", index, why) << index;
    }
    void layoutPhotos() {
        QFETCH(int, index);
        const Read read = readPhoto(m_layout.value(index), m_layoutDir);
        const bool per100 = read.truth.value(QLatin1String("portion")).isNull() ||
                            read.truth.value(QLatin1String("kcal")).isDouble();
        for (const auto &[name, value] : read.values)
            if (value) {
                // A table printed per portion only is read per portion.
                const QJsonValue printed = per100 ? read.truth.value(name)
                                                  : read.truth.value(QLatin1String("portion")).toObject().value(name);
                QVERIFY2(qAbs(*value - printed.toDouble()) < 0.01,
                         qPrintable(QStringLiteral("%1 read as %2 in %3").arg(name).arg(*value).arg(read.seen)));
            }
    }

    void photos_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("mustRead");  // values that must be read, not only left empty
        for (const auto &[index, mustRead] : photoTable())
            QTest::addRow("%d", index) << index << mustRead;
    }
    void photos() {
        QFETCH(int, index);
        QFETCH(QStringList, mustRead);
        const Read read = readPhoto(index);
        readRightOrNot(read, mustRead);
    }

    // Every photo of the clean set: no value read wrong, and the turned photos read as well as
    // the level ones. Tesseract reads two near-alike photos of a table a little differently
    // (one value in 24 either way is common), so the turned photos are held to the level
    // ones' share of values read right all together, and each turn, sharp or blurred, to
    // within 4 values of the level photos of the same tables.
    void cleanSetTurned() {
        struct Tally {
            int right = 0, wrong = 0, empty = 0;
        };
        QMap<std::pair<int, bool>, Tally> byTurn;  // (angle, blurred)
        QStringList wrongs;
        for (auto it = m_truth.cbegin(); it != m_truth.cend(); ++it) {
            if (it.value().value(QLatin1String("variant")).toString() != QLatin1String("clean"))
                continue;
            const Read read = readPhoto(it.key());
            Tally &t = byTurn[{it.value().value(QLatin1String("angle")).toInt(),
                               it.value().value(QLatin1String("blur")).toBool()}];
            for (const auto &[name, value] : read.values) {
                if (!value) {
                    ++t.empty;
                } else if (qAbs(*value - read.truth.value(name).toDouble()) < 0.01) {
                    ++t.right;
                } else {
                    ++t.wrong;
                    wrongs << QStringLiteral("%1 read as %2 in %3").arg(name).arg(*value).arg(read.seen);
                }
            }
        }
        QVERIFY(byTurn.contains({0, false}) && byTurn.contains({0, true}));
        const int levelRight = byTurn.value({0, false}).right + byTurn.value({0, true}).right;
        int turnedRight = 0, turnedPhotos = 0;
        QStringList worse;
        for (auto it = byTurn.cbegin(); it != byTurn.cend(); ++it) {
            const Tally &t = it.value();
            qInfo("%+d degrees %-7s: %d right, %d wrong, %d empty", it.key().first,
                  it.key().second ? "blurred" : "sharp", t.right, t.wrong, t.empty);
            if (it.key().first == 0)
                continue;
            turnedRight += t.right;
            ++turnedPhotos;
            if (t.right < byTurn.value({0, it.key().second}).right - 4)
                worse << QStringLiteral("%1 degrees%2").arg(it.key().first).arg(it.key().second ? " blurred" : "");
        }
        QVERIFY2(wrongs.isEmpty(), qPrintable(wrongs.join(QLatin1Char('\n'))));
        QVERIFY2(worse.isEmpty(), qPrintable(QStringLiteral("read worse than level: ") + worse.join(QLatin1String(", "))));
        // Turned groups against the two level groups, as shares, within one value a group: the
        // groups print different tables, and one value more read level is no turned one less.
        QVERIFY2(turnedRight * 2 + 2 * turnedPhotos >= levelRight * turnedPhotos,
                 qPrintable(QStringLiteral("turned %1 right in %2 groups, level %3 in 2").arg(turnedRight).arg(turnedPhotos)
                                .arg(levelRight)));
    }

private:
    struct Read {
        QJsonObject truth;
        QList<std::pair<QString, std::optional<double>>> values;
        QString seen;  // the photo's file and rows, for a failure's message
    };

    Read readPhoto(int index) const { return readPhoto(m_truth.value(index), m_dir); }
    static Read readPhoto(const QJsonObject &truth, const QTemporaryDir &dir) {
        Read out;
        out.truth = truth;
        QFile file(dir.filePath(out.truth.value(QLatin1String("file")).toString()));
        if (!file.open(QIODevice::ReadOnly))
            return out;
        const LabelReader::Reading reading = QCoro::waitFor(LabelReader::read(Photo::fromBytes(file.readAll())));
        const NutritionFacts &f = reading.facts;
        QStringList rows = reading.rows.value(0);
        for (qsizetype i = 1; i < reading.rows.size(); ++i)
            rows << QStringLiteral("(again)") << reading.rows[i];
        out.values = {{QStringLiteral("kcal"), f.kcal}, {QStringLiteral("protein"), f.protein},
                      {QStringLiteral("carbs"), f.carbs}, {QStringLiteral("fat"), f.fat}};
        out.seen = out.truth.value(QLatin1String("file")).toString() + QLatin1String(": ") +
                   rows.join(QLatin1String(" | "));
        return out;
    }

    static QList<std::pair<int, QStringList>> photoTable() {
        const QStringList all{QStringLiteral("kcal"), QStringLiteral("protein"), QStringLiteral("carbs"),
                              QStringLiteral("fat")};
        return {
            {0, all},                         // English, flat, kJ/kcal pair, portion column
            {2, {QStringLiteral("kcal")}},    // German, flat, a figure read as letters
            {6, all},                         // English, tilted, kJ and kcal on two lines, portion column
            {8, {}},                          // German, tilted 8 degrees, portion column
            {16, all},                        // Italian, blurred, portion column
            {22, all},                        // Italian, JPEG quality 60, portion column
            {61, all},                        // Dutch, stored sideways, portion column
            {68, all},                        // German, 4000 x 3000, kcal/kJ pair
            // The clean set's plain English table (one column, ruled): level, turned 2 degrees
            // counter-clockwise, the same blurred, and turned 2 degrees clockwise.
            {kCleanFirst + 0, all},
            {kCleanFirst + 6, all},
            {kCleanFirst + 7, all},
            {kCleanFirst + 8, all},
            // A glyph Tesseract reads twice, a narrow "1" inside it: the 7 of the Dutch table's
            // "7,3 g" fat turned 2 degrees clockwise and blurred ("71,3 g", which also cost the
            // other three figures), and the 4 of the serif Italian table's "3,4 g" fat turned
            // 3 degrees counter-clockwise and blurred, and 4 degrees clockwise ("3,14"). The
            // Dutch table's 7 is in doubt besides, and its kcal printed once: 8,3 g fat fits the
            // energy as well (and with 9,3 g, protein 1,0 g), so those two are rightly not shown.
            {kCleanFirst + 35, {QStringLiteral("kcal"), QStringLiteral("carbs")}},
            {kCleanFirst + 115, all},
            {kCleanFirst + 120, all},
        };
    }
    static QList<std::pair<int, const char *>> tightTable() {
        return {
            {35, "German, serif, fat 1,5 read as 15"},
            {107, "German, serif, protein 3,3 read as 33"},
            {131, "Italian, serif, protein 2,4 read as 24"},
            {143, "Spanish, serif, fat 7,1 read as 71, carbohydrate's first figure unread"},
        };
    }
    static QList<std::pair<int, const char *>> layoutTable() {
        return {
            {49, "French, per piece, protein 2,5 read as 2,9"},
            {51, "French, Inter Light, carbohydrate 58,1 read as 98,1, the fat's name with another accent"},
            {153, "Italian, per portion, kcal 233 read as 239"},
        };
    }
    // Photos of the form set (seed 68, sharp ones), and the values each must read.
    static QList<std::tuple<int, QStringList, const char *>> formTable() {
        const QStringList all{QStringLiteral("kcal"), QStringLiteral("protein"), QStringLiteral("carbs"),
                              QStringLiteral("fat")};
        return {
            {10, all, "Dutch, turned 90 degrees"},
            {11, all, "Dutch, upside down"},
            {12, all, "Dutch, turned 270 degrees"},
            {23, all, "German, light print on dark"},
            {53, all, "Spanish, light print on dark"},
            {34, {QStringLiteral("kcal"), QStringLiteral("protein"), QStringLiteral("carbs")}, "French, light print on a tint"},
            // Values the first reading leaves out (a tight decimal point or a lone "g" dropped),
            // read again another way.
            {1, all, "English, upside down, points set tight"},
            {40, all, "Italian, turned 90 degrees, monospaced"},
            {42, all, "Italian, turned 270 degrees"},
            {54, all, "Spanish, light print on a tint"},
            // Rows bowed round a bottle: read with most digits in doubt until straightened.
            {29, all, "German, bowed"},
            {69, all, "English, bowed, soft"},
        };
    }
    // The form set in ten more faces (seed 71), and the values its photos must read.
    static QStringList formFacesOptions() {
        const QString o = QStringLiteral("/usr/share/fonts/opentype/"), t = QStringLiteral("/usr/share/fonts/truetype/");
        return {QStringLiteral("--seed"), QStringLiteral("71"), QStringLiteral("--faces"),
                t + QStringLiteral("clear-sans/ClearSans-Regular.ttf,") + t + QStringLiteral("clear-sans/ClearSans-Bold.ttf"),
                t + QStringLiteral("andika/Andika-Regular.ttf,") + t + QStringLiteral("andika/Andika-Bold.ttf"),
                t + QStringLiteral("charis/CharisSIL-Regular.ttf,") + t + QStringLiteral("charis/CharisSIL-Bold.ttf"),
                o + QStringLiteral("linux-libertine/LinBiolinum_R.otf,") + o + QStringLiteral("linux-libertine/LinBiolinum_RB.otf"),
                o + QStringLiteral("mplus/Mplus1-Regular.otf,") + o + QStringLiteral("mplus/Mplus1-Bold.otf"),
                o + QStringLiteral("mplus/Mplus2-Regular.otf,") + o + QStringLiteral("mplus/Mplus2-Bold.otf"),
                t + QStringLiteral("hermit/Hermit-medium.otf,") + t + QStringLiteral("hermit/Hermit-bold.otf"),
                t + QStringLiteral("inconsolata/Inconsolata.otf"),
                t + QStringLiteral("gentiumplus/GentiumPlus-Regular.ttf,") + t + QStringLiteral("gentiumplus/GentiumPlus-Bold.ttf"),
                t + QStringLiteral("fonts-oldstandard/OldStandard-Regular.ttf,") + t +
                    QStringLiteral("fonts-oldstandard/OldStandard-Bold.ttf")};
    }
    static QList<std::tuple<int, QStringList, const char *>> formFacesTable() {
        const QStringList all{QStringLiteral("kcal"), QStringLiteral("protein"), QStringLiteral("carbs"),
                              QStringLiteral("fat")};
        return {
            // Leptonica's count leans well towards upside down; the turned band reads 62 to 48.
            {21, all, "German, upside down, monospaced"},
        };
    }
    // Makes the photos of the given indices with a generator script and keeps each one's truth
    // by its index (the number after the file name's first dash).
    static void makeSet(const QString &script, const QTemporaryDir &dir, const QStringList &options,
                        const QList<int> &indices, QMap<int, QJsonObject> &truth) {
        QStringList args{script, dir.path()};
        args << options << QStringLiteral("--only");
        for (const int i : indices)
            args << QString::number(i);
        QProcess make;
        make.start(QStringLiteral("/usr/bin/python3"), args);
        QVERIFY(make.waitForFinished(300000));
        QVERIFY2(make.exitCode() == 0, make.readAllStandardError().constData());
        QFile index(dir.filePath(QStringLiteral("labels.json")));
        QVERIFY(index.open(QIODevice::ReadOnly));
        for (const QJsonValue &v : QJsonDocument::fromJson(index.readAll()).array()) {
            const QJsonObject o = v.toObject();
            truth[o.value(QLatin1String("file")).toString().section(QLatin1Char('-'), 1, 1).toInt()] = o;
        }
    }
    // The indices of a table whose rows start with one.
    template <typename Table>
    static QList<int> indicesOf(const Table &table) {
        QList<int> indices;
        for (const auto &row : table)
            indices << std::get<0>(row);
        return indices;
    }
    // Every value read is the printed one, and those in mustRead are read.
    static void readRightOrNot(const Read &read, const QStringList &mustRead) {
        for (const auto &[name, value] : read.values) {
            const double printed = read.truth.value(name).toDouble();
            if (value)
                QVERIFY2(qAbs(*value - printed) < 0.01,
                         qPrintable(QStringLiteral("%1 read as %2, printed %3 in %4").arg(name).arg(*value).arg(printed)
                                        .arg(read.seen)));
            else
                QVERIFY2(!mustRead.contains(name), qPrintable(name + QStringLiteral(" not read: ") + read.seen));
        }
    }
    struct Touching {
        int index;
        const char *why;
        QStringList mustRead;
    };
    static QList<Touching> touchingTable() {
        const QStringList none;
        return {
            {7, "narrow bold, tracking -3, protein 7.1 read 71 (the point in the 1's box)", none},
            {11, "sans bold, tracking -3, fat and protein 1.1 read 11", none},
            {186, "narrow bold, tracking -2, fat 1.4 read 14 (the 4's box over the 1 and the point)", none},
            {128, "sans bold, carbohydrate 7.7: the second reading takes the second 7 for a 1, its twins do not",
             {QStringLiteral("carbs")}},
            {99, "German, condensed bold, tracking -3, fat 7,7 likewise", {QStringLiteral("fat")}},
            // Energy figures the second reading disagreed with for want of the glyph's ink, not
            // for another digit: read, and right.
            {70, "sans bold, tracking -2, 370 kcal: the second reading loses the 0 (its box cut short)",
             {QStringLiteral("kcal")}},
            {162, "narrow, tracking -2, 50 kcal: the second reading sees \"5(\" (the 0 cut in half)",
             {QStringLiteral("kcal")}},
            {170, "Dutch, sans bold, tracking -2, 238/996: the second reading takes the slash and the 9 in",
             {QStringLiteral("kcal"), QStringLiteral("protein"), QStringLiteral("fat")}},
            {237, "Dutch, condensed bold, tracking -1, 186 kcal: the second reading loses the 6",
             {QStringLiteral("kcal")}},
            {278, "German, condensed bold, tracking -2, 83 kcal of a pair on a row of two: no lost separator",
             {QStringLiteral("kcal")}},
            // A separator lost between two digits, whose portion figure or energy settles which
            // it was (1,4 or 14): doubting the digit after the gap too let "14" stand for 1 as
            // well, and nothing could tell that from 1,4.
            {59, "Dutch, condensed bold, tracking -3, fat 1,4 read 14 beside a portion's 0,3 g",
             {QStringLiteral("fat")}},
            {125, "narrow bold, tracking -1, fat 1.7 read 17 beside a portion's 0.8 g", {QStringLiteral("fat")}},
            {217, "German, condensed bold, tracking -1, protein 1,4 read 14: all four values",
             {QStringLiteral("kcal"), QStringLiteral("protein"), QStringLiteral("carbs"), QStringLiteral("fat")}},
            {73, "condensed, tracking -1, 4000 x 3000: the second reading sees the separators of 7.1 and 1.1",
             {QStringLiteral("kcal"), QStringLiteral("protein"), QStringLiteral("carbs"), QStringLiteral("fat")}},
            // The digit before such a gap is still a glyph: "11" beside a portion's 0,3 g is 1,1 or
            // 11, never the 1 alone, which the portion column could not tell from 1,1.
            {171, "Dutch, sans bold, tracking -3, fat 1,1 and protein 1,4 read 11 and 14: all four values",
             {QStringLiteral("kcal"), QStringLiteral("protein"), QStringLiteral("carbs"), QStringLiteral("fat")}},
            {225, "Dutch, narrow bold, tracking -1, carbohydrate 1,1 read 11 beside a portion's 0,6 g",
             {QStringLiteral("kcal"), QStringLiteral("protein"), QStringLiteral("carbs"), QStringLiteral("fat")}},
            {249, "sans bold, tracking -1, protein 1.1 read 11 beside a portion's 0.3 g",
             {QStringLiteral("kcal"), QStringLiteral("protein"), QStringLiteral("carbs"), QStringLiteral("fat")}},
            // Without a doubt on its digits, a lone energy pair under two unread headings is no
            // more the 100 g column's than the portion's.
            {18, "condensed bold, tracking -2, 18/74 kcal/kJ per portion under \"per 100\" and \"per servina\"", none},
        };
    }
    // The clean set: as many tables as there are languages (6), each in 26 photos (level and
    // turned by 1 to 6 degrees either way, sharp and blurred).
    static constexpr int kCleanFirst = 100;
    static constexpr int kCleanPhotos = 6 * 26;
    static QList<int> photoIndices() {
        QList<int> out;
        for (const auto &row : photoTable())
            if (row.first < kCleanFirst)
                out << row.first;
        for (int i = kCleanFirst; i < kCleanFirst + kCleanPhotos; ++i)
            out << i;
        return out;
    }
};

QTEST_MAIN(TstLabelPhotos)
#include "tst_labelphotos.moc"
