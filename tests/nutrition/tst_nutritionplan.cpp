// Daily targets from the calculator's inputs: the two worked examples, every boundary of the
// input checks, the floors, and reading the inputs from stored settings of any type.
#include "nutrition/NutritionPlan.h"
#include "platform/settings/Settings.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace nutrition;
using U = NutritionUnits;
using S = NutritionSex;
using G = NutritionGoal;
using A = NutritionActivity;

// Checks the daily energy, protein, fat, carbohydrate, fiber and water targets worked out from
// body data. Most tests call NutritionPlan::make directly with typed texts and numbers, and expect
// no plan when an input is out of range or unreadable. The last one goes through a settings file
// instead, where missing or wrongly typed values give way to defaults before the same calculation
// runs. Plans are compared whole or by single fields, with a small tolerance where the expected
// figure is rounded.
Q_DECLARE_METATYPE(NutritionUnits)
Q_DECLARE_METATYPE(NutritionSex)
Q_DECLARE_METATYPE(NutritionGoal)
Q_DECLARE_METATYPE(NutritionActivity)

namespace {

// The default tolerance suits expected values written with two decimals. A NaN on either side
// makes the comparison false, so it cannot pass as close.
bool near(double a, double b, double tolerance = 0.01) { return std::abs(a - b) <= tolerance; }

}  // namespace

class TestNutritionPlan : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    // Deletes the file of any earlier call first, so the store starts with nothing saved.
    std::unique_ptr<platform::SettingsStore> settings() {
        QFile::remove(dir.filePath(QStringLiteral("settings.json")));
        return std::make_unique<platform::SettingsStore>(dir.filePath(QStringLiteral("settings.json")));
    }

