// Putting recognised text back into the label's lines, and reading the numbers out of them.
#include <QtTest>

#include <cmath>

#include "scan/LabelReader.h"

using namespace scan;
using platform::vision::TextGlyph;
using platform::vision::TextPiece;

namespace {
// A piece with its vertical centre, height and left edge, as the recogniser reports it.
TextPiece piece(const char *text, double centre, double height, double left) {
    TextPiece p{QString::fromUtf8(text), QRectF(left, centre - height / 2, 0.2, height)};
    for (const QChar c : p.text)
        p.glyphs.append({QString(c)});
    return p;
}

QStringList texts(std::initializer_list<const char *> list) {
    QStringList out;
    for (const char *r : list)
        out << QString::fromUtf8(r);
    return out;
}

// The rows, and what parse() makes of them.
void parseColumns() {
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("kcal");
    QTest::addColumn<QString>("protein");
    QTest::addColumn<QString>("carbs");
    QTest::addColumn<QString>("fat");
    QTest::addColumn<bool>("per100");
    QTest::addColumn<QString>("serving");
}

QString opt(const std::optional<double> &v) {
    return v ? QString::number(*v) : QStringLiteral("-");
}

// The rows as the recogniser hands them on, a piece a word, each line below the one before;
// a "?" after a glyph marks it as one that may be another, a "~" as one that may stand for
// more or fewer glyphs, a "_" as one after which a separator may have been lost; a word that
// starts with "^" comes without its glyphs, as a piece the recogniser did not split.
QList<TextPiece> recognised(const QStringList &lines) {
    QList<TextPiece> pieces;
    for (qsizetype l = 0; l < lines.size(); ++l) {
        double left = 0.05;
        for (const QString &word : lines[l].split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            TextPiece p{QString(), QRectF(left, 0.9 - 0.05 * double(l), 0.04, 0.02), {}};
            const bool unsplit = word.startsWith(QLatin1Char('^'));
            for (const QChar c : word.mid(unsplit ? 1 : 0)) {
                if (c == QLatin1Char('?'))
                    p.glyphs.last().doubt |= TextGlyph::WhichGlyph;
                else if (c == QLatin1Char('~'))
                    p.glyphs.last().doubt |= TextGlyph::HowMany;
                else if (c == QLatin1Char('_'))
                    p.glyphs.last().doubt |= TextGlyph::SeparatorAfter;
                else
                    p.glyphs.append({QString(c)});
            }
            for (const auto &g : p.glyphs)
                p.text += g.text;
            if (unsplit)
                p.glyphs.clear();
            pieces << p;
            left += 0.05;
        }
    }
    return pieces;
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

        // A slanted line: each piece is close to its neighbour, though the third has drifted a
        // whole tolerance (0.012) from the first; a piece as far from its neighbour is not.
        const QList<TextPiece> slanted{piece("a", 0.500, 0.020, 0.1), piece("b", 0.494, 0.020, 0.3),
                                       piece("c", 0.488, 0.020, 0.5), piece("d", 0.476, 0.020, 0.7)};
        QCOMPARE(LabelReader::groupIntoRows(slanted), (QStringList{QStringLiteral("a b c"), QStringLiteral("d")}));

        // A table bowed round a bottle: each row rises 0.03 from its ends to its middle (a
        // tenth of a table of ten rows), more than the tolerance, and is still one row.
        QList<TextPiece> bowed;
        QStringList lines;
        for (int l = 0; l < 4; ++l) {
            QStringList words;
            for (int w = 0; w < 8; ++w) {
                const double middle = 0.1 * (w + 1), bend = 1 - std::pow((middle - 0.45) / 0.45, 2);
                const QByteArray word = QByteArray(1, char('a' + l)) + QByteArray::number(w);
                bowed.prepend(piece(word.constData(), 0.8 - 0.04 * l + 0.03 * bend, 0.020, middle - 0.04));
                words << QString::fromLatin1(word);
            }
            lines << words.join(QLatin1Char(' '));
        }
        QCOMPARE(LabelReader::groupIntoRows(bowed), lines);

        // Bowed further, with each name a word's width at the left and its figures from the
        // middle: the name stands lower than its figures by more than the tolerance (0.018),
        // and rows follow the bend the figures' own neighbours show.
        const QStringList names{QStringLiteral("Energy"), QStringLiteral("Fat"), QStringLiteral("Saturates"),
                                QStringLiteral("Carbohydrate"), QStringLiteral("Sugars"), QStringLiteral("Protein")};
        QList<TextPiece> bent;
        QStringList bentLines;
        const auto drop = [](double x) { return 0.06 * (1 - std::pow((x - 0.5) / 0.5, 2)); };
        const auto boxed = [](const QString &text, double left, double bottom, double width) {
            TextPiece p{text, QRectF(left, bottom, width, 0.03), {}};
            for (const QChar c : text)
                p.glyphs.append({QString(c)});
            return p;
        };
        for (qsizetype l = 0; l < names.size(); ++l) {
            const double line = 0.8 - 0.08 * double(l);
            bent << boxed(names[l], 0.05, line + drop(0.1) - 0.015, 0.1);
            QStringList words{names[l]};
            for (int c = 0; c < 3; ++c) {
                const QString figure = QString::number(100 + 10 * l + c);
                const double left = 0.45 + 0.15 * c;
                bent << boxed(figure, left, line + drop(left + 0.025) - 0.015, 0.05);
                words << figure;
            }
            bentLines << words.join(QLatin1Char(' '));
        }
        QCOMPARE(LabelReader::groupIntoRows(bent), bentLines);

        // A heading whose words stand a little below its first: each within the tolerance of
        // the first piece, though not of its neighbour.
        const QList<TextPiece> heading{piece("Nutrition", 0.800, 0.020, 0.05), piece("per", 0.790, 0.020, 0.30),
                                       piece("portion", 0.8025, 0.020, 0.45)};
        QCOMPARE(LabelReader::groupIntoRows(heading), QStringList{QStringLiteral("Nutrition per portion")});

        // Tiny text: the tolerance never falls below 0.004.
        const QList<TextPiece> tiny{piece("x", 0.5, 0.001, 0.1), piece("y", 0.5035, 0.001, 0.3)};
        QCOMPARE(LabelReader::groupIntoRows(tiny), QStringList{QStringLiteral("x y")});
    }

