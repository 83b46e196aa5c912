// A label photo read again where the first reading leaves a value out, and the readings' facts
// taken together: a value read only by a later reading that bears the first out is kept, one
// the readings read differently is not, and the columns of one basis never lend to the other.
#include <QtTest>

#include <QCoroTask>

#include "scan/LabelReader.h"

using namespace scan;
using platform::vision::TextPiece;

namespace {

// One piece a line, each line below the one before, its glyphs all sure.
QList<TextPiece> pieces(const QStringList &lines) {
    QList<TextPiece> out;
    for (qsizetype l = 0; l < lines.size(); ++l) {
        TextPiece p{lines[l], QRectF(0.05, 0.9 - 0.05 * double(l), 0.6, 0.02), {}};
        for (const QChar c : lines[l])
            p.glyphs.append({QString(c)});
        out << p;
    }
    return out;
}

// Answers each reading of the whole picture with the next of its tables of lines, and counts
// those readings; a band is answered with the lines of `band` whose centre lies in it, and kept.
class Readings : public platform::vision::TextRecognizer {
public:
    // With no `band` given, a request for part of the picture is still recorded but answered with
    // an empty list, not with a failure.
    explicit Readings(QList<QStringList> tables, QStringList band = {})
        : m_tables(std::move(tables)), m_band(std::move(band)) {}
    std::optional<QList<TextPiece>> recognize(const QImage &) override { return next(0); }
    std::optional<QList<TextPiece>> recognizeAgain(const QImage &, int again, const QRectF &band) override {
        // An empty rectangle means the whole picture, and only that path goes through next(). A
        // band is answered whatever `again` is and leaves `asked` alone, so the two kinds of
        // request are checked separately.
        if (band.isEmpty())
            return next(again);
        bands << band;
        QList<TextPiece> out;
        for (const TextPiece &p : pieces(m_band))
            if (p.box.center().y() >= band.top() && p.box.center().y() < band.bottom())
                out << p;
        return out;
    }
    // Counts answered whole-picture readings only, and doubles as the index of the one table
    // next() will hand out.
    int asked = 0;
    QList<QRectF> bands;

private:
    // Tables go out strictly in order, each once. A repeated or skipped `again`, or one past the
    // last table, gets nullopt and is not counted, so a reader that asks out of turn shows up in
    // `asked`.
    std::optional<QList<TextPiece>> next(int again) {
        if (again != asked || again >= m_tables.size())
            return std::nullopt;
        ++asked;
        return pieces(m_tables[again]);
    }
    QList<QStringList> m_tables;
    QStringList m_band;
};

// The centre of the `line`th line of pieces().
double lineCentre(int line) {
    return 0.9 - 0.05 * line + 0.01;
}

// The arguments run kcal, protein, carbs, fat, the order text() prints them in, not the order of
// the label lines below.
NutritionFacts facts(std::optional<double> kcal, std::optional<double> protein, std::optional<double> carbs,
                     std::optional<double> fat, bool per100 = true, std::optional<double> serving = std::nullopt) {
    NutritionFacts f;
    f.kcal = kcal, f.protein = protein, f.carbs = carbs, f.fat = fat;
    f.per100 = per100, f.servingGrams = serving;
    return f;
}

// Flattens the facts to one string, with "-" for a missing value, so a single comparison covers
// every field and a failure prints them all. Passing all six to one arg() call keeps inserted text
// from being scanned for placeholders.
QString text(const NutritionFacts &f) {
    const auto v = [](const std::optional<double> &x) { return x ? QString::number(*x) : QStringLiteral("-"); };
    return QStringLiteral("%1 %2 %3 %4 %5 %6")
        .arg(v(f.kcal), v(f.protein), v(f.carbs), v(f.fat), f.per100 ? QStringLiteral("per100") : QStringLiteral("portion"),
             v(f.servingGrams));
}

// The figures fit each other: 12 g protein and 31 g carbohydrate at 4 kcal a gram plus 9 g fat at
// 9 make 253, close to the 250 stated. Changing one alone may upset the rows that expect a lent
// value to be accepted.
const QString kHead = QStringLiteral("Nutrition per 100 g");
const QString kEnergy = QStringLiteral("Energy 1046 kJ / 250 kcal");
const QString kFat = QStringLiteral("Fat 9 g");
const QString kCarbs = QStringLiteral("Carbohydrate 31 g");
const QString kProtein = QStringLiteral("Protein 12 g");

}  // namespace

