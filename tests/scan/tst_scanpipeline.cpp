// The scan pipeline over scripted sources: each road's order and fall-through, the failure
// texts, the progress texts, and scans that stop being current while a source works.
#include <QCoro/QCoroSignal>
#include <QtTest>

#include "platform/desktop/Haptics.h"
#include "support/PlatformRecorders.h"
#include "scan/FoodScanModel.h"
#include "scan/FoodScanService.h"

using namespace scan;
using Stage = platform::BackendJob::Stage;

namespace {

// What each source answers. An absent optional means "nothing found"; a failure is an error.
struct Script {
    // When set, savedKey answers "sk-test", the same text the expected logs show after claudeLabel
    // and claudeFood.
    bool key = false;
    // Set, it sends a label scan on to the product lookup. Absent, the scan goes straight to
    // reading the rows.
    std::optional<QString> code;
    // Answered only when hasNumbers() holds. A product with a name but without usable values comes
    // back as the plain outcome in lookup, as if the database had nothing.
    std::optional<NutritionFacts> product;
    // No product: what the lookup came to.
    ProductLookup::Outcome lookup = ProductLookup::Unknown;
    // Left at its default this is a table in which nothing was read, which pushes a label scan on
    // to Claude when there is a key, or to failure when there is none.
    NutritionFacts parsed;
    // Must be set in a row that has a key and whose label is not read, because the source
    // dereferences it without asking. The same holds for claudeFood and server on their own roads.
    std::optional<Attempt<NutritionFacts>> claudeLabel;
    std::optional<Attempt<FoodEstimate>> claudeFood;
    // Reported in this order through the progress callback before the server gives its answer.
    QList<Stage> stages;
    std::optional<Attempt<FoodEstimate>> server;
    // Used when the server attempt fails. Absent means the guesser had nothing to offer, so the
    // server's failure stands.
    std::optional<FoodEstimate> guess;
    // No usable text recogniser on this computer: no rows, whatever the photo.
    bool noReader = false;
};

// Carbs and fat are fixed, so facts(nullopt, nullopt) is a table with 4 g carbs and 0.2 g fat but
// neither kcal nor protein. The rows below expect that to count as unread, while facts(0, 0)
// counts as read: absent and zero are different answers.
NutritionFacts facts(std::optional<double> kcal, std::optional<double> protein, bool barcode = false) {
    NutritionFacts f;
    f.name = QStringLiteral("Skyr");
    f.kcal = kcal;
    f.protein = protein;
    f.carbs = 4;
    f.fat = 0.2;
    f.fromBarcode = barcode;
    return f;
}

// The item is filled in even when isFood is false, so a "not food" row can only come out right if
// the pipeline looks at the flag and not at an empty item list.
FoodEstimate estimate(FoodEstimate::Source source, bool isFood = true) {
    FoodEstimate e;
    e.name = QStringLiteral("Pasta");
    e.source = source;
    e.isFood = isFood;
    FoodItem item;
    item.name = QStringLiteral("Spaghetti");
    item.grams = 200;
    item.per100 = {158, 5.8, 31, 0.9};
    e.items = {item};
    return e;
}

// Spelled out here and compared word for word with the sheet's failure text, which shows that a
// source's own text reaches the user unchanged.
const QString keyFailure = QStringLiteral("Your Anthropic API key was not accepted.");
const QString offline = QStringLiteral("No internet. Connect and try again, or scan the packaging's barcode.");

// Each source is an immediate task; the log records what was asked, in order.
ScanSources scripted(const Script &s, QStringList *log) {
    // Each lambda copies the script, so a caller may change its Script afterwards. The log is held
    // by pointer and must outlive every scan that can still write to it, which is why the tests
    // declare it before the service.
    ScanSources src;
    src.savedKey = [s, log]() -> std::optional<QString> {
        log->append(QStringLiteral("key"));
        // The request is logged before this answer, so "key" opens each expected log, with or
        // without a saved key.
        return s.key ? std::optional<QString>(QStringLiteral("sk-test")) : std::nullopt;
    };
    src.findBarcode = [s, log](Photo) -> QCoro::Task<std::optional<QString>> {
        log->append(QStringLiteral("barcode"));
        co_return s.code;
    };
    src.lookUpProduct = [s, log](QString) -> QCoro::Task<ProductLookup> {
        log->append(QStringLiteral("product"));
        // With facts(nullopt, nullopt, true) as the product this test fails, and the lookup ends
        // as Unknown unless the row says otherwise.
        if (s.product && s.product->hasNumbers())
            co_return ProductLookup::found(*s.product);
        co_return ProductLookup{s.lookup, std::nullopt};
    };
    src.readLabel = [s, log](Photo) -> QCoro::Task<NutritionFacts> {
        log->append(QStringLiteral("rows"));
        // noReader wins over parsed, so a row can switch the recogniser off without clearing the
        // values it scripted earlier.
        co_return s.noReader ? NutritionFacts() : s.parsed;
    };
    // Not written to the log: the asked lists show the sources that do work, and this one only
    // helps to choose the failure text.
    src.labelUnreadable = [s] { return s.noReader; };
    // The key goes into the log entry, so a row also proves that the key read at the start is the
    // one handed to Claude.
    src.claudeLabel = [s, log](QString key, Photo) -> QCoro::Task<Attempt<NutritionFacts>> {
        log->append(QStringLiteral("claudeLabel ") + key);
        co_return *s.claudeLabel;
    };
    // Key and note both land in the entry, giving "claudeFood sk-test two eggs" for the hint that
    // roads() sets.
    src.claudeFood = [s, log](QString key, Photo, QString note) -> QCoro::Task<Attempt<FoodEstimate>> {
        log->append(QStringLiteral("claudeFood ") + key + QStringLiteral(" ") + note);
        co_return *s.claudeFood;
    };
    // The stages are reported before the coroutine returns and without a pause between them, so
    // their order among the sheet's progress texts is fixed.
    src.server = [s, log](Photo, QString note, std::function<void(Stage)> progress)
        -> QCoro::Task<Attempt<FoodEstimate>> {
        log->append(QStringLiteral("server ") + note);
        for (const Stage &stage : s.stages)
            progress(stage);
        co_return *s.server;
    };
    src.guess = [s, log](Photo) -> QCoro::Task<std::optional<FoodEstimate>> {
        log->append(QStringLiteral("guess"));
        co_return s.guess;
    };
    return src;
}

// The bytes are no real image. That is enough here because the scripted sources ignore the photo
// they are given.
Photo somePhoto() {
    return Photo::fromBytes(QByteArrayLiteral("jpeg bytes"));
}

// A source answer that waits until the test opens it.
class Gate : public QObject {
    Q_OBJECT
public:
    // A signal is not remembered. The source must already be waiting in after() when this is
    // called, or its task would stay suspended for good. QCoro tasks start running at once, so a
    // source that was asked is waiting by then.
    void open() { emit opened(); }
signals:
    void opened();
};

// Gate pointer and answer are taken by value and so live in the coroutine's own frame. The lambdas
// that call this can therefore be plain functions that pass temporaries; nothing of theirs is
// needed after the wait.
template <typename T>
QCoro::Task<T> after(Gate *gate, T value) {
    co_await qCoro(gate, &Gate::opened);
    co_return value;
}

}  // namespace