    void parse_data() {
        parseColumns();
        QTest::newRow("nothing") << QStringList() << "-" << "-" << "-" << "-" << true << "-";
        QTest::newRow("kcal after") << texts({"Energie 1046 kJ / 250 kcal"}) << "250" << "-" << "-" << "-" << true << "-";
        QTest::newRow("kcal before") << texts({"Energy (kcal): 250"}) << "250" << "-" << "-" << "-" << true << "-";
        QTest::newRow("US calories") << texts({"Calories from Fat 90", "Calories 250"}) << "250" << "-" << "-" << "-" << true << "-";
        QTest::newRow("kJ only") << texts({"Energie 1046 kJ"}) << "250" << "-" << "-" << "-" << true << "-";
        QTest::newRow("Dutch table")
            << texts({"Voedingswaarde per 100 g", "Energie 1046 kJ / 250 kcal", "Vetten 10 g", "waarvan verzadigd 4 g",
                     "Koolhydraten 30 g", "waarvan suikers 5 g", "Eiwitten 8,5 g", "per portie (30 g)"})
            << "250" << "8.5" << "30" << "10" << true << "30";
        QTest::newRow("German table")
            << texts({"Nährwerte je 100 g", "Brennwert 1250 kJ / 300 kcal", "Fett 12 g", "davon gesättigte Fettsäuren 3 g",
                     "Kohlenhydrate 40 g", "EIWEISS 6 g"})
            << "300" << "6" << "40" << "12" << true << "-";
        QTest::newRow("French table")
            << texts({"Valeurs nutritionnelles pour 100 g", "Énergie 1800 kJ / 430 kcal", "Matières grasses 20 g",
                     "dont acides gras saturés 9 g", "Glucides 55 g", "Protéines 7 g"})
            << "430" << "7" << "55" << "20" << true << "-";
        // The recogniser gives a letter another accent, or none: the name is still the fat's.
        QTest::newRow("another accent")
            << texts({"Informations nutritionnelles pour 100 g", "Énergie kcal/kJ 526/2201", "Matiéres grasses 26,3 g",
                     "dont saturés 16 g", "Glucides 58,1 g", "Proteines 11 g"})
            << "526" << "11" << "58.1" << "26.3" << true << "-";
        // Every comma of the 100 g column lost in a narrow face, the energy in doubt: a whole
        // figure the portion column does not bear out is no figure.
        QTest::newRow("commas lost, energy in doubt")
            << texts({"Nutrition information 100g per portion (20 g)", "Energy kJ/kcal 310/७४ 62/15",
                     "Fat 16 g <०.５ g", "of which saturates<0.5 g <０.5g", "Carbohydrates 95 g 19 g",
                     "-sugars 5４g 11g", "Protein 26 g 05 g", "Salt 24٦ g ٠.٤9 g"})
            << "-" << "-" << "-" << "-" << true << "20";
        // Sugars read "394 g" (39,4 lost its comma) bound no reading of the carbohydrate in
        // doubt: its portion column confirms 55,2.
        QTest::newRow("sugars that lost a comma")
            << texts({"Typical values per 100 g per portion (20 g)", "Energy kJ/kcal 1824/436 365/87",
                     "Total fat 23.7 g 4.7 g", "- saturates 10.6 g 2.1 g", "Carbohydrate \uff155.2 g 11.0 g",
                     "- sugars 394 g 7.9 g", "Fibre 0.9 g <0.5 g", "Protein <0.5 g <0.5 g", "Salt 2.34 g 0.47 g"})
            << "436" << "0.5" << "55.2" << "23.7" << true << "20";
        // Energy is printed whole: "2,2" after a kcal heading is another row's figure.
        QTest::newRow("energy with decimals")
            << texts({"Nährwerte pro 100 g", "Energie (kcal) 2,2", "Fett 1,2 g"}) << "-" << "-" << "-" << "1.2" << true << "-";
        QTest::newRow("first column wins") << texts({"protein 8.5 g 4.2 g"}) << "-" << "8.5" << "-" << "-" << true << "-";
        QTest::newRow("less than") << texts({"Fat <0.5 g"}) << "-" << "-" << "-" << "0.5" << true << "-";
        QTest::newRow("grams spelt out") << texts({"Protein 8 grams", "Protein 9 g"}) << "-" << "9" << "-" << "-" << true << "-";
        // Energy printed as a pair gives the pair's kcal, in either order; a kcal figure that
        // disagrees with the label's kJ is taken from nowhere.
        QTest::newRow("kJ/kcal pair") << texts({"Energie kJ/kcal 1046/250 314/75"}) << "250" << "-" << "-" << "-" << true << "-";
        QTest::newRow("kcal/kJ pair") << texts({"Energy kcal / kJ 250 / 1046"}) << "250" << "-" << "-" << "-" << true << "-";
        QTest::newRow("pair misread") << texts({"Energie kJ/kcal 1046/25O"}) << "-" << "-" << "-" << "-" << true << "-";
        QTest::newRow("kcal unit misread") << texts({"Energie 1046 kJ / 250 kcai 314 kJ / 75 kcal"})
                                           << "-" << "-" << "-" << "-" << true << "-";
        QTest::newRow("digit read as letter") << texts({"Energie 1o46 kJ"}) << "-" << "-" << "-" << "-" << true << "-";
        // The first number after the name is the value, or there is none: never the
        // portion column's figure behind a garbled one.
        QTest::newRow("unit read as digit") << texts({"Kohlenhydrate 57,59 14,4 g"}) << "-" << "-" << "-" << "-" << true << "-";
        QTest::newRow("unit read as letter") << texts({"Fett 64 y 16 g"}) << "-" << "-" << "-" << "-" << true << "-";
        QTest::newRow("figure read as letters") << texts({"Protein llg 2,8 g", "Fat O,5g 0,1 g"})
                                                << "-" << "-" << "-" << "-" << true << "-";
        QTest::newRow("two lines read as one") << texts({"Protéines dont sucres 3,2 g", "Glucides sel 1,1 g"})
                                               << "-" << "-" << "-" << "-" << true << "-";
        // A comma the recogniser lost: "06" is no number; figures that give more energy than
        // the label's kcal are not taken, those that may have lost their comma first.
        QTest::newRow("leading zero") << texts({"Vet 06g 0,2 g"}) << "-" << "-" << "-" << "-" << true << "-";
        QTest::newRow("lost comma") << texts({"Energie 264 kJ / 63 kcal", "Vet 48g", "Koolhydraten 0,9 g", "Eiwit 1,1 g"})
                                    << "63" << "1.1" << "0.9" << "-" << true << "-";
        QTest::newRow("nothing fits") << texts({"Energy 100 kcal", "Fat 9.5 g", "Carbohydrate 20.5 g", "Protein 8.1 g"})
                                      << "-" << "-" << "-" << "-" << true << "-";
        // Per 100 g the three give at most the printed energy, but for rounding: "11g" that
        // the portion column agrees with (both lost their comma) still does not fit 211 kcal.
        QTest::newRow("lost comma in both columns")
            << texts({"Voedingswaarden per 100 g per portie van 125 g", "Energie kJ/kcal 883/211 1104/264",
                     "Koolhydraten 47,3 g 59,1 g", "Eiwitten 11g 14g"})
            << "211" << "-" << "47.3" << "-" << true << "125";
        QTest::newRow("European rule, rounding allowed")
            << texts({"per 100 g", "Energie 1431 kJ / 342 kcal", "Vet 10 g", "Koolhydraten 50 g", "Eiwit 12 g"})
            << "342" << "12" << "50" << "10" << true << "-";
        QTest::newRow("polyols counted at less")
            << texts({"per 100 g", "Energie 1833 kJ / 438 kcal", "Vet 30 g", "Koolhydraten 50 g", "waarvan polyolen 40 g",
                     "Eiwit 8 g"})
            << "438" << "8" << "50" << "30" << true << "-";
        // The portion column is the 100 g column times the portion's share, as the serving size
        // or the energy figures of both columns tell it: a figure it contradicts is not taken,
        // unless it is a whole figure in a table that prints separators and just one place for
        // the separator it lost agrees ("33 g 2,0 g" at 60 g is 3,3).
        QTest::newRow("portion column disagrees")
            << texts({"Voedingswaarde 100 g per portie van 25 g", "Vetten 4,8 g 1,2 g", "Eiwit 7,9 g 1,9 g"})
            << "-" << "-" << "-" << "4.8" << true << "25";
        QTest::newRow("share from the energy pairs")
            << texts({"Voedingswaarde 100 g per portie van 25 y", "Energie kJ/kcal 331/79 83/20", "Vetten 4,8 g 1,2 g",
                     "Koolhydraten <0,5 g <0,5 g", "Eiwit 7,9 g 1,9 g"})
            << "79" << "-" << "0.5" << "4.8" << true << "-";
        QTest::newRow("share from the kJ column")
            << texts({"pro 100 g pro Portion (609)", "Brennwert 1502 kJ / 359 kcal 901 kJ / 215 kcal", "Fett 33 g 2,0 g",
                     "Eiweiß 10 g 6,0 g"})
            << "359" << "10" << "-" << "3.3" << true << "-";
        QTest::newRow("heading read as a serving of 100 g")
            << texts({"Voedingswaarden 100g portie (1 50 g)", "Energie kcal/kJ 322/1347 483/2020", "Vet 10,3 g 15,4 g",
                     "Koolhydraten 50,5 g 75,7 g", "Eiwit 61g 9,2 g"})
            << "322" << "6.1" << "50.5" << "10.3" << true << "100";
        QTest::newRow("pair disagrees") << texts({"Energie kcal/kJ 13/1310"}) << "-" << "-" << "-" << "-" << true << "-";
        QTest::newRow("later row still read") << texts({"Protein 64 y", "Protein 8 g"}) << "-" << "8" << "-" << "-" << true << "-";
        // Per 100 g nothing holds more than 900 kcal or 100 g. Such a figure shows that the
        // recogniser drops separators, so the table's other whole figures ("12 g" may be 1,2)
        // count only where its energy or its portion column confirms them.
        QTest::newRow("impossible per 100 g") << texts({"per 100 g", "Energy 1046", "kcal 1046", "Fat 105 g", "Protein 12 g"})
                                              << "-" << "-" << "-" << "-" << true << "-";
        QTest::newRow("separator lost, energy confirms")
            << texts({"per 100 g", "Energie 1046 kJ / 250 kcal", "Vet 11 g", "waarvan verzadigd 06 g", "Koolhydraten 30 g",
                     "Eiwit 8,5 g"})
            << "250" << "8.5" << "30" << "11" << true << "-";
        // Shifting fat would leave most of 600 kcal unexplained; carbohydrates and protein
        // could be either.
        QTest::newRow("separator lost, energy confirms one")
            << texts({"per 100 g", "Energie 2510 kJ / 600 kcal", "Vet 50 g", "waarvan verzadigd 06 g", "Koolhydraten 20 g",
                     "Eiwit 12 g"})
            << "600" << "-" << "-" << "50" << true << "-";
        QTest::newRow("separator lost, portion column confirms")
            << texts({"Voedingswaarde per 100 g per portie van 25 g", "Vet 12 g 3,0 g", "waarvan verzadigd 06 g",
                     "Eiwit 18 g"})
            << "-" << "-" << "-" << "12" << true << "25";
        QTest::newRow("energy printed once, confirmed by the figures")
            << texts({"per 100 g", "Energy 63 kcal", "Fat 0,2 g", "Carbohydrate 4,0 g", "Protein 11 g", "Salt 012 g"})
            << "63" << "11" << "4" << "0.2" << true << "-";
        QTest::newRow("energy printed once, nothing confirms")
            << texts({"per 100 g", "Energy 63 kcal", "Fat 0,2 g", "Protein 1,1 g", "Salt 012 g"})
            << "-" << "1.1" << "-" << "0.2" << true << "-";
        // With the fat unread, "11g" (a printed 1,1 g) fits 63 kcal as well as anything: the
        // energy confirms no figure while another is missing.
        QTest::newRow("separator lost, a figure unread")
            << texts({"Nahrwerte je 100g", "Energie 264 kJ", "63 kcal", "Fett 489", "Kohlenhydrate 0,9 g", "Eiweiß 11g",
                     "Salz 174 g"})
            << "63" << "-" << "0.9" << "-" << true << "-";
        // Energy printed once, a digit misread: the three figures account for half of it, and
        // nothing confirms the whole protein figure (1,0 in a table that prints separators).
        QTest::newRow("energy printed once, misread")
            << texts({"Voedingswaarde per 100 g", "Energie (kcal) 213", "Vetten 7,3 g", "Koolhydraten <0,5 g", "Eiwit 10 g"})
            << "-" << "-" << "0.5" << "7.3" << true << "-";
        QTest::newRow("energy printed once, figures agree")
            << texts({"Voedingswaarde per 100 g", "Energie (kcal) 113", "Vetten 7,3 g", "Koolhydraten <0,5 g", "Eiwit 10 g"})
            << "113" << "10" << "0.5" << "7.3" << true << "-";
        // The energy's unit printed before its figures, each unit on a row of its own: a figure
        // belongs to the unit on its row, and the kJ figure still checks the kcal.
        QTest::newRow("unit first, two rows") << texts({"Energy kJ 1046 262", "kcal 250 63"})
                                              << "250" << "-" << "-" << "-" << true << "-";
        QTest::newRow("unit first in brackets") << texts({"Energie (kJ) 1046 262", "Energie (kcal) 250 63"})
                                                << "250" << "-" << "-" << "-" << true << "-";
        QTest::newRow("unit first, one column") << texts({"kJ 420", "kcal 100"})
                                                << "100" << "-" << "-" << "-" << true << "-";
        QTest::newRow("unit first, kJ disagrees") << texts({"Energy kJ 1046 262", "kcal 205 63"})
                                                  << "-" << "-" << "-" << "-" << true << "-";
        QTest::newRow("pair's kJ misread") << texts({"Energia kcal/k] 119/498"}) << "119" << "-" << "-" << "-" << true << "-";
        QTest::newRow("pair's kJ misread, disagrees") << texts({"Energia kcal/k] 119/598"})
                                                      << "-" << "-" << "-" << "-" << true << "-";
        QTest::newRow("figures paired under one unit") << texts({"Energia (kcal) 3/2 744"})
                                                       << "-" << "-" << "-" << "-" << true << "-";
        // The portion's column printed first: the figures are taken from the 100 g column,
        // wherever its heading stands; a row with one figure could be either column's.
        QTest::newRow("portion column first")
            << texts({"Per 45 g Per 100 g", "Energy 753 kJ / 180 kcal 1674 kJ / 400 kcal", "Fat 9,5 g 21 g",
                     "Carbohydrate 19,8 g 44 g", "Protein 3,2 g 7,1 g"})
            << "400" << "7.1" << "44" << "21" << true << "45";
        QTest::newRow("portion column first, unit first")
            << texts({"Je Portion (45 g) je 100 g", "Brennwert kJ 753 1674", "kcal 180 400", "Fett 9,5 g 21 g",
                     "Kohlenhydrate 19,8 g 44 g", "Eiweiß 7,1 g"})
            << "400" << "-" << "44" << "21" << true << "45";
        QTest::newRow("portion column first, pairs")
            << texts({"Per bar (45 g) Per 100 g", "Energy kJ/kcal 753/180 1674/400", "Fat 9,5 g 21 g"})
            << "400" << "-" << "-" << "21" << true << "45";
        QTest::newRow("100 g heading, its unit misread")
            << texts({"Nutrition facts 100 y per serving (250 g)", "Energy 1167 kJ 2918 kJ", "279 kcal 698 kcal",
                     "Total fat 30.5 g 76 g", "Protein <0.5 g <0.5 g"})
            << "279" << "0.5" << "-" << "30.5" << true << "250";
        // Two columns whose order the headings do not tell (the 100 g heading misread, or the
        // heading split over two rows): no figure rather than one of a guessed basis.
        QTest::newRow("100 g heading unread")
            << texts({"Per 45 g Per 1O0 g", "Energy 180 kcal 400 kcal", "Fat 9,5 g 21 g", "Protein 3,2 g 7,1 g"})
            << "-" << "-" << "-" << "-" << false << "45";
        QTest::newRow("heading split over two rows")
            << texts({"Per 45 g", "Per 100 g", "Fat 9,5 g 21 g", "Protein 3,2 g 7,1 g"})
            << "-" << "-" << "-" << "-" << true << "45";
        QTest::newRow("heading split over two rows, the energy tells")
            << texts({"Per 45 g", "Per 100 g", "Energy 180 kcal 400 kcal", "Fat 9,5 g 21 g", "Protein 3,2 g 7,1 g"})
            << "400" << "7.1" << "-" << "21" << true << "45";
        QTest::newRow("100 g heading split after its figure")
            << texts({"Valeurs nutritionnelles 100", "g par portion (30 g)", "Energie (kcal) 318", "Lipides 12,5 g"})
            << "318" << "-" << "-" << "12.5" << true << "30";
        // Two headings, neither read, over two columns: the energy row's one pair may be
        // either column's (here the portion's: 59 kcal per 100 g).
        QTest::newRow("energy pair under two unread headings")
            << texts({"Nutrition per 100\uFF10 per servina (30 a)", "Energy kcal/kJ 18/74", "44 g 13 g",
                     "4,1 g 1,2 g", "Salt 0,77 g 0,23 g"})
            << "-" << "-" << "-" << "-" << true << "-";
        QTest::newRow("column heading unreadable")
            << texts({"Voedingswaarde Per Per100g", "Energie (kcal) 423 282", "Vetten 31 g 20 g", "Eiwit 18,6 g 12,4 g"})
            << "-" << "-" << "-" << "-" << true << "-";
        QTest::newRow("portion heading split after its word")
            << texts({"Nährwerte Pro |", "| Riegel |", "Brennwert (kcal) 86", "Fett 1,0 g"})
            << "86" << "-" << "-" << "1" << false << "-";
        // Both columns lost their commas alike (7,0 and 3,1): the portion column agrees with
        // either reading and confirms neither.
        QTest::newRow("comma lost in both columns, portion first")
            << texts({"Per 45g Per 100g", "Energy (kcal) 148 329", "Fat 14,1 g 31 g", "Carbohydrates 2.0 g 4.4 g",
                     "Protein 31 g 70 g"})
            << "329" << "-" << "4.4" << "31" << true << "45";
        // A saturates line wrapped over two rows is one row, skipped as a whole: its second
        // half is never the fat row, nor is a fat word inside a longer word.
        QTest::newRow("saturates wrapped, Dutch")
            << texts({"per 100 g", "Energie 1046 kJ / 250 kcal", "Vetten", "waarvan verzadigde", "vetzuren 9,6 g",
                     "Koolhydraten 30,5 g", "Eiwit 8 g"})
            << "250" << "8" << "30.5" << "-" << true << "-";
        QTest::newRow("saturates wrapped, English")
            << texts({"Fat", "of which saturates", "fatty acids 3,5 g", "Protein 8 g"})
            << "-" << "8" << "-" << "-" << true << "-";
        QTest::newRow("saturates wrapped, German")
            << texts({"Fett", "davon gesättigte", "Fettsäuren 3,5 g"}) << "-" << "-" << "-" << "-" << true << "-";
        QTest::newRow("saturates wrapped before the fat word")
            << texts({"Fat llg", "of which saturated", "fat 3,5 g"}) << "-" << "-" << "-" << "-" << true << "-";
        // A sub-row without its figure does not swallow the next nutrient's row.
        QTest::newRow("sub-row over a new nutrient")
            << texts({"Koolhydraten 30 g", "waarvan suikers", "Vetten 10 g"}) << "-" << "-" << "30" << "10" << true << "-";
        QTest::newRow("more than 100 g") << texts({"Eiweiss 279g"}) << "-" << "-" << "-" << "-" << true << "-";
        QTest::newRow("per serving may") << texts({"Serving size 400 g", "Carbohydrate 120 g"}) << "-" << "-" << "120" << "-" << false << "400";
        QTest::newRow("serving only") << texts({"Serving size 30 g", "Calories 120"}) << "120" << "-" << "-" << "-" << false << "30";
        QTest::newRow("serving 0") << texts({"serving 0 g"}) << "-" << "-" << "-" << "-" << true << "-";
        QTest::newRow("serving after") << texts({"30 g portion"}) << "-" << "-" << "-" << "-" << false << "30";
        // Infinity and NaN are not numbers, however they are written.
        QTest::newRow("huge") << texts({QByteArray("Protein ").append(QByteArray(400, '9')).append(" g").constData()})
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

    // A figure with a digit the recogniser is in doubt of is shown only where the label
    // confirms it: its energy in kJ, its portion column, or the energy of every source it
    // lists, which its other readings (a digit read as another, read twice or missed, a comma
    // missed) all contradict. A figure nothing confirms is left out, never guessed.
    void doubtfulFigures_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("kcal");
        QTest::addColumn<QString>("protein");
        QTest::addColumn<QString>("carbs");
        QTest::addColumn<QString>("fat");
        // Every source listed: 4 x 30 + 9 x 2 + 2 x 3 + 4 x 44 = 320 kcal.
        const auto table = [](const char *energy, const char *fat, const char *carbs, const char *protein,
                              const char *fibre = "Vezels 3 g") {
            return QStringList{QStringLiteral("Voedingswaarde per 100 g"), QString::fromUtf8(energy),
                               QString::fromUtf8(fat), QString::fromUtf8(carbs), QString::fromUtf8(fibre),
                               QString::fromUtf8(protein)};
        };
        const char *energy = "Energie 1339 kJ / 320 kcal";
        QTest::newRow("no doubt") << table(energy, "Vetten 2 g", "Koolhydraten 30 g", "Eiwitten 44 g")
                                  << "320" << "44" << "30" << "2";
        QTest::newRow("first digit lost") << table(energy, "Vetten 2 g", "Koolhydraten 30 g", "Eiwitten 4~ g")
                                          << "320" << "-" << "30" << "2";
        QTest::newRow("first digit confirmed by the energy")
            << table(energy, "Vetten 2 g", "Koolhydraten 30 g", "Eiwitten 4?4 g") << "320" << "44" << "30" << "2";
        QTest::newRow("comma lost") << table(energy, "Vetten 2~0~ g", "Koolhydraten 30 g", "Eiwitten 44 g")
                                    << "320" << "44" << "30" << "-";
        QTest::newRow("digit read twice") << table(energy, "Vetten 2~2~ g", "Koolhydraten 30 g", "Eiwitten 44 g")
                                          << "320" << "44" << "30" << "-";
        // A digit read as another by one changes the energy by less than the rounding allows.
        QTest::newRow("fat digit unconfirmed") << table(energy, "Vetten 2? g", "Koolhydraten 30 g", "Eiwitten 44 g")
                                               << "320" << "44" << "30" << "-";
        // 20 g carbohydrate and 7 g fat (a 2 and a 3 read for a 7 and a 2) give about the same
        // energy as 30 and 2.
        QTest::newRow("two in doubt, confirming neither")
            << table(energy, "Vetten 2? g", "Koolhydraten 3?0 g", "Eiwitten 44 g") << "320" << "44" << "-" << "-";
        // A table that prints separators: its whole figures may have lost theirs. 44 and 30 are
        // confirmed (4,4 or 3,0 would leave the energy unexplained); a "20 g" that lost its
        // comma fits only as 2,0, so it is not shown, not taken as 2,0 either.
        QTest::newRow("whole figures confirmed")
            << table(energy, "Vetten 2,0 g", "Koolhydraten 30 g", "Eiwitten 44 g", "Vezels 3,0 g")
            << "320" << "44" << "30" << "2";
        QTest::newRow("separator lost unseen")
            << table("Energie 1356 kJ / 324 kcal", "Vetten 20 g", "Koolhydraten 30,5 g", "Eiwitten 44,5 g",
                     "Vezels 3,0 g")
            << "324" << "44.5" << "30.5" << "-";
        QTest::newRow("no more sugars than carbohydrate")
            << QStringList{QStringLiteral("per 100 g"), QStringLiteral("Koolhydraten 1?2 g"),
                           QStringLiteral("waarvan suikers 15 g")}
            << "-" << "-" << "-" << "-";
        // Energy in doubt: the kJ figure confirms a kcal figure that none of its other readings
        // fits; else the sources, when every one is read without doubt.
        QTest::newRow("kcal confirmed by kJ")
            << table("Energie 1339 kJ / 3?20 kcal", "Vetten 2 g", "Koolhydraten 30 g", "Eiwitten 44 g")
            << "320" << "44" << "30" << "2";
        // A kcal figure that lost a digit unseen ("16" for 146) still agrees roughly with a kJ
        // figure that lost one too ("61" for 611, a 1 in doubt); not within kJ's own factors.
        QTest::newRow("kcal beside a kJ figure it does not fit")
            << QStringList{QStringLiteral("per 100 g"), QStringLiteral("Energie 61? kJ"), QStringLiteral("16 kcal")}
            << "-" << "-" << "-" << "-";
        QTest::newRow("kcal last digit unconfirmed")
            << table("Energie 1339 kJ / 326? kcal", "Vetten 2 g", "Koolhydraten 30 g", "Eiwitten 44 g")
            << "-" << "44" << "30" << "2";
        QTest::newRow("kcal confirmed by the sources")
            << table("Energie (kcal) 3?20", "Vetten 2 g", "Koolhydraten 30 g", "Eiwitten 44 g")
            << "320" << "44" << "30" << "2";
        QTest::newRow("kcal and a source in doubt")
            << table("Energie (kcal) 3?20", "Vetten 2 g", "Koolhydraten 30 g", "Eiwitten 4?4 g")
            << "-" << "-" << "30" << "2";
        // The portion column (30 g, as both energy columns tell) confirms a figure even in its
        // last digit; with fibre unlisted, the energy alone could not.
        const auto portion = [](const char *protein, const char *fat, const char *carbs = "Koolhydraten 30 g 9,0 g") {
            return QStringList{QStringLiteral("Voedingswaarde per 100 g per portie (30 g)"),
                               QStringLiteral("Energie 1339 kJ / 320 kcal 402 kJ / 96 kcal"), QString::fromUtf8(fat),
                               QString::fromUtf8(carbs), QString::fromUtf8(protein)};
        };
        QTest::newRow("confirmed by the portion column")
            << portion("Eiwitten 44? g 13,2 g", "Vetten 2,0 g 0,6 g") << "320" << "44" << "30" << "2";
        QTest::newRow("portion column in doubt too")
            << portion("Eiwitten 44? g 13,2? g", "Vetten 2,0 g 0,6 g") << "320" << "-" << "30" << "2";
        QTest::newRow("7 read as 1") << portion("Eiwitten 44 g 13,2 g", "Vetten 7,1? g 2,3 g")
                                     << "320" << "44" << "30" << "-";
        // Two glyphs in doubt: each other reading changes one, and the one the portion column
        // allows (3,5 with the 1 dropped) is no more the printed 3,7 than the figure read is.
        QTest::newRow("two in doubt, one other reading agrees")
            << QStringList{QStringLiteral("Informations nutritionnelles 100 g par portion (25 g)"),
                           QStringLiteral("Energie 1.159 kJ / 277 kcal 290 kJ / 69 kcal"),
                           QStringLiteral("Matières grasses 19 g 4,8 g"), QStringLiteral("Glucides 3,1?5? g 0,9 g"),
                           QStringLiteral("dont sucres 2,7 g 0,7 g"), QStringLiteral("Protéines 22,4 g 5,6 g")}
            << "277" << "22.4" << "-" << "19";
        // 77 (its 4 left out) and 77,4 both agree with 38,6 per 50 g: neither is settled on.
        QTest::newRow("three in doubt, two other readings agree")
            << QStringList{QStringLiteral("Nutrition facts 100 g per portion (50 g)"),
                           QStringLiteral("Energy (kcal) 370 185"), QStringLiteral("Total fat 4,8 g 2,4 g"),
                           QStringLiteral("Carbohydrates 7?~7?~4?~ g 38,6 g"), QStringLiteral("Protein 2,8 g 1,4 g")}
            << "370" << "2.8" << "-" << "4.8";
        // A separator lost after a digit that is there: the figure is read with it or as read,
        // never as its other digit alone ("4" for 4,4, which the portion's 1,3 g allows too).
        const auto lost = [](const char *carbs) {
            return QStringList{QStringLiteral("Voedingswaarden per 100 g per portie (30 g)"),
                               QStringLiteral("Energie 372 kJ / 89 kcal 112 kJ / 27 kcal"),
                               QStringLiteral("Vetten 1,7 g 0,5 g"), QString::fromUtf8(carbs),
                               QStringLiteral("Eiwitten 14 g 4,2 g")};
        };
        QTest::newRow("separator lost after a digit") << lost("Koolhydraten 4_4 g 1,3 g") << "89" << "14" << "4.4" << "1.7";
        QTest::newRow("separator lost, or a glyph more")
            << lost("Koolhydraten 4~4 g 1,3 g") << "89" << "14" << "-" << "1.7";
        QTest::newRow("separator lost after a digit, or another digit")
            << lost("Koolhydraten 4?_4 g 1,3 g") << "89" << "14" << "-" << "1.7";
        // A row of a two-column table with one figure may have lost its first: this 9,0 g is
        // the portion's, which 30 g per 100 g would give.
        QTest::newRow("one figure of two columns")
            << portion("Eiwitten 44 g 13,2 g", "Vetten 2,0 g 0,6 g", "Koolhydraten 9,0 g") << "320" << "44" << "-" << "2";
    }
    void doubtfulFigures() {
        QFETCH(QStringList, lines);
        const QStringList rows = LabelReader::groupIntoRows(recognised(lines));
        QCOMPARE(rows.size(), lines.size());
        const NutritionFacts f = LabelParser::parse(rows);
        QTEST(opt(f.kcal), "kcal");
        QTEST(opt(f.protein), "protein");
        QTEST(opt(f.carbs), "carbs");
        QTEST(opt(f.fat), "fat");
    }