// Each test function is paired with a `_data` function that fills its table, and QFETCH finds
// columns by name, so the names must match. Declaring Q_OBJECT in a source file is why the .moc is
// included at the end.
class TstLabelReader : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this after every data row, also a failed one, so no row's Readings, with its
    // used-up tables, stays installed for the next.
    void cleanup() { platform::vision::setText(nullptr); }

    void readingsAgreed_data() {
        QTest::addColumn<QList<NutritionFacts>>("readings");
        QTest::addColumn<QString>("agreed");
        const auto none = std::nullopt;
        QTest::newRow("a value only the second read is kept")
            << QList<NutritionFacts>{facts(250, 12, 31, none), facts(250, none, 31, 9)} << "250 12 31 9 per100 -";
        QTest::newRow("a value read two ways is left out")
            << QList<NutritionFacts>{facts(250, 12, 31, 5.9), facts(250, 12, 31, 59)} << "250 12 31 - per100 -";
        // There is no majority vote: 5.9, 59, 5.9 still leaves the fat out. The carbohydrate
        // missing from the second reading is no disagreement, so 31 stays.
        QTest::newRow("and stays out when a third reads it one of those ways")
            << QList<NutritionFacts>{facts(250, 12, 31, 5.9), facts(250, 12, none, 59), facts(250, 12, 31, 5.9)}
            << "250 12 31 - per100 -";
        // The 12.4 g belongs to a 40 g portion, which would be 31 g per 100 g. It is neither
        // copied nor converted.
        QTest::newRow("a portion's figures never fill a 100 g table")
            << QList<NutritionFacts>{facts(250, 12, none, 9), facts(none, none, 12.4, none, false, 40.0)}
            << "250 12 - 9 per100 -";
        QTest::newRow("nor another portion's")
            << QList<NutritionFacts>{facts(100, none, 12, 3.6, false, 40.0), facts(100, 4.8, 12, 3.6, false, 45.0)}
            << "100 - 12 3.6 portion 40";
        // Both portions are 40 g, so the 4.8 g of protein may be taken over, unlike the row above,
        // where 40 and 45 differ.
        QTest::newRow("the same portion lends")
            << QList<NutritionFacts>{facts(100, none, 12, 3.6, false, 40.0), facts(100, 4.8, none, 3.6, false, 40.0)}
            << "100 4.8 12 3.6 portion 40";
        QTest::newRow("nothing lends to a first reading of no value")
            << QList<NutritionFacts>{facts(none, none, none, none), facts(250, 12, 31, 9)} << "- - - - per100 -";
        // Equal energy and protein are not enough here: two absent serving sizes do not count as
        // the same portion, so the 110 is not taken.
        QTest::newRow("nor to a portion of unknown size")
            << QList<NutritionFacts>{facts(556, 4.3, none, none, false), facts(556, none, 110, none, false)}
            << "556 4.3 - - portion -";
        // Fat is the one value both have, and it differs. The second reading is then disregarded
        // altogether: it neither lends its protein nor strikes out the first's 5.6.
        QTest::newRow("a reading that shares no value with the first lends nothing")
            << QList<NutritionFacts>{facts(none, none, none, 5.6), facts(none, 1.87, none, 12.6)} << "- - - 5.6 per100 -";
        // Protein and carbohydrate give 42 kcal. A fat of 1.3 g brings that to about 54, far from
        // 113, while the 7.3 g of the next row brings it to about 108.
        QTest::newRow("what is lent must account for the energy")
            << QList<NutritionFacts>{facts(113, 10, 0.5, none), facts(113, none, 0.5, 1.3)} << "113 10 0.5 - per100 -";
        QTest::newRow("and stands where it does")
            << QList<NutritionFacts>{facts(113, 10, 0.5, none), facts(113, none, 0.5, 7.3)} << "113 10 0.5 7.3 per100 -";
        // Protein is missing from both readings, so taking the 9 g of fat would not complete the
        // facts, and it is refused.
        QTest::newRow("nothing is lent to leave a value out still")
            << QList<NutritionFacts>{facts(250, none, 31, none), facts(250, none, 31, 9)} << "250 - 31 - per100 -";
        // On a 100 g basis the serving size is only one more value: the clash of 30 and 35 removes
        // it, yet the fat is still lent.
        QTest::newRow("the serving size read two ways is left out")
            << QList<NutritionFacts>{facts(250, 12, 31, none, true, 30.0), facts(250, 12, 31, 9, true, 35.0)}
            << "250 12 31 9 per100 -";
    }
    void readingsAgreed() {
        QFETCH(QList<NutritionFacts>, readings);
        QFETCH(QString, agreed);
        QCOMPARE(text(LabelReader::agreed(readings)), agreed);
    }

    // The picture is read again, another way each time, only while a value is missing, and not
    // at all where the first reading found no figure.
    void readAgainWhileValuesLack_data() {
        QTest::addColumn<QList<QStringList>>("tables");
        QTest::addColumn<int>("asked");
        QTest::addColumn<QString>("facts");
        QTest::newRow("all read at once") << QList<QStringList>{{kHead, kEnergy, kFat, kCarbs, kProtein}} << 1
                                          << "250 12 31 9 per100 -";
        // The second table is complete, so a count of 1 proves the reader stopped by choice and
        // not for want of tables.
        QTest::newRow("no value read: none to bear out")
            << QList<QStringList>{{QStringLiteral("Best before end")}, {kHead, kEnergy, kFat, kCarbs, kProtein}} << 1
            << "- - - - per100 -";
        // The third table is there to be left unused: a reader that went on after the facts were
        // complete would count 3.
        QTest::newRow("the fat on the second reading")
            << QList<QStringList>{{kHead, kEnergy, kCarbs, kProtein},
                                  {kHead, kEnergy, kFat, kCarbs, kProtein},
                                  {kHead, kEnergy, kFat, kCarbs, kProtein}}
            << 2 << "250 12 31 9 per100 -";
        QTest::newRow("on the third")
            << QList<QStringList>{{kHead, kEnergy, kCarbs, kProtein}, {kHead, kEnergy, kCarbs, kProtein},
                                  {kHead, kEnergy, kFat, kCarbs, kProtein}}
            << 3 << "250 12 31 9 per100 -";
        // The request after the second table gets nullopt, and the facts gathered so far must
        // survive it.
        QTest::newRow("never: the ways run out")
            << QList<QStringList>{{kHead, kEnergy, kCarbs, kProtein}, {kHead, kEnergy, kCarbs}} << 2
            << "250 12 31 - per100 -";
    }
    void readAgainWhileValuesLack() {
        QFETCH(QList<QStringList>, tables);
        QFETCH(int, asked);
        QFETCH(QString, facts);
        // The test keeps its own shared pointer so it can inspect the counts after the reader is
        // done.
        auto readings = std::make_shared<Readings>(tables);
        platform::vision::setText(readings);
        QImage photo(400, 300, QImage::Format_RGB32);
        photo.fill(Qt::white);
        // waitFor() spins an event loop until the coroutine ends, so the checks below see a
        // finished reading. The blank photo is enough because Readings ignores the image.
        const LabelReader::Reading read = QCoro::waitFor(LabelReader::read(Photo::fromImage(photo)));
        QCOMPARE(readings->asked, asked);
        QCOMPARE(read.rows.size(), asked);
        QCOMPARE(text(read.facts), facts);
    }

    // Where the row of a value left out is named, that row alone is read again first, the rest
    // kept as first read; that reading stands only where it completes the facts, else the page
    // is read whole as before.
    void readAgainTheRowsLacking_data() {
        QTest::addColumn<QList<QStringList>>("tables");
        QTest::addColumn<QStringList>("band");
        QTest::addColumn<int>("asked");
        QTest::addColumn<QString>("facts");
        // Names the row without a figure, which gives the reader a place to look again. In the
        // test above the fat line is absent altogether.
        const QString unread = QStringLiteral("Fat —");
        QTest::newRow("the fat's row read again completes the facts")
            << QList<QStringList>{{kHead, kEnergy, unread, kCarbs, kProtein}}
            << QStringList{kHead, kEnergy, kFat, kCarbs, kProtein} << 1 << "250 12 31 9 per100 -";
        // The 35 g line lies outside the band, so Readings holds it back and the first reading's
        // 31 must remain.
        QTest::newRow("rows outside it stay as first read")
            << QList<QStringList>{{kHead, kEnergy, unread, kCarbs, kProtein}}
            << QStringList{kHead, kEnergy, kFat, QStringLiteral("Carbohydrate 35 g"), kProtein} << 1
            << "250 12 31 9 per100 -";
        QTest::newRow("a band that leaves it out still is dropped, the page read whole")
            << QList<QStringList>{{kHead, kEnergy, unread, kCarbs, kProtein}, {kHead, kEnergy, kFat, kCarbs, kProtein}}
            << QStringList{kHead, kEnergy, unread, kCarbs, kProtein} << 2 << "250 12 31 9 per100 -";
        // A fat of 29 g would make 433 kcal against 250. Were the dropped band still counted as a
        // reading, 29 and 9 would clash and the fat would be left out.
        QTest::newRow("and is no reading that may contradict the others")
            << QList<QStringList>{{kHead, kEnergy, unread, kCarbs, kProtein},
                                  {kHead, kEnergy, kFat, kCarbs, kProtein}}
            << QStringList{kHead, kEnergy, QStringLiteral("Fat 29 g"), kCarbs, kProtein} << 2
            << "250 12 31 9 per100 -";
    }
    void readAgainTheRowsLacking() {
        QFETCH(QList<QStringList>, tables);
        QFETCH(QStringList, band);
        QFETCH(int, asked);
        QFETCH(QString, facts);
        auto readings = std::make_shared<Readings>(tables, band);
        platform::vision::setText(readings);
        QImage photo(400, 300, QImage::Format_RGB32);
        photo.fill(Qt::white);
        const LabelReader::Reading read = QCoro::waitFor(LabelReader::read(Photo::fromImage(photo)));
        QCOMPARE(text(read.facts), facts);
        QCOMPARE(readings->asked, asked);
        // Two in every row: the first reading plus either the band that completed it or the whole
        // page read after the band was dropped.
        QCOMPARE(read.rows.size(), 2);
        // The band holds the fat's row, and neither row beside it.
        QCOMPARE(readings->bands.size(), 1);
        const QRectF b = readings->bands.first();
        QVERIFY(b.top() <= lineCentre(2) && lineCentre(2) < b.bottom());
        QVERIFY(!(b.top() <= lineCentre(1) && lineCentre(1) < b.bottom()));
        QVERIFY(!(b.top() <= lineCentre(3) && lineCentre(3) < b.bottom()));
    }
};

// Sets up a QCoreApplication, which the event loop in waitFor() needs, without a display; QImage
// works without a GUI application.
QTEST_GUILESS_MAIN(TstLabelReader)
#include "tst_labelreader.moc"