// QTest::addColumn and QFETCH handle a column's values through Qt's metatype system, so Script has
// to be declared to it. The macro belongs at global scope and before the first use of the type.
Q_DECLARE_METATYPE(Script)

class TstScanPipeline : public QObject {
    Q_OBJECT
    std::shared_ptr<platform::RecordingHaptics> haptics;

private slots:
    // Qt Test runs this before every data row, so each row starts with an empty recorder and
    // played holds the effects of that row alone.
    void init() {
        haptics = std::make_shared<platform::RecordingHaptics>();
        platform::Haptics::setEngine(haptics);
    }
    // The engine is set for the whole process; clearing it keeps one test's recorder from
    // collecting the effects of a later one.
    void cleanup() { platform::Haptics::setEngine(nullptr); }

    // One Script is carried from row to row and each row changes only what differs from the row
    // above. The order of the rows therefore matters: moving or removing one changes the script of
    // those after it, up to the next s = {}.
    void roads_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<Script>("script");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<QStringList>("progress");
        QTest::addColumn<int>("phase");
        QTest::addColumn<QString>("message");

        // Converted to int because the column is declared as int, and the type streamed into a row
        // has to match its column exactly.
        const auto L = int(FoodScanModel::Label);
        const auto F = int(FoodScanModel::Food);
        const int label = FoodScanModel::LabelResult, food = FoodScanModel::FoodResult,
                  failed = FoodScanModel::Failed;
        const QString looking = ScanTexts::lookingUp(QStringLiteral("8710398527141"));
        const QString reading = ScanTexts::readingTable;
        Script s;

