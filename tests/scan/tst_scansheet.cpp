// The scan sheet's rules: logging (rounding, fallback names, once only, never after Close),
// the label factor, the plate's steps and totals, reset and mode changes, and photos from
// files (off the GUI thread, one at a time).
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QThreadPool>
#include <QCoro/QCoroSignal>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

#include "PhotoFixture.h"
#include "nutrition/TrackerStore.h"
#include "platform/desktop/Haptics.h"
#include "support/PlatformRecorders.h"
#include "scan/FoodScanModel.h"
#include "scan/FoodScanService.h"

using namespace scan;

namespace {

// Protein is fixed at 10 and carbs and fat are left absent, which lets a test see how absent
// amounts are counted.
NutritionFacts per100(double kcal, std::optional<double> serving = std::nullopt) {
    NutritionFacts f;
    f.kcal = kcal;
    f.protein = 10;
    f.servingGrams = serving;
    return f;
}

FoodItem item(const QString &name, double grams, Macros per100) {
    FoodItem i;
    i.name = name;
    i.grams = grams;
    i.per100 = per100;
    return i;
}

// Holds the silent sources' answers back until the test ends, then lets every scan still
// waiting finish: a scan left suspended at exit is memory never freed.
class Gate : public QObject {
    Q_OBJECT
public:
    // Raised just before a scan suspends and lowered just after it resumes, so zero means that no
    // scan is waiting any more.
    int waiting = 0;
signals:
    void opened();
};

// Shared by all tests and alive until the program exits, so a scan started in one test can still
// be resumed from cleanupTestCase, long after that test's service and sheet are gone.
Gate *gate() {
    static Gate g;
    return &g;
}

// Sources that answer nothing while the test runs: the sheet's own rules are under test here,
// not the scan.
ScanSources silent(QList<Photo> *seen = nullptr) {
    // The key and the barcode are the only sources filled in. A label scan therefore halts in
    // findBarcode and leaves the sheet in Working.
    ScanSources s;
    s.savedKey = [] { return std::optional<QString>(); };
    // The captures of a coroutine lambda live in the lambda and not in the coroutine's frame, and
    // the test's service and list are gone when the gate opens at the end. So seen is used before
    // the wait, and after it only the static gate is touched.
    s.findBarcode = [seen](Photo photo) -> QCoro::Task<std::optional<QString>> {
        if (seen)
            seen->append(photo);
        ++gate()->waiting;
        co_await qCoro(gate(), &Gate::opened);
        --gate()->waiting;
        co_return std::nullopt;
    };
    return s;
}

}  // namespace

class TstScanSheet : public QObject {
    Q_OBJECT
    std::unique_ptr<nutrition::TrackerStore> tracker;
    std::shared_ptr<platform::RecordingHaptics> haptics;

