// Putting recognised text back into the label's lines, and reading the numbers out of them.
#include <QtTest>

#include "scan/LabelReader.h"

using namespace scan;
using platform::vision::TextPiece;

namespace {
// A piece with its vertical centre, height and left edge, as the recogniser reports it.
TextPiece piece(const char *text, double centre, double height, double left) {
    return {QString::fromUtf8(text), QRectF(left, centre - height / 2, 0.2, height)};
}

QString opt(const std::optional<double> &v) {
    return v ? QString::number(*v) : QStringLiteral("-");
}
}  // namespace

class TstLabelParser : public QObject {
    Q_OBJECT
private slots:
    void rows() {
        // Out of order on purpose: rows come out top first, pieces left to right.
        const QList<TextPiece> pieces{piece("8 g", 0.752, 0.020, 0.60), piece("250 kcal", 0.805, 0.020, 0.60),
                                      piece("Protein", 0.750, 0.020, 0.10), piece("Energy", 0.800, 0.020, 0.10)};
        QCOMPARE(LabelReader::groupIntoRows(pieces),
                 (QStringList{QStringLiteral("Energy 250 kcal"), QStringLiteral("Protein 8 g")}));
        QCOMPARE(LabelReader::groupIntoRows({}), QStringList());

        // A slanted line: each piece is close to its neighbour, but the third has drifted a
        // whole tolerance (0.012) from the row's first piece and starts a row of its own.
        const QList<TextPiece> slanted{piece("a", 0.500, 0.020, 0.1), piece("b", 0.494, 0.020, 0.3),
                                       piece("c", 0.488, 0.020, 0.5)};
        QCOMPARE(LabelReader::groupIntoRows(slanted), (QStringList{QStringLiteral("a b"), QStringLiteral("c")}));

        // Tiny text: the tolerance never falls below 0.004.
        const QList<TextPiece> tiny{piece("x", 0.5, 0.001, 0.1), piece("y", 0.5035, 0.001, 0.3)};
        QCOMPARE(LabelReader::groupIntoRows(tiny), QStringList{QStringLiteral("x y")});
    }

    void parse_data() {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("kcal");
        QTest::addColumn<QString>("protein");
        QTest::addColumn<QString>("carbs");
        QTest::addColumn<QString>("fat");
        QTest::addColumn<bool>("per100");
        QTest::addColumn<QString>("serving");
        auto rows = [](std::initializer_list<const char *> list) {
            QStringList out;
            for (const char *r : list)
                out << QString::fromUtf8(r);
            return out;
        };
        QTest::newRow("nothing") << QStringList() << "-" << "-" << "-" << "-" << true << "-";
        QTest::newRow("kcal after") << rows({"Energie 1046 kJ / 250 kcal"}) << "250" << "-" << "-" << "-" << true << "-";
        QTest::newRow("kcal before") << rows({"Energy (kcal): 250"}) << "250" << "-" << "-" << "-" << true << "-";
        QTest::newRow("US calories") << rows({"Calories from Fat 90", "Calories 250"}) << "250" << "-" << "-" << "-" << true << "-";
        QTest::newRow("kJ only") << rows({"Energie 1046 kJ"}) << "250" << "-" << "-" << "-" << true << "-";
        QTest::newRow("Dutch table")
            << rows({"Voedingswaarde per 100 g", "Energie 1046 kJ / 250 kcal", "Vetten 10 g", "waarvan verzadigd 4 g",
                     "Koolhydraten 30 g", "waarvan suikers 5 g", "Eiwitten 8,5 g", "per portie (30 g)"})
            << "250" << "8.5" << "30" << "10" << true << "30";
        QTest::newRow("German table")
            << rows({"Nährwerte je 100 g", "Brennwert 1046 kJ / 250 kcal", "Fett 12 g", "davon gesättigte Fettsäuren 3 g",
                     "Kohlenhydrate 40 g", "EIWEISS 6 g"})
            << "250" << "6" << "40" << "12" << true << "-";
        QTest::newRow("French table")
            << rows({"Valeurs nutritionnelles pour 100 g", "Énergie 1800 kJ / 430 kcal", "Matières grasses 20 g",
                     "dont acides gras saturés 9 g", "Glucides 55 g", "Protéines 7 g"})
            << "430" << "7" << "55" << "20" << true << "-";
        QTest::newRow("first column wins") << rows({"protein 8.5 g 4.2 g"}) << "-" << "8.5" << "-" << "-" << true << "-";
        QTest::newRow("less than") << rows({"Fat <0.5 g"}) << "-" << "-" << "-" << "0.5" << true << "-";
        QTest::newRow("grams spelt out") << rows({"Protein 8 grams", "Protein 9 g"}) << "-" << "9" << "-" << "-" << true << "-";
        QTest::newRow("serving only") << rows({"Serving size 30 g", "Calories 120"}) << "120" << "-" << "-" << "-" << false << "30";
        QTest::newRow("serving 0") << rows({"serving 0 g"}) << "-" << "-" << "-" << "-" << true << "-";
        QTest::newRow("serving after") << rows({"30 g portion"}) << "-" << "-" << "-" << "-" << false << "30";
        // Infinity and NaN are not numbers, however they are written.
        QTest::newRow("huge") << rows({QByteArray("Protein ").append(QByteArray(400, '9')).append(" g").constData()})
                              << "-" << "-" << "-" << "-" << true << "-";
    }
    void parse() {
        QFETCH(QStringList, rows);
        const NutritionFacts f = LabelParser::parse(rows);
        QTEST(opt(f.kcal), "kcal");
        QTEST(opt(f.protein), "protein");
        QTEST(opt(f.carbs), "carbs");
        QTEST(opt(f.fat), "fat");
        QTEST(f.per100, "per100");
        QTEST(opt(f.servingGrams), "serving");
        QVERIFY(f.name.isEmpty() && !f.fromAI && !f.fromBarcode);
    }

    void textIsComparedByMeaningNotByCodePoints() {
        // "é" and "ï" written as a letter plus a combining mark still match the word lists.
        const QString decomposed = QStringLiteral("Prote\u0301ines 7 g");
        QCOMPARE(opt(LabelParser::parse({decomposed}).protein), QStringLiteral("7"));
        const QString dutch = QStringLiteral("Protei\u0308ne 4 g");
        QCOMPARE(opt(LabelParser::parse({dutch}).protein), QStringLiteral("4"));
        // Lower case by Unicode's full mapping, the same in every locale: "İ" is not "i".
        QCOMPARE(LabelParser::lowered(QStringLiteral("EIWEISS ẞ İ")), QStringLiteral("eiweiss ß i\u0307"));
    }

    void patternsAndLists() {
        QCOMPARE(LabelParser::first(QStringLiteral("abc"), QStringLiteral("(unclosed")), std::nullopt);
        QCOMPARE(LabelParser::first(QStringLiteral("12 kcal"), QStringLiteral("\\d+ kcal")), std::nullopt);  // no group
        QCOMPARE(LabelParser::first(QStringLiteral("3,5 g"), QStringLiteral("(\\d+(?:[.,]\\d+)?)")), 3.5);
        QCOMPARE(LabelParser::proteinWords().size(), 7);
        QCOMPARE(LabelParser::skipWords().last(), QStringLiteral("calorie"));
        QCOMPARE(LabelParser::fatWords().at(4), QStringLiteral("matières grasses"));
    }
};

QTEST_MAIN(TstLabelParser)
#include "tst_labelparser.moc"