        s = {};
        s.code = QStringLiteral("8710398527141");
        s.product = facts(63, 11, true);
        QTest::newRow("barcode found in the database") << L << s << QStringList{"key", "barcode", "product"}
                                                       << QStringList{looking} << label << QString();
        // The code stays, so the lookup is still made and now ends as Unknown. The row also shows
        // that kcal alone, without protein, is enough for the label to count as read.
        s.product.reset();
        s.parsed = facts(120, std::nullopt);
        QTest::newRow("unknown barcode: the label is read") << L << s
            << QStringList{"key", "barcode", "product", "rows"} << QStringList{looking, reading} << label << QString();
        s = {};
        s.code = QStringLiteral("8710398527141");
        s.product = facts(std::nullopt, std::nullopt, true);
        // The mirror case: protein without kcal is enough as well.
        s.parsed = facts(std::nullopt, 3);
        QTest::newRow("product without numbers: the label is read") << L << s
            << QStringList{"key", "barcode", "product", "rows"} << QStringList{looking, reading} << label << QString();
        // A barcode was read: the failure says what its lookup came to, not that none was found.
        s.parsed = facts(std::nullopt, std::nullopt);
        QTest::newRow("code without values, label unread") << L << s
            << QStringList{"key", "barcode", "product", "rows"} << QStringList{looking, reading} << failed
            << ScanTexts::barcodeUnknown(QStringLiteral("8710398527141"));
        s.product.reset();
        // Without a connection the failure says so, and does not send the user to retake
        // a photo that may be fine.
        s.lookup = ProductLookup::Offline;
        QTest::newRow("no connection, label unread") << L << s
            << QStringList{"key", "barcode", "product", "rows"} << QStringList{looking, reading} << failed
            << QStringLiteral("No internet. Barcode 8710398527141 is looked up online, so connect and try again.");
        s.lookup = ProductLookup::Failed;
        QTest::newRow("lookup failed, label unread") << L << s
            << QStringList{"key", "barcode", "product", "rows"} << QStringList{looking, reading} << failed
            << ScanTexts::barcodeLookupFailed(QStringLiteral("8710398527141"));
        // With a key there is one more source to ask after the rows. When it fails without a text
        // of its own, the earlier lookup failure remains the best explanation and is the one
        // shown.
        s.key = true;
        s.claudeLabel = Attempt<NutritionFacts>(SourceFailure{});
        QTest::newRow("lookup failed, Claude fails without a text") << L << s
            << QStringList{"key", "barcode", "product", "rows", "claudeLabel sk-test"} << QStringList{looking, reading}
            << failed << ScanTexts::barcodeLookupFailed(QStringLiteral("8710398527141"));
        // A text from Claude takes precedence over the lookup's, since it comes from the last
        // source asked.
        s.claudeLabel = Attempt<NutritionFacts>(SourceFailure{keyFailure});
        QTest::newRow("lookup failed, Claude's own text") << L << s
            << QStringList{"key", "barcode", "product", "rows", "claudeLabel sk-test"} << QStringList{looking, reading}
            << failed << keyFailure;
        s = {};
        s.parsed = facts(std::nullopt, std::nullopt);  // carbs and fat only
        QTest::newRow("carbs and fat only, no key") << L << s << QStringList{"key", "barcode", "rows"}
                                                    << QStringList{reading} << failed << ScanTexts::labelFailed;
        // With nothing that can read a label, a sharper photo cannot help: the sheet says so,
        // unless the lookup is what failed.
        s.noReader = true;
        QTest::newRow("no text recogniser") << L << s << QStringList{"key", "barcode", "rows"} << QStringList{reading}
                                            << failed << ScanTexts::labelUnreadable;
        // noReader is still set from the row above. The lookup ends as Unknown, and the message
        // has to cover both facts: the code has no values and the label cannot be read here.
        s.code = QStringLiteral("8710398527141");
        QTest::newRow("no text recogniser, code without values") << L << s
            << QStringList{"key", "barcode", "product", "rows"} << QStringList{looking, reading} << failed
            << ScanTexts::barcodeUnknownUnreadable(QStringLiteral("8710398527141"));
        // Being offline outranks the absent recogniser, because connecting is something the user
        // can do; the expected text equals the one of the offline row that has a reader.
        s.lookup = ProductLookup::Offline;
        QTest::newRow("no text recogniser, no connection") << L << s
            << QStringList{"key", "barcode", "product", "rows"} << QStringList{looking, reading} << failed
            << QStringLiteral("No internet. Barcode 8710398527141 is looked up online, so connect and try again.");
        s = {};
        s.parsed = facts(std::nullopt, std::nullopt);
        s.key = true;
        // Zero is a value that was read, as on a bottle of water. A check on truth instead of
        // presence would turn this row into a failure.
        s.claudeLabel = Attempt<NutritionFacts>(facts(0, 0));
        QTest::newRow("Claude reads 0 kcal and 0 g protein") << L << s
            << QStringList{"key", "barcode", "rows", "claudeLabel sk-test"} << QStringList{reading} << label << QString();
        s.claudeLabel = Attempt<NutritionFacts>(SourceFailure{keyFailure});
        QTest::newRow("Claude's label reading fails") << L << s
            << QStringList{"key", "barcode", "rows", "claudeLabel sk-test"} << QStringList{reading} << failed << keyFailure;
        s.claudeLabel = Attempt<NutritionFacts>(SourceFailure{});
        QTest::newRow("Claude fails without a text") << L << s
            << QStringList{"key", "barcode", "rows", "claudeLabel sk-test"} << QStringList{reading} << failed
            << ScanTexts::labelFailed;
        // The attempt itself succeeds here but holds empty facts. It has to end like an unread
        // label, not as a result without numbers.
        s.claudeLabel = Attempt<NutritionFacts>(NutritionFacts{});
        QTest::newRow("Claude finds no table") << L << s
            << QStringList{"key", "barcode", "rows", "claudeLabel sk-test"} << QStringList{reading} << failed
            << ScanTexts::labelFailed;