    // Reads back from the store and not from the sheet, so the tests check what was really
    // written.
    QList<nutrition::FoodEntry> logged() const { return tracker->today().entries; }

private slots:
    // Moves the standard paths to Qt's test locations. It has to come before the first init(),
    // which deletes the whole application data folder and would otherwise delete the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void cleanupTestCase() {
        emit gate()->opened();  // the waiting scans resume from the event loop
        QTRY_COMPARE(gate()->waiting, 0);
    }

    void init() {
        // Emptied before the store is built, so the store cannot load entries left by an earlier
        // test.
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
        // A user of its own per test: the store would take back a keychain copy of an earlier one.
        tracker = std::make_unique<nutrition::TrackerStore>(QUuid::createUuid().toString(QUuid::WithoutBraces));
        haptics = std::make_shared<platform::RecordingHaptics>();
        platform::Haptics::setEngine(haptics);
    }
    void cleanup() {
        platform::Haptics::setEngine(nullptr);
        // The sheets are locals of the test functions and are already gone, so none is left with a
        // pointer to this store.
        tracker.reset();
    }

    // Both lists hold kcal, protein, carbs and fat in that order. Kcal is stored whole, the other
    // three to one decimal.
    void addRoundsAndNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<double>>("given");
        QTest::addColumn<QString>("loggedName");
        QTest::addColumn<QList<double>>("stored");
        // 12.25 is exact in binary, so it is a true tie: away from zero gives 12.3, where rounding
        // to even would give 12.2. An amount as small as 0.04 is stored as 0.
        QTest::newRow("halves away from zero") << "Skyr" << QList<double>{151.5, 12.25, 0.04, 3.35}
                                               << "Skyr" << QList<double>{152, 12.3, 0, 3.4};
        // 2.449 must become 2.4 in a single rounding; going through 2.45 first would give 2.5.
        QTest::newRow("whole kcal, tenths") << "Toast" << QList<double>{99.49, 0.05, 7.96, 2.449}
                                            << "Toast" << QList<double>{99, 0.1, 8, 2.4};
        QTest::newRow("empty name") << "" << QList<double>{1, 1, 1, 1} << "Scanned food" << QList<double>{1, 1, 1, 1};
        QTest::newRow("blank name") << " \n\t " << QList<double>{1, 1, 1, 1} << "Scanned food"
                                    << QList<double>{1, 1, 1, 1};
        QTest::newRow("trimmed name") << "  Skyr \n" << QList<double>{1, 1, 1, 1} << "Skyr" << QList<double>{1, 1, 1, 1};
    }

    void addRoundsAndNames() {
        QFETCH(QString, name);
        QFETCH(QList<double>, given);
        QFETCH(QString, loggedName);
        QFETCH(QList<double>, stored);
        FoodScanModel sheet;
        sheet.setTracker(tracker.get());
        QSignalSpy dismissed(&sheet, &FoodScanModel::dismissRequested);
        sheet.setName(name);
        // The first argument is a fallback. It is used when the sheet's own name is empty after
        // trimming, as in the two rows that expect "Scanned food".
        sheet.add(QStringLiteral("Scanned food"), {given[0], given[1], given[2], given[3]});
        QCOMPARE(logged().size(), 1);
        const nutrition::FoodEntry e = logged().first();
        QCOMPARE(e.name, loggedName);
        QCOMPARE(QList<double>({e.kcal, e.protein, e.carbs, e.fat}), stored);
        QCOMPARE(haptics->played, QStringList{"success"});
        QCOMPARE(dismissed.count(), 1);
    }

    // One log per sheet, and none after Close.
    void addAtMostOnce() {
        FoodScanModel sheet;
        sheet.setTracker(tracker.get());
        // The first call logs and ends the sheet, so the second identical one has no effect.
        sheet.add(QStringLiteral("Meal"), {100, 1, 1, 1});
        sheet.add(QStringLiteral("Meal"), {100, 1, 1, 1});
        QCOMPARE(logged().size(), 1);

        FoodScanModel closed;
        closed.setTracker(tracker.get());
        QSignalSpy dismissed(&closed, &FoodScanModel::dismissRequested);
        closed.close();
        closed.add(QStringLiteral("Meal"), {100, 1, 1, 1});
        QCOMPARE(logged().size(), 1);
        // The one request comes from close(); the refused add() asks for no second one.
        QCOMPARE(dismissed.count(), 1);
    }

    // What cannot be logged is not dropped without a word: the sheet stays open, nothing is
    // written, and the reason is in the log.
    void addThatCannotLogSaysWhy_data() {
        QTest::addColumn<bool>("withTracker");
        QTest::addColumn<double>("kcal");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no food log") << false << 100.0 << "the scan sheet has no food log";
        // Infinity and NaN can be neither rounded nor summed into a day's total, so one such
        // amount refuses the whole entry.
        QTest::newRow("infinite") << true << qInf() << "an amount is not a finite number";
        QTest::newRow("not a number") << true << qQNaN() << "an amount is not a finite number";
    }
    void addThatCannotLogSaysWhy() {
        QFETCH(bool, withTracker);
        QFETCH(double, kcal);
        QFETCH(QString, reason);
        FoodScanModel sheet;
        if (withTracker)
            sheet.setTracker(tracker.get());
        QSignalSpy dismissed(&sheet, &FoodScanModel::dismissRequested);
        // Has to be announced before the call. Qt Test also fails the test when the announced
        // message never arrives, so this checks that the reason is logged as well as hiding it.
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("Food not logged: ") + reason));
        sheet.add(QStringLiteral("Meal"), {kcal, 1, 1, 1});
        QVERIFY(logged().isEmpty());
        QCOMPARE(dismissed.count(), 0);
        // The refusal does not use up the sheet's single log: it is still open, and the entry can
        // be corrected.
        QVERIFY(!sheet.ended());
    }

    // Without a scan service nothing can read the photo: the sheet fails with the mode's own
    // text instead of working for ever.
    void noScanServiceFails() {
        // The failure is set inside use() itself, so there is nothing to wait for. Each announced
        // message covers one warning, which is why the second scan announces it again.
        FoodScanModel sheet;
        QTest::ignoreMessage(QtWarningMsg, "Scan not started: the sheet has no scan service");
        sheet.use(Photo::fromBytes("x"), {});
        QCOMPARE(sheet.phase(), FoodScanModel::Failed);
        QCOMPARE(sheet.failureText(), ScanTexts::labelFailed);
        sheet.reset();
        sheet.setMode(FoodScanModel::Food);
        QTest::ignoreMessage(QtWarningMsg, "Scan not started: the sheet has no scan service");
        sheet.use(Photo::fromBytes("x"), {});
        QCOMPARE(sheet.failureText(), ScanTexts::foodFailed);
    }

    // The factor is grams divided by 100, because the values are per 100 g: "35" gives 0.35. Text
    // that is no usable amount gives 0, which the sheet treats as nothing eaten.
    void gramsFactor_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("factor");
        QTest::newRow("35") << "35" << 0.35;
        // A comma is read as the decimal sign: 1.5 g gives 0.015. Taking it as a thousands
        // separator would make it 15 g.
        QTest::newRow("comma") << "1,5" << 0.015;
        QTest::newRow("zero") << "0" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("letters") << "abc" << 0.0;
        QTest::newRow("negative") << "-20" << 0.0;
        QTest::newRow("inf") << "inf" << 0.0;
        QTest::newRow("nan") << "nan" << 0.0;
        QTest::newRow("overflow") << "1e999" << 0.0;
        // This parses as a finite number, so a check for infinity alone would let it through;
        // there is an upper limit too. The next row, with 1000000 g, is still inside it and gives
        // 10000.
        QTest::newRow("beyond any meal") << "1e300" << 0.0;
        QTest::newRow("a tonne") << "1000000" << 10000.0;
    }

    void gramsFactor() {
        QFETCH(QString, text);
        QFETCH(double, factor);
        QCOMPARE(FoodScanModel::gramsFactor(text), factor);
    }

    // The label result: 250 kcal per 100 g, 40 g eaten logs 100 kcal; bad grams disable it.
    void labelResultFollowsTheGrams() {
        FoodScanModel sheet;
        sheet.setTracker(tracker.get());
        sheet.showFacts(per100(250));
        QCOMPARE(sheet.gramsText(), QStringLiteral("100"));
        QCOMPARE(sheet.basisText(), QStringLiteral("Per 100 g"));
        // "nan" gives the factor 0. The button is off, and a direct addLabel() logs nothing but
        // leaves the sheet open, or the valid call further down could not log.
        sheet.setGramsText(QStringLiteral("nan"));
        QVERIFY(!sheet.canAddLabel());
        QCOMPARE(sheet.ateKcal(), 0.0);
        sheet.addLabel();
        QVERIFY(logged().isEmpty());
        sheet.setGramsText(QStringLiteral("40"));
        // 250 kcal per 100 g times a factor of 0.4.
        QCOMPARE(sheet.ateKcal(), 100.0);
        QCOMPARE(sheet.ateCarbs(), 0.0);  // absent counts as 0
        sheet.addLabel();
        QCOMPARE(logged().size(), 1);
        QCOMPARE(logged().first().kcal, 100.0);
        QCOMPARE(logged().first().name, QStringLiteral("Scanned food"));
    }

    void servingSizeButtonAndStepper() {
        // Covers both bases. With values per 100 g the serving size is an amount in grams; with
        // values per serving the user counts servings and grams play no part.
        FoodScanModel sheet;
        sheet.showFacts(per100(100, 33.3));
        QCOMPARE(sheet.gramsText(), QStringLiteral("33.3"));
        sheet.setGramsText(QStringLiteral("80"));
        // Puts the serving size back over the 80 that was typed.
        sheet.useServing();
        QCOMPARE(sheet.gramsText(), QStringLiteral("33.3"));

        NutritionFacts perServing = per100(200);
        // The factor is now the number of servings itself, with no division by 100: one step up
        // from 1 gives 1.5.
        perServing.per100 = false;
        sheet.showFacts(perServing);
        QCOMPARE(sheet.basisText(), QStringLiteral("Per serving"));
        QCOMPARE(sheet.servingsText(), QStringLiteral("1 serving"));
        sheet.stepServings(1);
        QCOMPARE(sheet.servingsText(), QStringLiteral("1.5 servings"));
        QCOMPARE(sheet.factor(), 1.5);
        // From 1.5 two steps reach 0.5, and the other three must not go below it.
        for (int i = 0; i < 5; ++i)
            sheet.stepServings(-1);
        QCOMPARE(sheet.servings(), 0.5);
        // Fifty steps of a half would lead from 0.5 to 25.5; the count stops at 20.
        for (int i = 0; i < 50; ++i)
            sheet.stepServings(1);
        QCOMPARE(sheet.servings(), 20.0);
    }

    // The size of a step depends on the amount it starts from: 5 at 30 and below, 10 at 35 and at
    // 200, 25 at 210. Up and down are therefore no exact opposites: 30 goes up to 35, and 35 goes
    // down to 25.
    void steps_data() {
        QTest::addColumn<double>("grams");
        QTest::addColumn<int>("direction");
        QTest::addColumn<double>("after");
        QTest::newRow("30 up") << 30.0 << 1 << 35.0;
        QTest::newRow("35 down") << 35.0 << -1 << 25.0;
        QTest::newRow("200 up") << 200.0 << 1 << 210.0;
        QTest::newRow("210 down") << 210.0 << -1 << 185.0;
        QTest::newRow("5 down") << 5.0 << -1 << 0.0;
        // The function does not stop at zero. It returns 0 or a negative amount, and the caller
        // decides what that means; for a plate row it means removal.
        QTest::newRow("2.5 down") << 2.5 << -1 << -2.5;
    }

    void steps() {
        QFETCH(double, grams);
        QFETCH(int, direction);
        QFETCH(double, after);
        QCOMPARE(FoodItemsModel::stepped(grams, direction), after);
    }

    // Plate rows: values, amounts, steps by id, removal down to nothing.
    void plateRows() {
        FoodScanModel sheet;
        sheet.setTracker(tracker.get());
        FoodEstimate e;
        e.isFood = true;
        FoodItem juice = item(QStringLiteral("Juice"), 250, {42, 0.5, 10, 0});
        juice.drink = true;
        FoodItem oil = item(QStringLiteral("Oil"), 5, {884, 0, 0, 100});
        oil.added = true;
        e.items = {item(QStringLiteral("Rice"), 120, {200, 4, 40, 1}), juice, oil};
        sheet.showEstimate(e);
        FoodItemsModel *items = sheet.items();
        const auto at = [items](int row, int role) { return items->data(items->index(row), role).toString(); };
        // 120 g at 200 kcal per 100 g makes 240 kcal, and the other amounts are scaled by the same
        // 1.2.
        QCOMPARE(at(0, FoodItemsModel::LineRole), QStringLiteral("240 kcal · P 4.8 · C 48 · F 1.2"));
        QCOMPARE(at(1, FoodItemsModel::AmountRole), QStringLiteral("250 ml"));
        QCOMPARE(at(2, FoodItemsModel::WarningRole), QStringLiteral("Likely oil for frying. Remove it if there's none."));
        // Summed from the unrounded rows: 250 ml of juice at 42 gives 105, and 5 g of oil at 884
        // gives 44.2.
        QCOMPARE(items->totals().kcal, 240 + 105 + 44.2);

        // Oil stands at 5 g, so a step down reaches 0 and the row disappears instead of staying
        // with nothing in it.
        items->change(at(2, FoodItemsModel::IdRole), -1);
        QCOMPARE(items->count(), 2);
        items->change(at(0, FoodItemsModel::IdRole), 1);
        QCOMPARE(items->items().first().grams, 130.0);
        // The same call twice removes two different foods: after the rice is gone the juice moves
        // up to row 0, and its id is read anew.
        items->remove(at(0, FoodItemsModel::IdRole));
        items->remove(at(0, FoodItemsModel::IdRole));
        QCOMPARE(items->count(), 0);
        QCOMPARE(items->totals(), Macros{});
        // An empty plate logs nothing and does not end the sheet, so a food can still be chosen
        // and logged below.
        sheet.addFood();
        QVERIFY(logged().isEmpty());

        sheet.addChoice(0);  // the first built-in row
        QCOMPARE(items->count(), 1);
        QCOMPARE(items->items().first().name, FoodChoice::basics().first().name);
        QCOMPARE(items->items().first().grams, FoodChoice::basics().first().portion);
        sheet.addFood();
        QCOMPARE(logged().size(), 1);
        QCOMPARE(logged().first().name, QStringLiteral("Meal"));
        QCOMPARE(haptics->played.count(QStringLiteral("light")), 4);
    }

    // The picker's search: every query shows the rows it should, in table order, and a row
    // that stays through a narrower query stays in place (its delegate is kept).
    void tableSearchInPlace() {
        FoodTableModel table;
        // Watches the model during the whole test and fails it when the row signals and the
        // contents disagree, which a comparison of the names alone would not notice.
        QAbstractItemModelTester tester(&table, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QList<FoodChoice> foods;
        // Six built-in foods are repeated ten times. The number added to each name keeps the names
        // unique and gives the queries something to select by.
        for (int i = 0; i < 60; ++i) {
            FoodChoice c = FoodChoice::basics().at(i % 6);
            c.name += QStringLiteral(" %1").arg(i);
            foods.append(c);
        }
        table.setTable(foods);
        const auto shown = [&table] {
            QStringList names;
            for (int row = 0; row < table.rowCount(); ++row)
                names.append(table.data(table.index(row), FoodTableModel::NameRole).toString());
            return names;
        };
        // The reference result: a plain filter over the list in its own order. The query is
        // trimmed and lower-cased here because matches() is given it in that form, while the model
        // gets the raw text.
        const auto expected = [&foods](const QString &query) {
            QStringList names;
            for (const FoodChoice &c : foods) {
                if (query.trimmed().isEmpty() || c.matches(query.trimmed().toLower()))
                    names.append(c.name);
            }
            return names;
        };
        // The order counts, since each query starts from the rows left by the one before: the same
        // rows again, fewer, all, none, and then rows coming back from nothing.
        for (const QString &query : {QStringLiteral("1"), QStringLiteral(" 1 "), QStringLiteral("11"),
                                     QStringLiteral(""), QStringLiteral("zzz"), QStringLiteral("2"),
                                     QStringLiteral("1")}) {
            table.setQuery(query);
            QCOMPARE(shown(), expected(query));
            QCOMPARE(table.count(), expected(query).size());
        }
        // Narrowing "1" to "11" keeps the row of food 11 where it was announced.
        const QString kept = expected(QStringLiteral("11")).first();
        // A persistent index follows its row when others are removed around it, but becomes
        // invalid when the row is removed or the model is reset. It stays valid only if the
        // narrower query takes out just the rows that no longer match.
        const QPersistentModelIndex stays = table.index(int(shown().indexOf(kept)));
        table.setQuery(QStringLiteral("11"));
        QVERIFY(stays.isValid());
        QCOMPARE(stays.data(FoodTableModel::NameRole).toString(), kept);

        // A new table under a standing query is searched by its own names and aliases.
        table.setQuery(QStringLiteral("zz"));
        QList<FoodChoice> other = foods.mid(0, 3);
        other[1].name = QStringLiteral("Pizza");
        table.setTable(other);
        QCOMPARE(shown(), QStringList{QStringLiteral("Pizza")});
        // Typed in capitals to show that case does not matter; it finds the first of the three
        // foods.
        table.setQuery(QStringLiteral("KIP"));
        QCOMPARE(shown(), QStringList{other[0].name});
    }

    // Reset keeps the note for the AI; a mode change resets; the note follows the saved key.
    void resetAndModes() {
        bool key = false;
        ScanSources sources = silent();
        // The key is captured by reference, so flipping the variable later changes what the
        // service reports without building a new one.
        sources.savedKey = [&key] { return key ? std::optional<QString>(QStringLiteral("k")) : std::nullopt; };
        FoodScanService service(sources, {});
        FoodScanModel sheet;
        sheet.setService(&service);
        sheet.setMode(FoodScanModel::Food);
        QVERIFY(sheet.note().startsWith(QStringLiteral("Free: our own AI")));
        sheet.setHint(QStringLiteral("2 eggs"));
        sheet.use(Photo::fromBytes("x"), {});
        QCOMPARE(sheet.phase(), FoodScanModel::Working);
        // The token marks the scan that is current. After reset() it must differ, or the answer of
        // the abandoned scan would still be accepted.
        const QUuid running = sheet.scanToken();
        sheet.reset();
        QVERIFY(sheet.scanToken() != running);
        QCOMPARE(sheet.phase(), FoodScanModel::Pick);
        QVERIFY(!sheet.hasImage());
        QCOMPARE(sheet.hint(), QStringLiteral("2 eggs"));
        QCOMPARE(sheet.gramsText(), QStringLiteral("100"));

        key = true;
        sheet.use(Photo::fromBytes("x"), {});
        // Done while a scan is working: the mode change has to drop the photo and go back to Pick,
        // just as reset() does.
        sheet.setMode(FoodScanModel::Label);
        QCOMPARE(sheet.phase(), FoodScanModel::Pick);
        QVERIFY(!sheet.hasImage());
        sheet.setMode(FoodScanModel::Food);
        QVERIFY(sheet.note().startsWith(QStringLiteral("The photo is sent to Claude")));
    }

    // Files decode off the GUI thread; the first photo wins; what is no image starts nothing,
    // and the same file can be chosen again.
    void photosFromFiles() {
        QTemporaryDir dir;
        const QString good = dir.filePath(QStringLiteral("plate.jpg"));
        const QString other = dir.filePath(QStringLiteral("other.jpg"));
        const QString junk = dir.filePath(QStringLiteral("notes.jpg"));
        QImage image(1200, 900, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        for (const QString &path : {good, other}) {
            // The file is closed at the end of each turn when f goes out of scope, so its bytes
            // are on disk before the sheet loads it.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(scantest::jpegBytes(image));
        }
        QFile j(junk);
        QVERIFY(j.open(QIODevice::WriteOnly));
        j.write("not an image at all");
        // Closed by hand because j lives until the end of the test, and its text could otherwise
        // still sit in the buffer when the file is read.
        j.close();

        QList<Photo> seen;
        FoodScanService service(silent(&seen), {});
        FoodScanModel sheet;
        sheet.setService(&service);

        sheet.loadFile(QUrl::fromLocalFile(junk));
        // Loading ends for a file that cannot be decoded too; the sheet is back in Pick and can
        // take the next one.
        QTRY_VERIFY(!sheet.loading());
        QCOMPARE(sheet.phase(), FoodScanModel::Pick);
        QVERIFY(seen.isEmpty());

        sheet.loadFile(QUrl::fromLocalFile(good));
        // Asked for while the first file is still loading, so it is dropped and not queued: one
        // photo reaches the scan.
        sheet.loadFile(QUrl::fromLocalFile(other));
        QTRY_VERIFY(!sheet.loading());
        QCOMPARE(seen.size(), 1);
        QCOMPARE(sheet.phase(), FoodScanModel::Working);
        QVERIFY(!sheet.preview().isNull());
        // Small enough to hold, sharp enough for the 210-point box on a dense screen.
        QVERIFY(std::max(sheet.preview().width(), sheet.preview().height()) <= 1024);
        // The source is 1200 pixels wide, so with the limit above this also shows that the preview
        // was scaled down.
        QVERIFY(std::max(sheet.preview().width(), sheet.preview().height()) >= 800);

        sheet.reset();
        sheet.loadFile(QUrl::fromLocalFile(good));
        QTRY_COMPARE(seen.size(), 2);
        // Loading the same file twice gives the same encoded bytes.
        QCOMPARE(seen.at(1).encoded, seen.at(0).encoded);

        // A camera file is removed once read, whatever becomes of it.
        const QString shot = sheet.cameraFile();
        QVERIFY(QFile::copy(good, shot));
        // The second argument marks the file as the camera's own. The sheet is still working on
        // the photo before it, so this one starts no scan, yet the file has to go.
        sheet.loadFile(QUrl::fromLocalFile(shot), true);
        QTRY_VERIFY(!sheet.loading());
        QVERIFY(!QFile::exists(shot));
        QCOMPARE(seen.size(), 2);
    }

    // A sheet closed while its file loads never hears of it.
    void fileArrivingAfterClose() {
        QTemporaryDir dir;
        const QString good = dir.filePath(QStringLiteral("plate.png"));
        QImage image(64, 64, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(good));
        QList<Photo> seen;
        FoodScanService service(silent(&seen), {});
        auto *sheet = new FoodScanModel;
        sheet->setService(&service);
        sheet->loadFile(QUrl::fromLocalFile(good));
        sheet->close();
        // The load still finishes and is counted out on a closed sheet, though its photo is not
        // used.
        QTRY_VERIFY(!sheet->loading());
        QVERIFY(seen.isEmpty());
        delete sheet;

        auto *gone = new FoodScanModel;
        gone->setService(&service);
        gone->loadFile(QUrl::fromLocalFile(good));
        delete gone;
        // First the decoding thread is allowed to finish, then the events are processed, so that a
        // result sent to the deleted sheet would be delivered here, inside the test, and not after
        // it.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QVERIFY(seen.isEmpty());
    }
};

QTEST_MAIN(TstScanSheet)
#include "tst_scansheet.moc"