private slots:
    void workedExamples() {
        // The figures trace as 10 x 70 + 6.25 x 175 - 5 x 16 + 5 = 1718.75 at rest, x 1.55 =
        // 2664.06 for the day and x 1.1 = 2930.47 for gaining. Protein is 1.8 g per kg, fat a
        // quarter of the energy at 9 kcal per gram, and carbohydrate the remaining energy at 4
        // kcal per gram.
        const auto metric = NutritionPlan::make(U::metric, S::male, G::gain, A::moderate, 16, QStringLiteral("70"),
                                                QStringLiteral("175"), 5, 9);
        QVERIFY(metric);
        QCOMPARE(metric->bmr, 1718.75);
        QCOMPARE(metric->tdee, 2664.0625);
        QVERIFY(near(metric->kcal, 2930.47));
        QVERIFY(near(metric->protein, 126));
        QVERIFY(near(metric->fat, 81.40));
        QVERIFY(near(metric->carbs, 423.46));
        QVERIFY(near(metric->proteinMin, 112));
        QVERIFY(near(metric->proteinMax, 154));
        QVERIFY(near(metric->fiber, 41.03));
        QVERIFY(near(metric->waterLiters, 2.45));
        QCOMPARE(metric->goal, G::gain);
        QCOMPARE(metric->age, 16);

        // 150 lb is 68.04 kg and 5 ft 4 in is 162.56 cm. With -161 in place of +5 this gives
        // 1450.39 at rest; x 1.2 x 0.9 makes 1566.42. The centimetre text is not a number, which
        // must not matter in imperial units.
        const auto imperial = NutritionPlan::make(U::imperial, S::female, G::lose, A::sitting, 17,
                                                  QStringLiteral("150"), QStringLiteral("ignored"), 5, 4);
        QVERIFY(imperial);
        QVERIFY(near(imperial->bmr, 1450.388));
        QVERIFY(near(imperial->kcal, 1566.419));
        QVERIFY(near(imperial->protein, 136.08));
        QVERIFY(near(imperial->fat, 43.51));
        QVERIFY(near(imperial->carbs, 157.63));
        QVERIFY(near(imperial->fiber, 21.93));
        QVERIFY(near(imperial->waterLiters, 2.38));
    }

    // Each row changes one input of the metric example (or of an imperial one) and says
    // whether a plan comes out and, where it matters, its calorie target.
    void boundaries_data() {
        // A column can carry one of these enums only because its type is declared to Qt's
        // meta-type system above. QFETCH must later name exactly the column's type.
        QTest::addColumn<NutritionUnits>("units");
        QTest::addColumn<NutritionSex>("sex");
        QTest::addColumn<NutritionGoal>("goal");
        QTest::addColumn<NutritionActivity>("activity");
        QTest::addColumn<qint64>("age");
        QTest::addColumn<QString>("weight");
        QTest::addColumn<QString>("cm");
        QTest::addColumn<qint64>("ft");
        QTest::addColumn<qint64>("in");
        QTest::addColumn<bool>("hasPlan");
        QTest::addColumn<double>("kcal");  // checked when not 0

        // The qint64 parameters also convert the plain integer literals of the rows; streaming an
        // int into a qint64 column would be a type mismatch.
        auto row = [](const char *name, U u, S s, G g, A a, qint64 age, const char *w, const char *cm, qint64 ft,
                      qint64 in, bool has, double kcal = 0) {
            QTest::newRow(name) << u << s << g << a << age << QString::fromUtf8(w) << QString::fromUtf8(cm) << ft
                                << in << has << kcal;
        };
        const U m = U::metric, i = U::imperial;
        // The lower limit is exclusive: 20 fails, while 20.5 in the next row passes, written there
        // with a decimal comma.
        row("weight 20 fails", m, S::male, G::gain, A::moderate, 16, "20", "175", 5, 9, false);
        row("weight 20,5 is read", m, S::male, G::gain, A::moderate, 16, "20,5", "175", 5, 9, true);
        row("weight empty", m, S::male, G::gain, A::moderate, 16, "", "175", 5, 9, false);
        row("weight with leading blank", m, S::male, G::gain, A::moderate, 16, " 70", "175", 5, 9, false);
        row("weight with unit", m, S::male, G::gain, A::moderate, 16, "70kg", "175", 5, 9, false);
        row("weight grouped", m, S::male, G::gain, A::moderate, 16, "1.234,5", "175", 5, 9, false);
        // Common C number parsers accept this spelling, as well as "nan" and the hexadecimal form
        // below; here none of them may count as a weight.
        row("weight inf", m, S::male, G::gain, A::moderate, 16, "inf", "175", 5, 9, false);
        row("weight nan", m, S::male, G::gain, A::moderate, 16, "nan", "175", 5, 9, false);
        row("weight hex", m, S::male, G::gain, A::moderate, 16, "0x1p3", "175", 5, 9, false);
        row("weight overflowing", m, S::male, G::gain, A::moderate, 16, "1e999", "175", 5, 9, false);
        // 1e308 still fits in a double, but ten times that is infinite. Checking the input alone
        // is not enough; the results have to be finite too.
        row("weight so large the plan overflows", m, S::male, G::gain, A::moderate, 16, "1e308", "175", 5, 9, false);
        row("imperial 20 lb fails too", i, S::male, G::gain, A::moderate, 16, "20", "", 5, 9, false);
        // 36 in is 91.44 cm, which would pass the metric limit of 90, so imperial heights are held
        // to a limit of their own in inches.
        row("imperial 36 in fails", i, S::male, G::gain, A::moderate, 16, "150", "", 3, 0, false);
        row("imperial 37 in", i, S::male, G::gain, A::moderate, 16, "150", "", 3, 1, true);
        row("imperial ignores cm", i, S::male, G::gain, A::moderate, 16, "150", "junk", 5, 9, true);
        // Twelve times this many feet does not fit in 64 bits, and signed overflow is undefined in
        // C++. The row still expects a plan.
        row("imperial feet beyond 64 bits", i, S::male, G::gain, A::moderate, 16, "150", "",
            std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max(), true);
        row("metric 90 cm fails", m, S::male, G::gain, A::moderate, 16, "70", "90", 5, 9, false);
        row("metric 90,5 cm", m, S::male, G::gain, A::moderate, 16, "70", "90,5", 5, 9, true);
        // Zero feet and inches would fail as an imperial height, so a plan shows that they are not
        // looked at.
        row("metric ignores feet", m, S::male, G::gain, A::moderate, 16, "70", "175", 0, 0, true, 2930.47);
        row("age 9 fails", m, S::male, G::gain, A::moderate, 9, "70", "175", 5, 9, false);
        row("age 10", m, S::male, G::gain, A::moderate, 10, "70", "175", 5, 9, true);
        // Such an age has to be turned down before it is multiplied: five times this value does
        // not fit in 64 bits.
        row("age far below zero", m, S::male, G::gain, A::moderate, std::numeric_limits<qint64>::min(), "70", "175",
            5, 9, false);
        // bmr 1517.5; tdee 1821 x 0.9 = 1638.9 under 18, x 0.8 = 1456.8 from 18, lifted to bmr.
        row("lose at 17 uses 0.9", m, S::male, G::lose, A::sitting, 17, "60", "170", 5, 9, true,
            (1517.5 + 5 * 13) * 1.2 * 0.9);
        // At 18 the rest value is 1577.5, and 1577.5 x 1.2 x 0.8 = 1514.4 falls below it, so the
        // target is raised to 1577.5. At 17 the 0.9 gives 1709.1, above its rest value of 1582.5,
        // and nothing is raised.
        row("lose at 18 uses 0.8, lifted to bmr", m, S::male, G::lose, A::sitting, 18, "60", "170", 5, 9, true,
            1517.5 + 5 * 12);
        row("lose at 30 lifted to bmr", m, S::male, G::lose, A::sitting, 30, "60", "170", 5, 9, true, 1517.5);
        row("maintain keeps tdee", m, S::male, G::maintain, A::athlete, 16, "70", "175", 5, 9, true, 1718.75 * 1.9);
    }
    void boundaries() {
        QFETCH(NutritionUnits, units);
        QFETCH(NutritionSex, sex);
        QFETCH(NutritionGoal, goal);
        QFETCH(NutritionActivity, activity);
        QFETCH(qint64, age);
        QFETCH(QString, weight);
        QFETCH(QString, cm);
        QFETCH(qint64, ft);
        QFETCH(qint64, in);
        QFETCH(bool, hasPlan);
        QFETCH(double, kcal);
        const auto plan = NutritionPlan::make(units, sex, goal, activity, age, weight, cm, ft, in);
        QCOMPARE(plan.has_value(), hasPlan);
        // Zero stands for "not checked". The plan is tested as well, because rows that expect a
        // failure have nothing to read.
        if (plan && kcal != 0)
            QVERIFY2(near(plan->kcal, kcal), qPrintable(QString::number(plan->kcal)));
    }

    // In the first case a quarter of 1957.75 kcal would be only 54 g of fat, so the 120 g floor
    // applies. Protein and fat then take 1600 + 1080 = 2680 kcal, more than the whole target, and
    // carbohydrate would turn negative without its cut.
    void floors() {
        // Female, 200 kg, 91 cm, age 90, sitting, lose: kcal lifted to bmr, fat at 0.6 g/kg,
        // carbohydrate cut at 0.
        const auto p = NutritionPlan::make(U::metric, S::female, G::lose, A::sitting, 90, QStringLiteral("200"),
                                           QStringLiteral("91"), 5, 9);
        QVERIFY(p);
        QVERIFY(near(p->kcal, 1957.75));
        QVERIFY(near(p->protein, 400));
        QVERIFY(near(p->fat, 120));
        QCOMPARE(p->carbs, 0.0);

        const auto lb = NutritionPlan::make(U::imperial, S::male, G::maintain, A::light, 20, QStringLiteral("100"),
                                            QString(), 5, 9);
        QVERIFY(lb);
        // The tight tolerance pins the conversion at 0.453592 kg per pound. The longer factor
        // 0.45359237 would be off by about 1.3e-6 and fail.
        QVERIFY(near(lb->waterLiters, 45.3592 * 0.035, 1e-9));
    }

    // The raw texts are what the settings store, so each must lead back to its own value. Matching
    // is case-sensitive, and an empty text matches nothing.
    void rawValues() {
        for (const G g : allGoals)
            QCOMPARE(goalFromRaw(rawValue(g)), g);
        for (const A a : allActivities)
            QCOMPARE(activityFromRaw(rawValue(a)), a);
        QCOMPARE(rawValue(A::athlete), QStringLiteral("athlete"));
        QCOMPARE(goalFromRaw(QStringLiteral("Gain")), std::nullopt);
        QCOMPARE(unitsFromRaw(QString()), std::nullopt);
    }

    void currentReadsStoredInputs() {
        QVERIFY(dir.isValid());
        auto s = settings();
        QCOMPARE(NutritionPlan::current(*s), std::nullopt);  // nothing stored: no weight

        s->setValue(calcKeys::weight, QStringLiteral("70"));
        s->setValue(calcKeys::heightCm, QStringLiteral("175"));
        const auto plan = NutritionPlan::current(*s);
        QVERIFY(plan);
        // With just weight and height stored, the rest comes from the defaults: metric, male,
        // gain, moderate, 16 years, 5 ft 9 in.
        QCOMPARE(*plan, *NutritionPlan::make(U::metric, S::male, G::gain, A::moderate, 16, QStringLiteral("70"),
                                             QStringLiteral("175"), 5, 9));

        // Unknown texts fall back; an age stored as a double or a text counts as missing.
        s->setValue(calcKeys::goal, QStringLiteral("bulk"));
        s->setValue(calcKeys::activity, QStringLiteral("MODERATE"));
        s->setValue(calcKeys::units, QStringLiteral("furlongs"));
        s->setValue(calcKeys::sex, QStringLiteral("Female"));
        s->setValue(calcKeys::age, 30.0);
        // Equality shows that every bad value fell back to its default. An accepted age of 30
        // would lower the rest value by 70 kcal.
        QCOMPARE(NutritionPlan::current(*s), plan);
        s->setValue(calcKeys::age, QStringLiteral("30"));
        QCOMPARE(NutritionPlan::current(*s), plan);
        s->setValue(calcKeys::age, qint64(30));
        QCOMPARE(NutritionPlan::current(*s)->age, 30);
        // A weight stored as a number is not a typed text: no plan.
        s->setValue(calcKeys::weight, 70.0);
        QCOMPARE(NutritionPlan::current(*s), std::nullopt);

        // Imperial reads feet and inches only when they are integers.
        s->setValue(calcKeys::weight, QStringLiteral("150"));
        s->setValue(calcKeys::units, QStringLiteral("imperial"));
        s->setValue(calcKeys::heightFt, 3.0);
        s->setValue(calcKeys::heightIn, QStringLiteral("0"));
        const NutritionInputs in = NutritionInputs::read(*s);
        QCOMPARE(in.heightFt, 5);
        QCOMPARE(in.heightIn, 9);
        // As integers the same height is finally used: 3 ft 0 in is 36 in, too short for a plan,
        // whereas the default 5 ft 9 in would have given one.
        s->setValue(calcKeys::heightFt, qint64(3));
        s->setValue(calcKeys::heightIn, qint64(0));
        QCOMPARE(NutritionPlan::current(*s), std::nullopt);  // 36 in
    }
};

QTEST_GUILESS_MAIN(TestNutritionPlan)
#include "tst_nutritionplan.moc"