        s = {};
        s.key = true;
        // From here on the plate road is followed: no barcode and no rows are asked for. "two
        // eggs" is the hint that roads() gives every sheet.
        s.claudeFood = Attempt<FoodEstimate>(estimate(FoodEstimate::Source::Claude));
        QTest::newRow("plate by Claude") << F << s << QStringList{"key", "claudeFood sk-test two eggs"} << QStringList{}
                                         << food << QString();
        s.claudeFood = Attempt<FoodEstimate>(estimate(FoodEstimate::Source::Claude, false));
        QTest::newRow("Claude: not food") << F << s << QStringList{"key", "claudeFood sk-test two eggs"}
                                          << QStringList{} << failed << ScanTexts::claudeNotFood;
        s.claudeFood = Attempt<FoodEstimate>(SourceFailure{keyFailure});
        // Scripted although it must not be asked. If the pipeline fell through from Claude to the
        // server, the row would end in a food result and the log would show it.
        s.server = Attempt<FoodEstimate>(estimate(FoodEstimate::Source::Server));
        QTest::newRow("Claude fails: no backend") << F << s << QStringList{"key", "claudeFood sk-test two eggs"}
                                                  << QStringList{} << failed << keyFailure;
        s.claudeFood = Attempt<FoodEstimate>(SourceFailure{});
        QTest::newRow("Claude fails without a text") << F << s << QStringList{"key", "claudeFood sk-test two eggs"}
                                                     << QStringList{} << failed << ScanTexts::claudeFailed;