    // A table printed per portion only is read with its basis, whatever the language says
    // "per portion" in; a 100 g column beside it wins.
    void portionHeadings_data() {
        QTest::addColumn<QString>("heading");
        QTest::addColumn<bool>("per100");
        QTest::addColumn<QString>("serving");
        const std::initializer_list<std::tuple<const char *, bool, const char *>> cases{
            {"Je 60 g", false, "60"},           {"Per 30 g", false, "30"},        {"Per bar (40 g)", false, "40"},
            {"Per 2 biscuits (25 g)", false, "25"}, {"Pour 30 g", false, "30"},   {"Por 30 g", false, "30"},
            {"Per 50 q", false, "50"},         {"Pour60g", false, "60"},
            {"Per biscuit", false, "-"},        {"Pro Riegel", false, "-"},       {"Par biscuit", false, "-"},
            {"Per porzione", false, "-"},       {"per serving", false, "-"},      {"pro Portion", false, "-"},
            {"par portion", false, "-"},        {"por porción", false, "-"},      {"per portie", false, "-"},
            {"per stuk", false, "-"},           {"pro Stück", false, "-"},        {"Per 100 g Per biscuit", true, "-"},
            {"Reference intake per day", true, "-"},
            // The unit misread ("g" as "y" or "9") or lost: a portion all the same, its size told
            // only where a unit was read after it; a size printed and lost, or in doubt (but for
            // a "100" it may read), leaves the figures' basis untold, and none is shown.
            {"Je 20 y", false, "20"},           {"Per 30", false, "-"},           {"Pro 25 9", false, "25"},
            {"Je 20 x", false, "-"},           {"Je 5\u0660 a", false, "-"},
            {"Je 1009", true, "-"},             {"Per 100 y", true, "-"},
            // After the portion's name: its "g" read "a", or a digit alone before the bracket;
            // a figure there that reads as no size, or whose first digit is in doubt, is a size
            // printed and lost.
            {"Por porción de 50 a % IR*", false, "50"}, {"Par barre (45 9) % AR*", false, "45"},
            {"Per biscotto (25 \uFF19) %AR*", false, "25"}, {"Per reep (45 \uFF12) %RI*", false, "45"}, {"Por porción de 5\u0660 o", false, "-"},
            {"Je Portion \u06625 g", false, "-"}};
        for (const auto &[heading, per100, serving] : cases)
            QTest::newRow(heading) << QString::fromUtf8(heading) << per100 << serving;
    }
    void portionHeadings() {
        QFETCH(QString, heading);
        const NutritionFacts f = LabelParser::parse({heading, QStringLiteral("Energy 250 kcal"), QStringLiteral("Fat 10 g")});
        QTEST(f.per100, "per100");
        QTEST(opt(f.servingGrams), "serving");
        const bool sizeLost = !f.per100 && opt(f.servingGrams) == QLatin1String("-") &&
                              std::any_of(heading.begin(), heading.end(), [](QChar c) { return c.isDigit(); });
        QCOMPARE(opt(f.kcal), sizeLost ? QStringLiteral("-") : QStringLiteral("250"));
        QCOMPARE(opt(f.fat), sizeLost ? QStringLiteral("-") : QStringLiteral("10"));
    }

