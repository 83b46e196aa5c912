// The diet guide's texts for a plan (or none), and the guide following the calculator's
// settings.
#include "improvement/DietGuide.h"
#include "platform/settings/Settings.h"
#include "support/SettingsReset.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>
#include <clocale>
#include <limits>

using namespace improvement;
using nutrition::NutritionGoal;
using nutrition::NutritionPlan;

// The checks come in two layers. First, an optional plan goes straight into dietGuideTexts() and
// the finished strings are compared whole, so wording, rounding and the size of the suggested
// portion change are pinned together. Then a DietGuideModel is driven only through the settings
// store, to see that it works out its plan anew after each change and drops it when the inputs no
// longer give one. The fixed tables of rules, meals and groceries are spot-checked in between.
// This declaration lets the optional plan travel through Qt Test's data table as a column type.
Q_DECLARE_METATYPE(std::optional<NutritionPlan>)

namespace {

// Returns the optional, not the bare plan, because Qt Test wants the streamed value's type to
// match the column's exactly. The defaults give the "126 g protein", "Carbs 300 g", "fat 80 g" and
// "water 2.0 L" that most rows expect, so a row names only the goal and kcal unless it tests the
// other figures.
std::optional<NutritionPlan> plan(NutritionGoal goal, double kcal, double protein = 126, double carbs = 300,
                                  double fat = 80, double water = 2.0) {
    NutritionPlan p;
    p.goal = goal;
    p.kcal = kcal;
    p.protein = protein;
    p.carbs = carbs;
    p.fat = fat;
    p.waterLiters = water;
    return p;
}

}  // namespace