        s = {};
        // The count in waiting() picks the wording: 2 gives "In line: 2 ahead of you…", while 0
        // gives "Starting…" and not a line with nobody in it.
        s.stages = {Stage::sending(), Stage::waiting(2), Stage::waiting(0), Stage::checking()};
        s.server = Attempt<FoodEstimate>(estimate(FoodEstimate::Source::Server));
        const QStringList stages{"Sending your photo…", "In line: 2 ahead of you…", "Starting…",
                                 "The AI is looking at your food… (about a minute)"};
        QTest::newRow("plate by the backend") << F << s << QStringList{"key", "server two eggs"} << stages << food
                                              << QString();
        s.server = Attempt<FoodEstimate>(estimate(FoodEstimate::Source::Server, false));
        // The guess is there to be ignored. "Not food" is an answer and not a failure, so the
        // guesser must not overrule it.
        s.guess = estimate(FoodEstimate::Source::Phone);
        QTest::newRow("backend: not food, no guess") << F << s << QStringList{"key", "server two eggs"} << stages
                                                     << failed << ScanTexts::serverNotFood;
        // Now the attempt is a failure, so the guess that is still set from the row above is asked
        // for and shown as a normal result.
        s.server = Attempt<FoodEstimate>(SourceFailure{offline});
        QTest::newRow("offline: the guesser steps in") << F << s << QStringList{"key", "server two eggs", "guess"}
                                                       << stages << food << QString();
        // With nothing guessed, the user sees the server's own reason.
        s.guess.reset();
        QTest::newRow("offline, nothing guessed") << F << s << QStringList{"key", "server two eggs", "guess"} << stages
                                                  << failed << offline;
        s.server = Attempt<FoodEstimate>(SourceFailure{});
        QTest::newRow("backend error without a text") << F << s << QStringList{"key", "server two eggs", "guess"}
                                                      << stages << failed << ScanTexts::foodFailed;
    }

    // Runs one row from photo to end state and compares four traces: the sources asked, the texts
    // shown, the final phase with its message, and the haptics.
    void roads() {
        QFETCH(int, mode);
        QFETCH(Script, script);
        QFETCH(QStringList, asked);
        QFETCH(QStringList, progress);
        QFETCH(int, phase);
        QFETCH(QString, message);

        QStringList log;
        // Declared after the log and before the sheet. Locals are destroyed in reverse, so the
        // sheet goes first, then the service, and the log they write to goes last.
        FoodScanService service(scripted(script, &log), {});
        FoodScanModel sheet;
        sheet.setService(&service);
        sheet.setMode(FoodScanModel::Mode(mode));
        sheet.setHint(QStringLiteral("two eggs"));
        log.clear();  // the sheet asked for the key to word its note
        QStringList shown;
        // Connected before use(), so the default text that appears when the scan starts is caught
        // as the first entry.
        connect(&sheet, &FoodScanModel::workingTextChanged, this, [&] { shown.append(sheet.workingText()); });

        sheet.use(somePhoto(), {});
        // Waits for the scan to have ended rather than for a phase, so nothing can still be added
        // to the log when it is compared.
        QTRY_COMPARE(service.running(), 0);

        QCOMPARE(log, asked);
        // The card starts with its default text.
        progress.prepend(mode == FoodScanModel::Label ? QStringLiteral("Reading the package…")
                                                      : QStringLiteral("Looking at your food…"));
        QCOMPARE(shown, progress);
        QCOMPARE(int(sheet.phase()), phase);
        QCOMPARE(sheet.failureText(), message);
        // A result gives exactly one "success"; a failure is silent.
        QCOMPARE(haptics->played, phase == FoodScanModel::Failed ? QStringList{} : QStringList{"success"});
        if (phase == FoodScanModel::LabelResult) {
            QCOMPARE(sheet.name(), QStringLiteral("Skyr"));
            // The scripted facts carry no serving size, so the amount stays at its default of 100
            // g.
            QCOMPARE(sheet.gramsText(), QStringLiteral("100"));
        }
        if (phase == FoodScanModel::FoodResult) {
            QCOMPARE(sheet.name(), QStringLiteral("Pasta"));
            QCOMPARE(sheet.items()->count(), 1);
        }
    }

    // A failure on the way to a server offers the same photo again, and retry() scans it anew;
    // a photo that was read and found wanting (or a key that was refused) is not tried again.
    void retryOnlyWhenThePhotoIsNotToBlame_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<Script>("script");
        QTest::addColumn<bool>("retry");
        const auto L = int(FoodScanModel::Label);
        const auto F = int(FoodScanModel::Food);
        // No key and no parsed values, so the label rows up to the point where the key is set all
        // fail after the rows. What varies is the outcome of the lookup, and that decides whether
        // a retry is offered.
        Script s;
        s.code = QStringLiteral("8710398527141");
        s.lookup = ProductLookup::Unknown;
        QTest::newRow("barcode unknown, table unread") << L << s << false;
        const QList<std::pair<const char *, ProductLookup::Outcome>> unreached = {
            {"no connection", ProductLookup::Offline},
            {"untrusted server", ProductLookup::Untrusted},
            {"no answer in time", ProductLookup::TimedOut},
            {"no usable answer", ProductLookup::Failed},
        };
        // The outcome stays in s after the loop, so the first row with a key below still runs with
        // the last one, Failed.
        for (const auto &[name, outcome] : unreached) {
            s.lookup = outcome;
            QTest::addRow("lookup: %s, table unread", name) << L << s << true;
        }
        s.key = true;
        // The lookup alone would allow a retry, but the failure shown is now Claude's refusal of
        // the key, and the retry follows the failure that is shown.
        s.claudeLabel = Attempt<NutritionFacts>(SourceFailure{keyFailure});
        QTest::newRow("lookup failed, Claude refuses the key") << L << s << false;
        // The second member of SourceFailure, true here, marks a failure worth trying again. It
        // makes the difference from the refused key above and is enough by itself, as the lookup
        // goes back to Unknown.
        s.claudeLabel = Attempt<NutritionFacts>(SourceFailure{QStringLiteral("No connection. Check your internet."), true});
        s.lookup = ProductLookup::Unknown;
        QTest::newRow("barcode unknown, Claude unreached") << L << s << true;
        s = {};
        QTest::newRow("no barcode, table unread") << L << s << false;
        s.server = Attempt<FoodEstimate>(SourceFailure{offline, true});
        QTest::newRow("plate: no internet, nothing guessed") << F << s << true;
        // Same road as the row above, but without the mark: the server did answer, so sending the
        // same photo again is not offered.
        s.server = Attempt<FoodEstimate>(SourceFailure{QStringLiteral("Try another photo.")});
        QTest::newRow("plate: the backend refuses the photo") << F << s << false;
    }
    // Scans once, then calls retry() whether or not it is offered, and expects the same failure
    // either way. The script does not change between the runs, so a real second scan must ask the
    // same sources in the same order.
    void retryOnlyWhenThePhotoIsNotToBlame() {
        QFETCH(int, mode);
        QFETCH(Script, script);
        QFETCH(bool, retry);
        QStringList log;
        FoodScanService service(scripted(script, &log), {});
        FoodScanModel sheet;
        sheet.setService(&service);
        sheet.setMode(FoodScanModel::Mode(mode));
        log.clear();  // the sheet asked for the key to word its note
        sheet.use(somePhoto(), {});
        QTRY_COMPARE(service.running(), 0);
        QCOMPARE(sheet.phase(), FoodScanModel::Failed);
        QCOMPARE(sheet.canRetry(), retry);
        const QString failure = sheet.failureText();
        const QStringList asked = log;

        log.clear();
        sheet.retry();
        // Where no retry is allowed nothing was started, and this passes at once.
        QTRY_COMPARE(service.running(), 0);
        QCOMPARE(sheet.hasImage(), true);
        QCOMPARE(sheet.phase(), FoodScanModel::Failed);
        QCOMPARE(sheet.failureText(), failure);
        // Tried again: the same sources asked again; otherwise nothing asked at all.
        QCOMPARE(log, retry ? asked : QStringList());
    }

    // The sheet is left in its first mode, which is the label. A serving size of 30 takes the
    // place of the default 100 g, and the scanned name replaces the one typed before.
    void servingSizeFillsTheGrams() {
        QStringList log;
        Script s;
        s.parsed = facts(50, 2);
        s.parsed.servingGrams = 30;
        FoodScanService service(scripted(s, &log), {});
        FoodScanModel sheet;
        sheet.setService(&service);
        sheet.setName(QStringLiteral("typed"));
        sheet.use(somePhoto(), {});
        // Checked without waiting: the scripted sources never suspend, so the whole scan has run
        // by the time use() returns.
        QCOMPARE(sheet.gramsText(), QStringLiteral("30"));
        QCOMPARE(sheet.name(), QStringLiteral("Skyr"));
    }

    // The key is read once, when the scan starts.
    void keyReadOncePerScan() {
        int reads = 0;
        Gate gate;
        // Just two sources are set, since a plate scan without a key that gets its answer from the
        // server needs no others.
        ScanSources src;
        src.savedKey = [&reads]() -> std::optional<QString> { ++reads; return std::nullopt; };
        src.server = [&gate](Photo, QString, std::function<void(Stage)>) {
            return after(&gate, Attempt<FoodEstimate>(estimate(FoodEstimate::Source::Server)));
        };
        FoodScanService service(src, {});
        FoodScanModel sheet;
        sheet.setService(&service);
        sheet.setMode(FoodScanModel::Food);
        // Setting the service and the mode may already have read the key for the sheet's note.
        // Counting starts here so that only the scan's own reads are seen.
        reads = 0;
        sheet.use(somePhoto(), {});
        gate.open();
        QTRY_COMPARE(sheet.phase(), FoodScanModel::FoodResult);
        QCOMPARE(reads, 1);
    }

    // Reset while the barcode is looked up: the stale scan starts nothing more and writes nothing.
    void resetDuringBarcodeLookup() {
        QStringList log;
        Gate gate;
        ScanSources src = scripted({}, &log);
        src.findBarcode = [&gate, &log](Photo) {
            log.append(QStringLiteral("barcode"));
            // Answers with a code, so a scan that was still current would go on to look up the
            // product.
            return after(&gate, std::optional<QString>(QStringLiteral("123")));
        };
        FoodScanService service(src, {});
        FoodScanModel sheet;
        sheet.setService(&service);
        sheet.use(somePhoto(), {});
        // The scan is suspended in findBarcode at this point. The listener below is connected
        // after the reset, so it would hear only what the stale scan writes.
        sheet.reset();
        QStringList shown;
        connect(&sheet, &FoodScanModel::workingTextChanged, this, [&] { shown.append(sheet.workingText()); });
        gate.open();
        // A stale scan still has to finish and be counted out; it may not stay suspended in the
        // service.
        QTRY_COMPARE(service.running(), 0);
        QVERIFY(!log.contains(QStringLiteral("product")));
        QVERIFY(!log.contains(QStringLiteral("rows")));
        QCOMPARE(shown, QStringList{});
        QCOMPARE(sheet.phase(), FoodScanModel::Pick);
        QVERIFY(!sheet.hasImage());
        QCOMPARE(haptics->played, QStringList{});
    }

    // A label scan that went stale while the label was read does not send the photo to Claude.
    void staleLabelScanDoesNotAskClaude() {
        QStringList log;
        Gate gate;
        Script s;
        s.key = true;
        // Claude would give a good result here, so only the check that the scan is current can
        // keep it from being asked.
        s.claudeLabel = Attempt<NutritionFacts>(facts(10, 1));
        ScanSources src = scripted(s, &log);
        // Answers empty facts, which together with the saved key would lead to Claude next.
        src.readLabel = [&gate](Photo) { return after(&gate, NutritionFacts{}); };
        FoodScanService service(src, {});
        FoodScanModel sheet;
        sheet.setService(&service);
        sheet.use(somePhoto(), {});
        // Changing the mode resets the sheet, which makes the waiting scan stale.
        sheet.setMode(FoodScanModel::Food);
        gate.open();
        QTRY_COMPARE(service.running(), 0);
        QVERIFY(!log.join(' ').contains("claude"));
        QCOMPARE(sheet.phase(), FoodScanModel::Pick);
    }

    // A new photo while the backend polls for the old one: the old scan's progress, failure
    // and guesser never reach the new scan.
    void newPhotoWhileTheBackendPolls() {
        QStringList log;
        Gate first, second;
        // Keeps the first scan's callback beyond its own call, so that the test can report
        // progress for it after the sheet has moved on.
        std::function<void(Stage)> firstProgress;
        int calls = 0;
        ScanSources src = scripted({}, &log);
        src.server = [&](Photo, QString, std::function<void(Stage)> progress) {
            // The first scan will fail and the second will succeed. If the two were mixed up, the
            // final phase would show it.
            if (++calls == 1) {
                firstProgress = progress;
                progress(Stage::waiting(3));
                return after(&first, Attempt<FoodEstimate>(SourceFailure{offline}));
            }
            return after(&second, Attempt<FoodEstimate>(estimate(FoodEstimate::Source::Server)));
        };
        FoodScanService service(src, {});
        FoodScanModel sheet;
        sheet.setService(&service);
        sheet.setMode(FoodScanModel::Food);
        sheet.use(somePhoto(), {});
        QCOMPARE(sheet.workingText(), QStringLiteral("In line: 3 ahead of you…"));
        sheet.reset();
        sheet.use(somePhoto(), {});
        QCOMPARE(sheet.workingText(), QStringLiteral("Looking at your food…"));
        // A late report from the abandoned scan. The text must stay the new scan's default.
        firstProgress(Stage::checking());
        QCOMPARE(sheet.workingText(), QStringLiteral("Looking at your food…"));
        // The new scan is finished first, so the old failure arrives when a result is already on
        // screen. That is the order in which it could do harm: replace the result, or ask the
        // guesser.
        second.open();
        QTRY_COMPARE(sheet.phase(), FoodScanModel::FoodResult);
        first.open();
        QTRY_COMPARE(service.running(), 0);
        QCOMPARE(sheet.phase(), FoodScanModel::FoodResult);
        QCOMPARE(sheet.failureText(), QString());
        QVERIFY(!log.contains(QStringLiteral("guess")));
        // One effect for the two scans: the stale one plays nothing when it ends.
        QCOMPARE(haptics->played, QStringList{"success"});
    }

    // The sheet goes away mid-scan: the scan ends quietly when its source answers.
    void sheetDestroyedMidScan() {
        QStringList log;
        Gate gate;
        Script s;
        s.guess = estimate(FoodEstimate::Source::Phone);
        ScanSources src = scripted(s, &log);
        std::function<void(Stage)> keptProgress;
        src.server = [&](Photo, QString, std::function<void(Stage)> progress) {
            keptProgress = progress;
            return after(&gate, Attempt<FoodEstimate>(SourceFailure{offline}));
        };
        FoodScanService service(src, {});
        auto *sheet = new FoodScanModel;
        sheet->setService(&service);
        sheet->setMode(FoodScanModel::Food);
        sheet->use(somePhoto(), {});
        // Makes sure that the scan really is suspended before the sheet is deleted; otherwise the
        // rest would prove nothing.
        QCOMPARE(service.running(), 1);
        delete sheet;
        // The callback outlives the sheet, and calling it must not reach the deleted object. The
        // same goes for the failure that the gate lets through next.
        keptProgress(Stage::checking());
        gate.open();
        QTRY_COMPARE(service.running(), 0);
        QVERIFY(!log.contains(QStringLiteral("guess")));
        QCOMPARE(haptics->played, QStringList{});
    }

    // Close ends the sheet: a scan that answers afterwards changes nothing.
    void closedSheetIgnoresItsScan() {
        QStringList log;
        Gate gate;
        ScanSources src = scripted({}, &log);
        // Answers that there is no barcode, after which a current scan would read the rows.
        src.findBarcode = [&gate](Photo) { return after(&gate, std::optional<QString>()); };
        FoodScanService service(src, {});
        FoodScanModel sheet;
        sheet.setService(&service);
        sheet.use(somePhoto(), {});
        sheet.close();
        gate.open();
        QTRY_COMPARE(service.running(), 0);
        // Closing does not reset: the phase stays where it was, while reset() would have put it
        // back to Pick.
        QCOMPARE(sheet.phase(), FoodScanModel::Working);
        QVERIFY(!log.contains(QStringLiteral("rows")));
        QCOMPARE(haptics->played, QStringList{});
    }
};

// The tests need an event loop for the waits but no window system, so the guiless variant is
// enough.
QTEST_GUILESS_MAIN(TstScanPipeline)
#include "tst_scanpipeline.moc"