    // Every reading a doubt leaves room for is tried, not only the digits that look alike: a
    // wrong reading that fits the energy is shown only when no other reading fits it as well.
    // Each table prints 19 g protein.
    void everyReadingOfADoubtIsTried_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("kcal");
        QTest::addColumn<QString>("protein");
        QTest::addColumn<QString>("carbs");
        QTest::addColumn<QString>("fat");
        const auto table = [](const char *energy, const char *protein, const char *fibre) {
            QStringList t{QStringLiteral("Voedingswaarde per 100 g"), QString::fromUtf8(energy),
                          QStringLiteral("Vetten 2 g"), QStringLiteral("Koolhydraten 30 g"),
                          QString::fromUtf8(protein)};
            if (*fibre)
                t.insert(4, QString::fromUtf8(fibre));
            return t;
        };
        // 17 g fits the energy within its rounding, 11 and 12 do not; 19 fits too.
        QTest::newRow("a 9 read as 7") << table("Energie 920 kJ / 220 kcal", "Eiwitten 17? g", "Vezels 3 g")
                                       << "220" << "-" << "30" << "2";
        // No fibre listed leaves the energy 30 kcal of room: 9 g fits at its edge, 8 g does
        // not; the missed "1" of 19 was never tried.
        QTest::newRow("a glyph missed beside a digit that may be another")
            << table("Energie 908 kJ / 217 kcal", "Eiwitten 9? g", "") << "217" << "-" << "30" << "2";
        QTest::newRow("a digit in doubt on both counts")
            << table("Energie 908 kJ / 217 kcal", "Eiwitten 9?~ g", "") << "217" << "-" << "30" << "2";
        // Energy whose every reading leaves it unconfirmed still bounds the figures: 4,7 g fat
        // and its portion's 1,2 g, both read without their comma, agree with each other but give
        // more than any reading of the energy.
        QTest::newRow("comma lost in both columns, energy in doubt")
            << QStringList{QStringLiteral("Nutrition facts 100g per serving (25 g)"),
                           QStringLiteral("Energy kcal/kJ 33?0/1?3?81 82/345"), QStringLiteral("Fat 47g 12g"),
                           QStringLiteral("Carbohydrates 627 g 157 g"), QStringLiteral("Protein 6.7 g 17 g")}
            << "-" << "-" << "-" << "-";
        // What is confirmed still shows: 19 fits, 9 and 29 do not.
        QTest::newRow("confirmed")
            << table("Energie 920 kJ / 220 kcal", "Eiwitten 1?9 g", "Vezels 3 g") << "220" << "19" << "30" << "2";
    }
    void everyReadingOfADoubtIsTried() {
        doubtfulFigures();  // read and compared the same way
    }

    // A figure stands without a check only where the recogniser told its glyphs apart and was
    // sure of each; a piece it did not split may hold any misreading. Carbohydrate's row here
    // is unreadable, so the energy checks nothing.
    void sureOnlyWhereTheGlyphsAreKnown_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("kcal");
        QTest::addColumn<QString>("protein");
        QTest::addColumn<QString>("carbs");
        QTest::addColumn<QString>("fat");
        const auto table = [](const char *energy, const char *fat, const char *carbs = "Koolhydraten ,g") {
            return QStringList{QStringLiteral("Voedingswaarde per 100 g"), QString::fromUtf8(energy),
                               QString::fromUtf8(fat), QString::fromUtf8(carbs), QStringLiteral("Eiwitten 8 g")};
        };
        const char *energy = "Energie 1799 kJ / 430 kcal";
        QTest::newRow("split and sure") << table(energy, "Vetten 7,1 g") << "430" << "8" << "-" << "7.1";
        // Printed 7,7 and 4,1; 41 g fat leaves room for the carbohydrate unread.
        QTest::newRow("a digit of an unsplit piece") << table(energy, "Vetten ^7,1 g") << "430" << "8" << "-" << "-";
        QTest::newRow("a comma lost in an unsplit piece") << table(energy, "Vetten ^41 g") << "430" << "8" << "-" << "-";
        // Labels print "<0,5 g" (or "<1 g"), never "<0,9 g": the 5 was misread.
        QTest::newRow("after a \"<\", a figure no label prints") << table(energy, "Vetten <0,9 g") << "430" << "8" << "-" << "-";
        QTest::newRow("after a \"<\", the threshold") << table(energy, "Vetten <0,5 g") << "430" << "8" << "-" << "0.5";
    }
    void sureOnlyWhereTheGlyphsAreKnown() {
        doubtfulFigures();  // read and compared the same way
    }

    // Rules that read a wrong figure as sure, each row as the recogniser gave it: an energy
    // figure before a word, a row short of the table's columns, energy placed by its column.
    void wrongFigures_data() {
        parseColumns();
        QTest::newRow("kJ figure before its garbled kcal")
            << texts({"Nährwerte pro 100 g", "Energie Kj 310 Ke", "1297", "Fett 11 g", "Kohlenhydrate 45 g", "Eiweiß 8 g"})
            << "-" << "8" << "45" << "11" << true << "-";
        // The portion's 3,3 g, its comma lost, with the 100 g figure (11 g) unread: the
        // saturates rule out 3,3 per 100 g, not 3,3 per portion.
        QTest::newRow("one figure of two, the portion's")
            << texts({"Valeurs nutritionnelles pour 100 g pour 1 portion (30 g)", "Matières grasses 33 g",
                     "dont acides gras saturés 7,0 g 2,1 g", "Glucides 60,0 g 18,0 g", "Protéines 8,0 g 2,4 g"})
            << "-" << "8" << "60" << "-" << true << "30";
        // A bent table put the portion's energy on a row above the 100 g one's: kJ and kcal of
        // that row agree, and still it may be either column's.
        QTest::newRow("portion's energy on a row of its own")
            << texts({"Nutrition information per 100 g per portion (50 g)", "750 kJ / 179 kcal",
                     "Energy 1500 kJ / 358 kcal", "Fat 18 g 9,0 g", "Carbohydrate 40 g 20 g", "Protein 6,0 g 3,0 g"})
            << "-" << "6" << "40" << "18" << true << "50";
        // After its unit, energy's figures end at the first that is not bare: "1.1 g 229" is a
        // fat row's two figures, its second "g" read "9".
        QTest::newRow("energy's figures end at a gram figure")
            << texts({"je portion 200 g", "Nährwertangaben pro 100９ 339 678", "Energie (kcal) 1.1 g 229", "Fett ١٢9",
                      "Kohlenhydrate 28,19 56,29", "Eiweiss ३٩２9"})
            << "-" << "-" << "-" << "-" << false << "200";
    }
    void wrongFigures() { parse(); }

    // A figure whose glyphs may be miscounted ("٢١7 g" for 2,17) shows its own separator lost,
    // not that the recogniser dropped those of the sure figures.
    void separatorLostInDoubt_data() {
        parseColumns();
        QTest::newRow("salt in doubt over 100 g")
            << texts({"Voedingswaarden 100 g", "Energie ١٣14 kJ / 314 kcal", "Vet 26 g", "waarvan verzadigd 17,4 g",
                      "Koolhydraten 16 g", "waarvan suikers 12,0 g", "Vezels 378", "Eiwit ३३८", "Zout ٢١7 g"})
            << "314" << "-" << "16" << "26" << true << "-";
    }
    void separatorLostInDoubt() { parse(); }

    // A portion's figure that disagrees with its 100 g figure as read, and agrees read with the
    // separator it lost ("975 g" for 97,5) or as another reading of its doubt ("1٤٢" for 14,2),
    // was misread itself: the 100 g figure stands. One that agrees no way still empties it.
    void portionFigureMisread_data() {
        parseColumns();
        QTest::newRow("portion's separator lost")
            << texts({"Gemiddelde voedingswaarde 100 g per portie (200 g)", "Energie kJ/kcal 1.833/438 3.666/876",
                      "Vetten 15,5 g 31,0 g", "Koolhydraten 48,7 g 975 g", "Eiwit 22,7 g 45,4 g"})
            << "438" << "22.7" << "48.7" << "15.5" << true << "200";
        QTest::newRow("portion in doubt")
            << texts({"Informations nutritionnelles pour 100 g par portion (40 g)", "Energie kcal/kJ 469/1962 188/785",
                      "Matières grasses 36 g 1٤٢ g", "Glucides 34,3 g 13,7 g", "Protéines 5,0 g 2,0 g"})
            << "469" << "5" << "34.3" << "36" << true << "40";
        QTest::newRow("portion disagrees")
            << texts({"Informations nutritionnelles pour 100 g par portion (40 g)", "Energie kcal/kJ 469/1962 188/785",
                      "Matières grasses 36 g 52 g", "Glucides 34,3 g 13,7 g", "Protéines 5,0 g 2,0 g"})
            << "469" << "5" << "34.3" << "-" << true << "40";
    }
    void portionFigureMisread() { parse(); }

    // A figure in doubt whose own reading its portion figure (read without doubt) contradicts,
    // and just one other reading of it agrees with: "５,5 g 1,6 g" at 45 g is 3,5. A portion
    // figure in doubt itself tells nothing.
    void doubtSettledByThePortion_data() {
        parseColumns();
        QTest::newRow("one reading agrees")
            << texts({"Valores medios 100 g por ración (45 g)", "Valor energético 1351 kJ 608 kJ", "323 kcal 145 kcal",
                      "Grasas ５,5 g 1,6 g", "Hidratos de carbono 69 g 31,2 g", "Proteínas ５,0 g 1,4 g"})
            << "323" << "3" << "69" << "3.5" << true << "45";
        QTest::newRow("portion in doubt too")
            << texts({"Valores medios 100 g por ración (45 g)", "Valor energético 1351 kJ 608 kJ", "323 kcal 145 kcal",
                      "Grasas ５,5 g ٢,6 g", "Hidratos de carbono 69 g 31,2 g", "Proteínas ５,0 g 1,4 g"})
            << "323" << "3" << "69" << "-" << true << "45";
    }
    void doubtSettledByThePortion() { parse(); }

    // A portion's size that is printed and could not be read leaves the figures empty: its unit
    // misread in brackets after the portion's name, or the size in doubt and nothing to confirm
    // it. Figures per portion of unknown grams are logged wrong.
    void portionSizeUnread_data() {
        parseColumns();
        QTest::newRow("unit misread in brackets")
            << texts({"Nutrition information Per biscuit (30 o) %RI*", "Energy 478 kJ / 114 kcal 6%", "Fat 12,2 g 17%",
                      "Carbohydrate <0,5 g <1%", "Protein 0,7 g 1%"})
            << "-" << "-" << "-" << "-" << false << "-";
        QTest::newRow("size in doubt")
            << texts({"Nährwerte je Portion ٢٥ g", "Brennwert kcal/kJ 465/1.946 116/486", "Fett 258 6,１８",
                      "Eiweiß 15,78 3,9８"})
            << "-" << "-" << "-" << "-" << false << "-";
        // Only the portion's heading read, its size's first digit in doubt: the energy columns'
        // share fits 25 g with the first column per 100 g, whose figures would then be shown as
        // the portion's.
        QTest::newRow("size in doubt, 100 g heading unread")
            << texts({"Nährwerte je Portion ٢5 g", "Brennwert kcal/kJ 465/1.946 116/486", "Fett 258 6,１８",
                      "Eiweiß 15,78 3,9８"})
            << "-" << "-" << "-" << "-" << false << "-";
        // The 100 g column's heading with its "g" read "8", before the portion's: the first
        // column is 100 g's, not the portion's.
        QTest::newRow("100 g read 1008")
            << texts({"Nährwerte 1008 je Portion 25 g", "Brennwert kcal/kJ 465/1.946 116/486", "Fett 258 6,１８",
                      "Eiweiß 15,78 3,9８"})
            << "465" << "-" << "-" << "-" << true << "25";
    }
    void portionSizeUnread() { parse(); }

    // Grams after energy's name, no nutrient named between: each line's figures were read
    // beside the name above (a bent table), and the portion column agrees with every shifted
    // row. A heading's sizes jumbled onto the energy row tell nothing of the kind.
    void figuresALineOff_data() {
        parseColumns();
        QTest::newRow("every row's figures a line up")
            << texts({"Nutrition information per 100 g per portion (60 g)", "Energy kcal/kJ 12,6 g 7,6 g",
                      "Fat 5,6 g 3,4 g", "of which saturates ٥३ g 32 g", "Carbohydrate 18,6 g 11 g",
                      "of which sugars 1,3 g 0,8 g", "Protein 1,87 g 1,12 g"})
            << "-" << "-" << "-" << "-" << true << "60";
        QTest::newRow("heading on the energy row")
            << texts({"Valeurs nutritionnelles", "Energie (kcal) pour 100 g par portion (50 g)", "230 115",
                      "Matières grasses 9,0 g 4,5 g", "Glucides 31 g 15,5 g", "Protéines 8,0 g 4,0 g"})
            << "-" << "8" << "31" << "9" << true << "50";
    }
    void figuresALineOff() { parse(); }

    // What those rules leave alone: a table headed per 100 g alone prints one energy column,
    // however many figures its misread rows show; a row of the heading's two lines still joins.
    void oneColumnKept_data() {
        parseColumns();
        QTest::newRow("per 100 g, rows read with two figures")
            << texts({"Nutrition information per 100 g", "Energy kJ/kcal 1071/256", "Total fat 27.3 g",
                      "- saturates 8 3 g", "Carbohydrates <0 5 g", "Salt 2.49"})
            << "256" << "-" << "-" << "-" << true << "-";
    }
    void oneColumnKept() { parse(); }

    // Tables printed in ways that read nothing today: the paragraph form, one gram column beside
    // a %RI column, thousands after a point.
    void printedForms_data() {
        parseColumns();
        QTest::newRow("paragraph")
            << texts({"Per 100 g: energy 1046 kJ / 250 kcal, fat 9.0 g, of which saturates 3.5 g;",
                     "carbohydrate 31.0 g, of which sugars 12 g; protein 8.5 g, salt 0.50 g."})
            << "250" << "8.5" << "31" << "9" << true << "-";
        QTest::newRow("paragraph, Dutch")
            << texts({"Voedingswaarde per 100 g: energie 1046 kJ / 250 kcal;",
                      "vet 9,0 g waarvan verzadigde vetzuren 3,5 g; koolhydraten 31,0 g",
                      "waarvan suikers 12 g; eiwitten 8,5 g; zout 0,50 g."})
            << "250" << "8.5" << "31" << "9" << true << "-";
        // Wrapped where the line ended: a name ends one row, its figure starts the next. A row
        // of several clauses with a figure each is no row of two columns.
        QTest::newRow("paragraph wrapped mid-clause")
            << texts({"Nutrition information", "Per 100 g: Energy", "1833 kJ / 438 kcal; Total", "fat 18.0 g, of which",
                      "saturates 4.6 g;", "Carbohydrate 61.4 g, of", "which sugars 19.8 g;", "Fibre 7.7 g; Protein",
                      "3.8 g; Salt 0.62 g."})
            << "438" << "3.8" << "61.4" << "18" << true << "-";
        // A figure's "g" read "9" where its clause ends: the figure has its separator, so the
        // glyph is no digit of it (and no second column's figure).
        QTest::newRow("paragraph, g read 9")
            << texts({"Valores medios por 100 g: energía", "1280 kJ / 306 kcal; grasas 2,9 g,",
                      "de las cuales saturadas 1,7 9;", "hidratos de carbono 65,4 g, de los",
                      "cuales azúcares 55,4 g; proteínas", "1,2 9; sal 2,15 g."})
            << "306" << "1.2" << "65.4" << "2.9" << true << "-";
        QTest::newRow("per 100 g and %RI")
            << texts({"Typical values Per 100 g %RI*", "Energy 1046 kJ / 250 kcal 13 %", "Fat 9.0 g 13 %",
                     "of which saturates 3.5 g 18 %", "Carbohydrate 31.0 g 12 %", "of which sugars 12 g 13 %",
                     "Protein 8.5 g 17 %", "Salt 0.50 g 8 %"})
            << "250" << "8.5" << "31" << "9" << true << "-";
        QTest::newRow("portion and %RI")
            << texts({"Per portion (30 g) %RI*", "Energy 314 kJ / 75 kcal 4 %", "Fat 2.7 g 4 %", "Carbohydrate 9.3 g 4 %",
                     "Protein 2.6 g 5 %", "Salt 0.15 g 3 %"})
            << "75" << "2.6" << "9.3" << "2.7" << false << "30";
        QTest::newRow("thousands after a point")
            << texts({"Nährwerte pro 100 g", "Energie 1.046 kJ / 250 kcal", "Fett 9,0 g", "Kohlenhydrate 31,0 g",
                     "Eiweiß 8,5 g"})
            << "250" << "8.5" << "31" << "9" << true << "-";
        QTest::newRow("thousands after a point, kJ only")
            << texts({"Valeur énergétique 1.046 kJ"}) << "250" << "-" << "-" << "-" << true << "-";
    }
    void printedForms() { parse(); }

    // A unit the recogniser made of a figure's "g": "q", or "a" in some faces. The figure is
    // read as printed, and a portion's size keeps its unit.
    void gramsMisread_data() {
        parseColumns();
        QTest::newRow("g read q")
            << texts({"Nutrition information 100 a %RI", "Energy 891kJ/213 kcal 11%", "Fat 21q 30%",
                      "of which saturates 12.9q 64%", "Carbohydrates 2.2q <1%", "Protein 2.3q 5%"})
            << "213" << "2.3" << "2.2" << "21" << true << "-";
        QTest::newRow("g read a")
            << texts({"Valores medios por 100 g", "Valor energético 1046 kJ / 250 kcal", "Grasas 9,0 a",
                      "Hidratos de carbono 31,0 a", "Proteínas 8,5 a"})
            << "250" << "8.5" << "31" << "9" << true << "-";
        QTest::newRow("a portion's size, g read a")
            << texts({"Valeurs nutritionnelles Pour 45 a % AR*", "Énergie 495 kJ / 118 kcal 6%", "Lipides 3,9 g 6%",
                      "Glucides 19,1 g 7%", "Protéines 1,3 g 3%"})
            << "118" << "1.3" << "19.1" << "3.9" << false << "45";
    }
    void gramsMisread() { parse(); }

    // Rows that cannot say what their figures are: a heading whose basis was lost, figures a
    // line off their names. Nothing is shown from them but the energy, which its units tell.
    void unplacedFigures_data() {
        parseColumns();
        const auto ri = [](const char *heading) {
            return texts({heading, "Energy 357 kj", "85 kcal 4%", "Fat 6.0 g 9%", "- saturates 2.8 g 14 %",
                          "Carbohydrate 1.4g <1%", "- sugars 0.8g <1%", "Fibre <0.5 g", "Protein 6.3 g 13 %",
                          "Salt 0.49 g 8%"});
        };
        QTest::newRow("per, its size lost") << ri("Nutrition facts Per % RI*") << "-" << "-" << "-" << "-" << true << "-";
        QTest::newRow("per, its size read") << ri("Nutrition facts Per 25 g % RI*") << "85" << "6.3" << "1.4" << "6"
                                            << false << "25";
        // Each figure beside the name below its own: "Lipides" holds the kcal, "Glucides" the
        // saturates' 3,9.
        QTest::newRow("figures a line up, name misread")
            << texts({"Informations nutritionnelles", "Energie 100g", "556 kJ", "Lins 133 kcal", "dont saturés ५",
                      "Glucides 3,9 g", "dont sucres E", "Protéines <०5g", "Sel Er", "７ 1,36 g"})
            << "133" << "-" << "-" << "-" << true << "-";
        QTest::newRow("figures a line up")
            << texts({"Informations nutritionnelles", "Energie 100g", "556 kJ", "Lipides 133 kcal", "_",
                      "dont saturés 11,2g", "Glucides 3,9 g", "dont sucres 2,5 g", "Protéines <0,5g", "Sel 3,8 g",
                      "1,36 g"})
            << "133" << "-" << "-" << "-" << true << "-";
        QTest::newRow("energy over two lines")
            << texts({"Informations nutritionnelles 100 g", "Energie", "556 kJ", "133 kcal", "Lipides 11,2 g",
                      "dont saturés 3,9 g", "Glucides 2,5 g", "Protéines 3,8 g"})
            << "133" << "3.8" << "2.5" << "11.2" << true << "-";
    }
    void unplacedFigures() { parse(); }

    // A long name the recogniser split with a space still names its row; a short one's parts
    // could be other words' and do not.
    void namesSplit_data() {
        parseColumns();
        QTest::newRow("Kohlenhyd rate")
            << texts({"Nährwertangaben Pro 45g % RM*", "Energie 215 kJ / 51 kcal 3%", "Fett <0,5 g <1%",
                      "_Kohlenhyd rate 1,5 g <1%", "Eiweiss 9,4 g 19%"})
            << "51" << "9.4" << "1.5" << "0.5" << false << "45";
        QTest::newRow("Hi dratos, G rasas")
            << texts({"Valores medios por 100 g", "Valor energético 1046 kJ / 250 kcal", "G rasas 9,0 g",
                      "Hi dratos de carbono 31,0 g", "Prote ínas 8,5 g"})
            << "250" << "8.5" << "31" << "9" << true << "-";
        // One letter misread in a long name ("y" read "v"): it still names its row.
        QTest::newRow("Carbohvdrates")
            << texts({"Nutrition information per 100 g % RI*", "Energy 619 kJ | 148 kcal 7%", "Fat <0.5 g <1 %",
                      "Carbohvdrates 8.8 g 3%", "Protein 28.1 g 56 %"})
            << "148" << "28.1" << "8.8" << "0.5" << true << "-";
        QTest::newRow("f at")
            << texts({"Nutrition information per 100 g", "Energy 1046 kJ / 250 kcal", "F at 9.0 g"})
            << "250" << "-" << "-" << "-" << true << "-";
    }
    void namesSplit() { parse(); }

    // A %RI beside a figure bounds it, by the reference intakes (protein 50 g, carbohydrate
    // 260 g, fat 70 g) and its rounding for print: it settles a digit in doubt, and a figure
    // whose "g" was read as a digit, glued to it ("748" for "74 g") or apart ("1١٨ 8"), where it
    // allows one reading alone. Two decimals are no reading where the table prints one.
    void percentOfIntake_data() {
        parseColumns();
        const auto bar = [](const char *fat, const char *saturates, const char *protein) {
            return texts({"Nutrition information Per bar (40 g) %RI*", "Energy 700 kJ / 167 kcal 8%", fat, saturates,
                          "Carbohydrate 25,1 g 10%", protein, "Salt 0,15 g 3%"});
        };
        QTest::newRow("confirms the figure as read")
            << bar("Fat 4,5 g 6%", "of which saturates 2,1 g 11%", "Protein ６,2 g 12%")
            << "167" << "6.2" << "25.1" << "4.5" << false << "40";
        QTest::newRow("the one reading it allows")
            << bar("Fat 4,5 g 6%", "of which saturates 2,1 g 11%", "Protein ５,2 g 12%")
            << "167" << "6.2" << "25.1" << "4.5" << false << "40";
        QTest::newRow("unit glued, separator lost")
            << bar("Fat 4,5 g 6%", "of which saturates 2,1 g 11%", "Protein 648 13%")
            << "167" << "6.4" << "25.1" << "4.5" << false << "40";
        // 6,48 g gives 13 % as well.
        QTest::newRow("unit glued, two decimals printed")
            << bar("Fat 4,52 g 6%", "of which saturates 2,14 g 11%", "Protein 648 13%")
            << "167" << "-" << "25.1" << "4.52" << false << "40";
        QTest::newRow("unit glued and apart, digits in doubt")
            << texts({"Valori nutrizionali Per biscotto (125 g) % AR*", "Energia 1652 kJ", "395 kcal 20%",
                      "Grassi 5,2 g 7%", "di cui acidi grassi saturi ३१८ 15%", "Carboidrati 748 28%",
                      "di cui zuccheri 19,8 g 22%", "Proteine 1١٨ 8 24%", "Sale 1,82 ８ 30%"})
            << "395" << "11.8" << "74" << "5.2" << false << "125";
        // 0,6 g and 0,68 g both give 1 %, and nothing shows that the table prints one decimal.
        QTest::newRow("unit glued, its %RI allows both")
            << texts({"Nährwerte Pro 200 g % RM*", "Brennwert 3590 kJ / 858 kcal 43%", "Fett 63,9 g 91%",
                      "Kohlenhydrate 67 g 26%", "Eiweiß 0,68 1%"})
            << "858" << "-" << "67" << "63.9" << false << "200";
        // 90 g is more than 3 % allows; the readings it does allow, "9" and "9,0", are one figure.
        QTest::newRow("readings of one value")
            << texts({"Valori nutrizionali per 100 g % AR*", "Energia 230 kJ / 55 kcal 3%", "Grassi 0,9 g 1%",
                      "Carboidrati ٩０g 3%", "di cui zuccheri 2,8 g 3%", "Proteine 1,1 g 2%"})
            << "55" << "1.1" << "9" << "0.9" << true << "-";
        // A table that prints tenths below 10 g prints no "1 g": of "1１ g" (11 g, over 2 %),
        // 1,1 is the one reading left. A figure read over 100 g in 100 g ("१११") is settled
        // the same way.
        const auto tenths = [](const char *protein) {
            return texts({"Valori nutrizionali per 100 g % AR*", "Energia 230 kJ / 55 kcal 3%", "Grassi 0,9 g 1%",
                          "Carboidrati 9,0 g 3%", "di cui zuccheri 2,8 g 3%", protein});
        };
        QTest::newRow("tenths, no whole reading") << tenths("Proteine 1１ g 2%") << "55" << "1.1" << "9" << "0.9" << true << "-";
        QTest::newRow("read over 100 g") << tenths("Proteine १११ g 2%") << "55" << "1.1" << "9" << "0.9" << true << "-";
        QTest::newRow("a whole figure printed below 10 g")
            << texts({"Valori nutrizionali per 100 g % AR*", "Energia 230 kJ / 55 kcal 3%", "Grassi 0,9 g 1%",
                      "Carboidrati 9 g 3%", "di cui zuccheri 2,8 g 3%", "Proteine 1１ g 2%"})
            << "55" << "-" << "9" << "0.9" << true << "-";
        // Its "kJ" misread ("k]"): a label that prints kJ, whose %RI is the EU's.
        QTest::newRow("kJ misread")
            << texts({"Valeurs nutritionnelles Par barre (125 g) % AR*", "Energie 2662 k] / 636 kcal 32%",
                      "Matières grasses ٢٩ g 42%", "dont saturés 14,3 g 72%", "Glucides ٦٤ g 25%",
                      "Protéines 25,2 g 50 %"})
            << "636" << "25.2" << "64" << "29" << false << "125";
        // A US label's %DV is worked out from other amounts (fat 78 g).
        QTest::newRow("daily values")
            << texts({"Nutrition Facts", "Serving size 40 g", "Calories 167", "Total Fat 4.5g 6%",
                      "Total Carbohydrate 25.1g 9%", "Protein 628 12%"})
            << "167" << "-" << "25.1" << "4.5" << false << "40";
        // With both columns headed, the %RI is the portion's.
        QTest::newRow("beside two columns")
            << texts({"Nutrition information per 100 g per bar (40 g) %RI*",
                      "Energy 1750 kJ / 418 kcal 700 kJ / 167 kcal 8%", "Fat 11,2 g 4,5 g 6%",
                      "Carbohydrate 62,8 g 25,1 g 10%", "Protein 1５,5 g 12%"})
            << "418" << "-" << "62.8" << "11.2" << true << "40";
        // The portion's heading unread, its column still shows in the rows: the %RI is the
        // portion's (2,5 g of 30 g), and allows one reading of the 100 g figure, a wrong one.
        QTest::newRow("beside two columns, one headed")
            << texts({"Nutrition information per 100 g %RI*", "Energy 1750 kJ / 418 kcal 525 kJ / 125 kcal 6%",
                      "Fat 11,2 g 3,4 g 5%", "Carbohydrate 62,8 g 18,8 g 7%", "Protein ８,5 g 5%"})
            << "418" << "-" << "62.8" << "11.2" << true << "-";
    }
    void percentOfIntake() { parse(); }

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
