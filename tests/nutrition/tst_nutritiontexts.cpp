// Number and rule texts of the nutrition screens: whole numbers (rounded or cut), fixed
// decimals, and the texts and sizes the tracker and the hub card compute.
#include "kit/Fmt.h"

#include <QtTest>
#include <cmath>
#include <limits>

using kit::Fmt::Whole;

// Checks the strings that kit::Fmt::whole and kit::Fmt::fixed return for ordinary, signed-zero,
// huge and non-finite doubles. Qt Test pairs each data-driven slot with the slot of the same name
// plus _data, and runs it once per row. The column names and types declared there must match what
// QFETCH and QTEST ask for.
class TestNutritionTexts : public QObject {
    Q_OBJECT

private slots:
    void wholeNumbers_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("rounded");
        QTest::addColumn<QString>("cut");
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("half up") << 12.5 << "13" << "12";
        // Ties round away from zero, so -0.5 becomes -1, while cutting leaves a zero that must
        // lose its minus sign.
        QTest::newRow("negative half away from zero") << -0.5 << "-1" << "0";
        QTest::newRow("half") << 0.5 << "1" << "0";
        QTest::newRow("below half") << 2.49 << "2" << "2";
        QTest::newRow("small negative is never -0") << -0.3 << "0" << "0";
        QTest::newRow("negative zero") << -0.0 << "0" << "0";
        QTest::newRow("cut drops the fraction") << 248.9 << "249" << "248";
        QTest::newRow("negative cut toward zero") << -10.7 << "-11" << "-10";
        QTest::newRow("no grouping") << 1234567.0 << "1234567" << "1234567";
        // 1e20 exceeds the 64-bit integer range (about 1.8e19 unsigned), so a conversion through
        // such an integer could not yield these digits.
        QTest::newRow("beyond 64 bits") << 1e20 << "100000000000000000000" << "100000000000000000000";
        QTest::newRow("infinity") << inf << "\u2013" << "\u2013";
        QTest::newRow("minus infinity") << -inf << "\u2013" << "\u2013";
        QTest::newRow("nan") << std::nan("") << "\u2013" << "\u2013";
    }
    void wholeNumbers() {
        QFETCH(double, value);
        QTEST(kit::Fmt::whole(value), "rounded");
        QTEST(kit::Fmt::whole(value, Whole::Cut), "cut");
    }

    void largestDoublePrintsAllDigits() {
        const QString text = kit::Fmt::whole(std::numeric_limits<double>::max());
        QCOMPARE(text.size(), 309);
        QVERIFY(text.startsWith(QStringLiteral("17976931348623157")));
        // The minus sign adds one character to the 309 digits.
        QCOMPARE(kit::Fmt::whole(-std::numeric_limits<double>::max()).size(), 310);
    }

    void fixedDecimals_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        // The double nearest 2.45 lies slightly above it, so one decimal gives 2.5 without any tie
        // rule.
        QTest::newRow("water litres as printf") << 2.45 << 1 << "2.5";
        QTest::newRow("two decimals") << 0.1 << 2 << "0.10";
        QTest::newRow("zero") << 0.0 << 2 << "0.00";
        QTest::newRow("never -0.00") << -0.001 << 2 << "0.00";
        QTest::newRow("not finite") << std::nan("") << 1 << "\u2013";
    }
    void fixedDecimals() {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QTEST(kit::Fmt::fixed(value, decimals), "text");
    }
};

// Runs the slots under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestNutritionTexts)
#include "tst_nutritiontexts.moc"