class TestDietGuide : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // A locale whose decimal mark is a comma must not reach the figures.
        std::setlocale(LC_ALL, "de_DE.UTF-8");
        // setlocale reaches printf-style formatting and this default reaches QLocale-based
        // formatting, so both routes are covered. Through either one, "2.0 L" could turn into "2,0
        // L" and a row would fail.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }

    void texts_data() {
        QTest::addColumn<std::optional<NutritionPlan>>("input");
        // Rows may stream plain literals into the QString columns, since Qt Test stores a const
        // char * as a QString.
        QTest::addColumn<QString>("heading");
        QTest::addColumn<int>("dayKcal");
        QTest::addColumn<int>("dayProtein");
        QTest::addColumn<QString>("targets");
        QTest::addColumn<QString>("goalLine");
        QTest::addColumn<QString>("ratio");

        // Both prefixes stop right after the multiplication sign, so a row adds its own factor and
        // closing bracket, as in "1.2) to hit your 2000 kcal."
        const QString bigger = QStringLiteral("Make portions bigger (about \u00D7");
        const QString smaller = QStringLiteral("Make portions smaller (about \u00D7");
        const QString close = QStringLiteral("That's close to your target. \U0001F44C");

        // Without a plan the maintain day is shown, and the three texts that depend on a plan stay
        // empty.
        QTest::newRow("no plan") << std::optional<NutritionPlan>() << "Sample day \u00B7 Maintain" << 2430 << 155
                                 << "" << "" << "";
        // The factor is target over day: 2000 / 1695 = 1.18, written as 1.2.
        QTest::newRow("lose 2000") << plan(NutritionGoal::lose, 2000) << "Sample day \u00B7 Lose fat" << 1695 << 147
                                   << "2000 kcal \u00B7 126 g protein a day"
                                   << "Goal: Lose fat. Carbs 300 g \u00B7 fat 80 g \u00B7 water 2.0 L"
                                   << "This day is about 1695 kcal and 147 g protein. " + bigger + "1.2) to hit your 2000 kcal.";
        QTest::newRow("maintain close") << plan(NutritionGoal::maintain, 2600) << "Sample day \u00B7 Maintain" << 2430
                                        << 155 << "2600 kcal \u00B7 126 g protein a day"
                                        << "Goal: Maintain. Carbs 300 g \u00B7 fat 80 g \u00B7 water 2.0 L"
                                        << "This day is about 2430 kcal and 155 g protein. " + close;
        // 1800 / 2430 = 0.74, below the band, so the advice turns to smaller portions and the
        // factor reads 0.7.
        QTest::newRow("maintain smaller") << plan(NutritionGoal::maintain, 1800) << "Sample day \u00B7 Maintain" << 2430
                                          << 155 << "1800 kcal \u00B7 126 g protein a day"
                                          << "Goal: Maintain. Carbs 300 g \u00B7 fat 80 g \u00B7 water 2.0 L"
                                          << "This day is about 2430 kcal and 155 g protein. " + smaller + "0.7) to hit your 1800 kcal.";
        QTest::newRow("gain") << plan(NutritionGoal::gain, 3300) << "Sample day \u00B7 Build muscle" << 3230 << 207
                              << "3300 kcal \u00B7 126 g protein a day"
                              << "Goal: Build muscle. Carbs 300 g \u00B7 fat 80 g \u00B7 water 2.0 L"
                              << "This day is about 3230 kcal and 207 g protein. " + close;
        // Just inside and outside the 10 % band: 2430 × 1.1 = 2673.
        QTest::newRow("ratio just inside") << plan(NutritionGoal::maintain, 2672.9) << "Sample day \u00B7 Maintain"
                                           << 2430 << 155 << "2673 kcal \u00B7 126 g protein a day"
                                           << "Goal: Maintain. Carbs 300 g \u00B7 fat 80 g \u00B7 water 2.0 L"
                                           << "This day is about 2430 kcal and 155 g protein. " + close;
        // 2673.1 / 2430 is a hair over 1.1, so the advice changes although the rounded target,
        // 2673 kcal, is the same as in the row before.
        QTest::newRow("ratio just outside") << plan(NutritionGoal::maintain, 2673.1) << "Sample day \u00B7 Maintain"
                                            << 2430 << 155 << "2673 kcal \u00B7 126 g protein a day"
                                            << "Goal: Maintain. Carbs 300 g \u00B7 fat 80 g \u00B7 water 2.0 L"
                                            << "This day is about 2430 kcal and 155 g protein. " + bigger + "1.1) to hit your 2673 kcal.";
        // The unrounded target decides: 2186.6 / 2430 is outside the band, 2187 / 2430 is not.
        QTest::newRow("ratio from the unrounded target")
            << plan(NutritionGoal::maintain, 2186.6) << "Sample day \u00B7 Maintain" << 2430 << 155
            << "2187 kcal \u00B7 126 g protein a day" << "Goal: Maintain. Carbs 300 g \u00B7 fat 80 g \u00B7 water 2.0 L"
            << "This day is about 2430 kcal and 155 g protein. " + smaller + "0.9) to hit your 2187 kcal.";
        // Halves away from zero; "%.1f" of 2.45 is 2.5 (its binary value lies above the half).
        QTest::newRow("halves") << plan(NutritionGoal::gain, 2399.5, 126.5, 0.5, 80.49, 2.45)
                                << "Sample day \u00B7 Build muscle" << 3230 << 207
                                << "2400 kcal \u00B7 127 g protein a day"
                                << "Goal: Build muscle. Carbs 1 g \u00B7 fat 80 g \u00B7 water 2.5 L"
                                << "This day is about 3230 kcal and 207 g protein. " + smaller + "0.7) to hit your 2400 kcal.";
        // Here the fractions fall below the half: 423.46 gives 423 and 81.40 gives 81. 2930.47 /
        // 3230 = 0.907 lies just above the lower edge of the band, so the day still counts as
        // close. The targets line is the one modelFollowsTheCalculator() expects for 70 kg and 175
        // cm.
        QTest::newRow("worked example") << plan(NutritionGoal::gain, 2930.46875, 126, 423.4609375, 81.40, 2.45)
                                        << "Sample day \u00B7 Build muscle" << 3230 << 207
                                        << "2930 kcal \u00B7 126 g protein a day"
                                        << "Goal: Build muscle. Carbs 423 g \u00B7 fat 81 g \u00B7 water 2.5 L"
                                        << "This day is about 3230 kcal and 207 g protein. " + close;
    }
    void texts() {
        QFETCH(std::optional<NutritionPlan>, input);
        QFETCH(QString, heading);
        QFETCH(int, dayKcal);
        QFETCH(int, dayProtein);
        QFETCH(QString, targets);
        QFETCH(QString, goalLine);
        QFETCH(QString, ratio);

        const DietGuideTexts t = dietGuideTexts(input);
        QCOMPARE(t.hasPlan, input.has_value());
        QCOMPARE(t.sampleHeading, heading);
        QCOMPARE(t.dayKcal, dayKcal);
        QCOMPARE(t.dayProtein, dayProtein);
        QCOMPARE(t.targets, targets);
        QCOMPARE(t.goalLine, goalLine);
        QCOMPARE(t.ratio, ratio);
        // The day is the table's, never scaled to the plan.
        QCOMPARE(t.day, DietGuide::sampleDay(t.goal));
    }

    // Plan values far beyond any integer type are written out in full, never cast.
    void hugeValuesAreWrittenOut() {
        const DietGuideTexts t = dietGuideTexts(plan(NutritionGoal::maintain, 1e20, 1e300, 0, 0, 1e19));
        // 1e20 is exact as a double, so its digits can be spelled out. 1e300 is not, so only the
        // leading 1 and the length of 301 digits are checked.
        QVERIFY2(QRegularExpression(QStringLiteral("^100000000000000000000 kcal \u00B7 1[0-9]{300} g protein a day$"))
                     .match(t.targets).hasMatch(), qPrintable(t.targets));
        QVERIFY2(t.goalLine.endsWith(QStringLiteral("water 10000000000000000000.0 L")), qPrintable(t.goalLine));
        // Only the end is compared, which leaves the huge factor before it (1e20 / 2430) unpinned.
        QVERIFY2(t.ratio.endsWith(QStringLiteral("to hit your 100000000000000000000 kcal.")), qPrintable(t.ratio));
    }

    void tables() {
        // Sizes catch an added or lost entry, and one entry read by its zero-based index catches a
        // shifted order.
        QCOMPARE(DietGuide::rules().size(), 6);
        QCOMPARE(DietGuide::rules().at(4).text,
                 QStringLiteral("3 meals + 1\u20132 snacks. Don't skip breakfast and end up starving after school."));
        QStringList times;
        for (const DietGuide::Meal &m : DietGuide::sampleDay(NutritionGoal::lose))
            times << m.time;
        QCOMPARE(times, QStringList({"Breakfast", "Lunch", "Snack", "Dinner", "Evening"}));
        QCOMPARE(DietGuide::groceries().at(3).title, QStringLiteral("Veggies & fruit"));
        QCOMPARE(DietGuide::limit().size(), 4);
    }

    // The guide follows every calculator setting, not just the weight.
    void modelFollowsTheCalculator() {
        // Test mode redirects the standard locations, so it has to be on before the settings store
        // is first asked for. The store is then emptied before the model is built, because the
        // first checks expect a model with no inputs.
        QStandardPaths::setTestModeEnabled(true);
        testsupport::emptySettings(platform::SettingsStore::standard());
        platform::SettingsStore &settings = platform::SettingsStore::standard();

        DietGuideModel model;
        QVERIFY(!model.hasPlan());
        QCOMPARE(model.sampleHeading(), QStringLiteral("Sample day \u00B7 Maintain"));
        QVERIFY(model.ratio().isEmpty());

        QSignalSpy changed(&model, &DietGuideModel::changed);
        settings.setValue(QStringLiteral("calc.weight"), QStringLiteral("70"));
        QVERIFY(!model.hasPlan());  // no height yet
        settings.setValue(QStringLiteral("calc.heightCm"), QStringLiteral("175"));
        // Weight and height are enough: the age and the goal have not been set, and the heading
        // below shows that the goal then defaults to building muscle. The checks follow setValue()
        // without a wait, so the model must update within that call.
        QVERIFY(model.hasPlan());
        QCOMPARE(model.targets(), QStringLiteral("2930 kcal \u00B7 126 g protein a day"));
        QCOMPARE(model.sampleHeading(), QStringLiteral("Sample day \u00B7 Build muscle"));

        settings.setValue(QStringLiteral("calc.goal"), QStringLiteral("lose"));
        QCOMPARE(model.sampleHeading(), QStringLiteral("Sample day \u00B7 Lose fat"));
        // The meal rows change with the goal too, not just the heading: row 0 is now the breakfast
        // of the lose day.
        QCOMPARE(model.meals()->at<MealRow>(0).kcal, QStringLiteral("330 kcal"));
        // The count is taken relative to this point, so the test doesn't depend on how many
        // signals the earlier settings caused.
        const int before = changed.count();
        settings.setValue(QStringLiteral("unrelated"), 1);
        QCOMPARE(changed.count(), before);

        // A mistyped setting counts as missing: an age stored as text falls back to 16.
        settings.setValue(QStringLiteral("calc.age"), QStringLiteral("abc"));
        QVERIFY(model.hasPlan());
        // The height and the "lose" goal are still stored, yet a weight of 20 gives no plan. The
        // heading must therefore go back to Maintain and not keep the stored goal, and the ratio
        // text must be cleared.
        settings.setValue(QStringLiteral("calc.weight"), QStringLiteral("20"));
        QVERIFY(!model.hasPlan());
        QVERIFY(model.ratio().isEmpty());
        QCOMPARE(model.sampleHeading(), QStringLiteral("Sample day \u00B7 Maintain"));
    }
};

// The guiless main creates a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(TestDietGuide)
#include "tst_dietguide.moc"
