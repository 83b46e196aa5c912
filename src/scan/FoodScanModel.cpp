/*
 * Drives the scan sheet from picking a photo to logging the food. A photo comes in directly or
 * through a background file load, is handed to the scan service, and the service's answer comes
 * back as facts, an estimate or a failure, each of which sets the phase that the view shows. The
 * user's edits to name, amount and items are kept beside that phase, and the logged amounts are
 * computed from them. A token is replaced whenever a scan starts or is given up, so late answers
 * can be told from current ones. Once the sheet has ended, by logging or closing, it takes no new
 * photo and logs nothing more.
 */
#include "scan/FoodScanModel.h"

#include "nutrition/TrackerStore.h"
#include "platform/desktop/Haptics.h"
#include "platform/secrets/Keychain.h"
#include "platform/text/NumberReader.h"
#include "platform/text/UserText.h"
#include "scan/ClaudeCoach.h"
#include "scan/FoodScanService.h"
#include "scan/Logging.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFutureWatcher>
#include <QImageReader>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>

namespace scan {

using FoodScanSheet::fmt;
using Phase = FoodScanSheet::Phase;

namespace {

// The preview is only ever drawn in a box 210 points high across the sheet (350 x 210, twice
// that on a dense screen): a long side of 800 pixels covers it, and one above 1024 is wasted.
constexpr int previewCover = 800;
constexpr int previewSide = 1024;
// Beyond this a photo is refused rather than decoded (a phone's photo is 12 to 50 million).
constexpr qint64 maxPixels = 120'000'000;

// Both parts are filled or both are null, so testing the photo is enough to know that the load
// worked.
struct LoadedPhoto {
    Photo photo;
    QImage preview;
};

// Off the GUI thread: the file's bytes for the sources and a small upright copy to show.
// Nothing when the file cannot be read, is too large, or is no image.
LoadedPhoto loadPhoto(const QString &path, bool removeAfter) {
    Photo photo = Photo::fromFile(path);
    // The file goes as soon as its bytes are in memory, before any check, so the early returns
    // below need no clean-up of their own.
    if (removeAfter)
        QFile::remove(path);
    if (photo.isNull())
        return {};
    // The buffer reads straight from photo.encoded, so the photo must stay in place until the
    // reader is done; it is moved out in the last line.
    QBuffer buffer(&photo.encoded);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    // The size is asked for before any pixels are decoded, so a huge image costs no memory for its
    // bitmap. The product is taken in 64 bits because width times height can overflow an int.
    if (!size.isValid() || qint64(size.width()) * size.height() > maxPixels)
        return {};
    // The reader's size is before the orientation; a fit in the square needs no swap. A
    // JPEG decodes directly at a half, a quarter or an eighth of its size: the smallest of
    // those that still covers the preview, with no second scaling pass.
    const int longSide = std::max(size.width(), size.height());
    // A long side of 4000 halves to 2000 and then 1000; 500 would no longer cover 800, so the
    // denominator stops at 4. At 12000 it stops at the limit of 8 and leaves 1500, which the next
    // step fits to 1024. At 1500 it stays 1, since 750 is too small, and the same step applies.
    int denominator = 1;
    while (denominator < 8 && longSide / (denominator * 2) >= previewCover)
        denominator *= 2;
    // Integer division can turn the short side of a very narrow image into 0, which is no valid
    // size, so each side is kept at 1 or more here and after the fit below.
    QSize scaled(std::max(1, size.width() / denominator), std::max(1, size.height() / denominator));
    if (std::max(scaled.width(), scaled.height()) > previewSide)
        scaled = scaled.scaled(previewSide, previewSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    reader.setScaledSize(scaled);
    QImage preview = reader.read();
    if (preview.isNull())
        return {};
    return {std::move(photo), std::move(preview)};
}

}  // namespace

// The built-in foods fill the choice list until a service brings its table, so the list works
// without one.
FoodScanModel::FoodScanModel(QObject *parent) : QObject(parent) {
    connect(&m_items, &FoodItemsModel::totalsChanged, this, &FoodScanModel::eatenChanged);
    m_choices.setTable(FoodChoice::basics());
    // A key in a keyring still locked when the sheet asked is there once the user unlocks it.
    connect(platform::Keychain::events(), &platform::KeychainEvents::answered, this, [this](const QString &account) {
        if (account == QLatin1String(ClaudeCoach::keyAccount))
            readKey();
    });
}

FoodScanModel::~FoodScanModel() = default;

// The service may be set or cleared at any time. With a new one, the cached table shows at once
// and the refreshed one replaces it when it arrives.
void FoodScanModel::setService(FoodScanService *service) {
    if (service == m_service)
        return;
    m_service = service;
    emit serviceChanged();
    if (!m_service)
        return;
    // setMode() does this preparation too, but can't when the mode is set before the service; this
    // covers that order.
    if (m_mode == Label)
        m_service->prepareLabelReading();
    readKey();
    m_choices.setTable(m_service->cachedTable());
    refreshTable();
}

void FoodScanModel::setTracker(nutrition::TrackerStore *tracker) {
    if (tracker == m_tracker)
        return;
    m_tracker = tracker;
    emit trackerChanged();
}

// QML calls this after the initial properties are set, so the service, if bound in QML, is there
// to be asked.
void FoodScanModel::componentComplete() {
    readKey();
}

// No service counts as no key. The note is signalled as well because its wording for food photos
// depends on the key.
void FoodScanModel::readKey() {
    const bool has = m_service && m_service->hasKey();
    if (has == m_hasKey)
        return;
    m_hasKey = has;
    emit hasKeyChanged();
    emit noteChanged();
}

// Asks at most once in the sheet's life. The flag is set after the test for a service, so a call
// without one does not use up that single request.
void FoodScanModel::refreshTable() {
    if (m_tableAsked || !m_service)
        return;
    m_tableAsked = true;
    auto refresh = m_service->refreshTable();
    // Delivered only while this sheet lives.
    QCoro::connect(std::move(refresh), this, [this](const QList<FoodChoice> &table) {
        m_choices.setTable(table);
    });
}

// The reset comes last and drops the photo and any result, because they belong to the mode just
// left.
void FoodScanModel::setMode(Mode mode) {
    if (mode == m_mode)
        return;
    m_mode = mode;
    if (m_mode == Label && m_service)
        m_service->prepareLabelReading();
    emit modeChanged();
    emit noteChanged();
    reset();
}

void FoodScanModel::setName(const QString &name) {
    if (name == m_name)
        return;
    m_name = platform::UserText::bounded(name, platform::UserText::maxTitle);
    emit nameChanged();
}

// The text is kept as typed and read as a number only when the amounts are computed, so typing is
// never rewritten halfway.
void FoodScanModel::setGramsText(const QString &text) {
    if (text == m_gramsText)
        return;
    m_gramsText = text;
    emit gramsTextChanged();
    emit eatenChanged();
}

void FoodScanModel::setServings(double servings) {
    // Clamping a NaN would let it through, so values that are not finite are refused first.
    if (!std::isfinite(servings))
        return;
    servings = std::clamp(servings, 0.5, 20.0);
    // Compared after clamping: at 20 servings a further step up ends here without a signal.
    if (servings == m_servings)
        return;
    m_servings = servings;
    emit servingsChanged();
    emit eatenChanged();
}

// The hint is passed along when a scan starts, so a change during a scan affects the next one. A
// reset leaves it in place.
void FoodScanModel::setHint(const QString &hint) {
    if (hint == m_hint)
        return;
    m_hint = platform::UserText::bounded(hint, platform::UserText::maxScanNote);
    emit hintChanged();
}

QString FoodScanModel::title() const {
    return m_mode == Label ? QStringLiteral("Scan packaging") : QStringLiteral("Photo of food");
}

QString FoodScanModel::pickSymbol() const {
    return m_mode == Label ? QStringLiteral("barcode.viewfinder") : QStringLiteral("fork.knife");
}

QString FoodScanModel::pickTitle() const {
    return m_mode == Label ? QStringLiteral("Exact numbers from the package")
                           : QStringLiteral("Every food with its grams");
}

QString FoodScanModel::pickSubtitle() const {
    return m_mode == Label ? QStringLiteral("Photo of the barcode or the nutrition table.")
                           : QStringLiteral("The AI lists what's on your plate. You can fix every amount.");
}

QStringList FoodScanModel::tips() const {
    if (m_mode == Label)
        return {QStringLiteral("Barcode in the photo = exact numbers"), QStringLiteral("Or the nutrition table, straight on"),
                QStringLiteral("Good light, no glare")};
    return {QStringLiteral("Take it from above"), QStringLiteral("The whole plate in view"),
            QStringLiteral("Name tricky things in the box below")};
}

QString FoodScanModel::note() const {
    if (m_mode == Label)
        return QStringLiteral("Barcodes are looked up in Open Food Facts, a free food database. Only the barcode number is sent.");
    if (m_hasKey)
        return QStringLiteral("The photo is sent to Claude (with your own API key). It lists each food with grams.");
    return QStringLiteral("Free: our own AI looks at the photo (about a minute) and lists each food with grams. "
                          "The numbers come from a nutrition table.");
}

// A text set by the service goes first; an empty one brings back the default for the mode.
QString FoodScanModel::workingText() const {
    if (!m_workingText.isEmpty())
        return m_workingText;
    return m_mode == Label ? QStringLiteral("Reading the package…") : QStringLiteral("Looking at your food…");
}

// The barcode is tested first, so facts marked as both barcode and AI are shown as found by
// barcode.
QString FoodScanModel::labelSource() const {
    const NutritionFacts &f = m_phase.facts;
    if (f.fromBarcode)
        return QStringLiteral("Found by barcode (Open Food Facts)");
    return f.fromAI ? QStringLiteral("Read by Claude") : QStringLiteral("Read from the label");
}

QString FoodScanModel::labelSourceSymbol() const {
    return m_phase.facts.fromBarcode ? QStringLiteral("barcode") : QStringLiteral("checkmark.seal.fill");
}

// The grams of a serving are named only when they are known; facts per serving can come without
// them.
QString FoodScanModel::basisText() const {
    const NutritionFacts &f = m_phase.facts;
    if (f.per100)
        return QStringLiteral("Per 100 g");
    if (f.servingGrams)
        return QStringLiteral("Per serving (") + fmt(*f.servingGrams) + QStringLiteral(" g)");
    return QStringLiteral("Per serving");
}

QString FoodScanModel::labelNote() const {
    return m_phase.facts.fromBarcode
        ? QStringLiteral("From the free Open Food Facts database. Check the numbers with the package.")
        : QStringLiteral("Check the numbers with the package. Something wrong? Take a sharper photo, or use Custom.");
}

QString FoodScanModel::servingsText() const {
    return fmt(m_servings) + (m_servings == 1 ? QStringLiteral(" serving") : QStringLiteral(" servings"));
}

// Gives the share of 100 g: "150" gives 1.5. Unreadable text and amounts above maxGrams give 0
// rather than the nearest limit, so a typing slip shows as nothing eaten. Negative amounts also
// give 0.
double FoodScanModel::gramsFactor(const QString &gramsText) {
    const std::optional<double> grams = platform::readNumber(gramsText);
    if (!grams || !std::isfinite(*grams) || *grams > maxGrams)
        return 0;
    return std::max(*grams, 0.0) / 100;
}

// Facts per 100 g follow the typed grams and facts per serving follow the number of servings; the
// other field has no effect on the result.
double FoodScanModel::factor() const {
    return m_phase.facts.per100 ? gramsFactor(m_gramsText) : m_servings;
}

// With 250 kcal per 100 g and "40" typed, the factor is 0.4 and the result 100 kcal. A missing
// value counts as 0 here, while number() keeps it apart from a real zero.
Macros FoodScanModel::eaten() const {
    const NutritionFacts &f = m_phase.facts;
    // Values that are not numbers never reach a tile or the log.
    const auto value = [](const std::optional<double> &v) { return v && std::isfinite(*v) ? *v : 0.0; };
    return Macros{value(f.kcal), value(f.protein), value(f.carbs), value(f.fat)}.scaled(factor());
}

QString FoodScanModel::foodSource() const {
    switch (m_phase.estimate.source) {
    case FoodEstimate::Source::Server: return QStringLiteral("Estimated by the free Steadfell AI");
    case FoodEstimate::Source::Claude: return QStringLiteral("Estimated by Claude");
    case FoodEstimate::Source::Phone: return QStringLiteral("Rough guess on your phone (no internet)");
    }
    return {};
}

QString FoodScanModel::foodSourceSymbol() const {
    return m_phase.estimate.source == FoodEstimate::Source::Phone ? QStringLiteral("iphone") : QStringLiteral("sparkles");
}

// An invalid QVariant reaches QML as undefined, so the view can tell a missing value from 0.
QVariant FoodScanModel::number(const std::optional<double> &value) {
    if (!value || !std::isfinite(*value))
        return {};
    return *value;
}

// The eaten amounts depend on the facts inside the phase, so both signals go out together.
void FoodScanModel::setPhase(const Phase &phase) {
    m_phase = phase;
    emit phaseChanged();
    emit eatenChanged();
}

void FoodScanModel::use(const Photo &photo, const QImage &preview) {
    // One photo at a time: a camera shot and a slow file load can both arrive.
    if (m_ended || hasImage() || photo.isNull())
        return;
    m_photo = photo;
    m_preview = preview;
    emit imageChanged();
    scan();
}

void FoodScanModel::retry() {
    // Only a failure on the way to a server is tried again: a photo that was read and found
    // wanting would fail the same way.
    if (m_ended || !hasImage() || m_phase.kind != Phase::Failed || !m_phase.retry)
        return;
    scan();
}

void FoodScanModel::scan() {
    // The new token tells this scan's answer from that of an earlier one. It is also replaced by
    // reset(), add() and close(), which makes a scan still running outdated.
    m_token = QUuid::createUuid();
    m_workingText.clear();
    emit workingTextChanged();
    // The working phase is set before the service starts, so an answer given during start() is not
    // overwritten by it.
    setPhase(Phase::working());
    if (m_service) {
        // The mode is converted by its number, so both enums must give the same number to the same
        // mode.
        m_service->start(this, m_photo, ScanMode(m_mode), m_token, m_hint);
        return;
    }
    // Nothing can read the photo: the sheet says the scan failed rather than work for ever.
    qCWarning(lcScan) << "Scan not started: the sheet has no scan service";
    fail(m_mode == Label ? ScanTexts::labelFailed : ScanTexts::foodFailed);
}

void FoodScanModel::loadFile(const QUrl &file, bool removeAfter) {
    // An address without the file scheme is taken as a path as it stands.
    const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
    // A sheet that has ended loads nothing, but a file the caller wanted gone is still deleted
    // here, as no load will do it.
    if (m_ended || path.isEmpty()) {
        if (removeAfter && !path.isEmpty())
            QFile::remove(path);
        return;
    }
    // A counter rather than a flag, because loads can overlap: loading ends when the last of them
    // has finished.
    ++m_loads;
    emit loadingChanged();
    // The watcher is a child: a sheet that closed meanwhile never hears of the result.
    auto *watcher = new QFutureWatcher<LoadedPhoto>(this);
    // Connected before the future is set, so that the finished signal can't be missed.
    connect(watcher, &QFutureWatcher<LoadedPhoto>::finished, this, [this, watcher] {
        const LoadedPhoto loaded = watcher->result();
        // The watcher is still sending its signal here, so it is deleted later from the event
        // loop. The result was copied before that.
        watcher->deleteLater();
        --m_loads;
        emit loadingChanged();
        if (!loaded.photo.isNull())
            use(loaded.photo, loaded.preview);
    });
    watcher->setFuture(QtConcurrent::run(loadPhoto, path, removeAfter));
}

// Gives a path and creates no file. The random id keeps one shot from overwriting another in the
// temporary folder.
QString FoodScanModel::cameraFile() const {
    return QDir::temp().filePath(QStringLiteral("brimlow-scan-%1.jpg").arg(QUuid::createUuid().toString(QUuid::WithoutBraces)));
}

void FoodScanModel::reset() {
    // The token changes first, so that an answer to the dropped scan no longer counts as current
    // while the fields are cleared.
    m_token = QUuid::createUuid();
    m_photo = {};
    m_preview = {};
    emit imageChanged();
    setName({});
    setGramsText(QStringLiteral("100"));
    if (m_servings != 1) {
        // Set directly, with no eatenChanged of its own; setPhase() below sends that signal for
        // the whole reset.
        m_servings = 1;
        emit servingsChanged();
    }
    m_items.setItems({});
    m_workingText.clear();
    emit workingTextChanged();
    // The phase comes after the fields, so a view that reacts to the pick phase finds them already
    // cleared.
    setPhase(Phase::pick());
    readKey();
}

// Half a serving a step. setServings() holds the range, so a step down from 0.5 stays at 0.5.
void FoodScanModel::stepServings(int direction) {
    setServings(m_servings + (direction < 0 ? -0.5 : 0.5));
}

// Writes the serving into the grams field as if typed, which updates the amounts too. Without a
// known serving it does nothing.
void FoodScanModel::useServing() {
    if (m_phase.facts.servingGrams)
        setGramsText(fmt(*m_phase.facts.servingGrams));
}

void FoodScanModel::addLabel() {
    if (m_phase.kind != Phase::Label || !canAddLabel())
        return;
    add(QStringLiteral("Scanned food"), eaten());
}

// Uses the edited rows rather than the items inside the estimate, so removed and resized foods
// count as the user left them. The estimate just gives the fallback name, or "Meal" if it has
// none.
void FoodScanModel::addFood() {
    if (m_phase.kind != Phase::Food || m_items.count() == 0)
        return;
    const QString fallback = m_phase.estimate.name.isEmpty() ? QStringLiteral("Meal") : m_phase.estimate.name;
    add(fallback, m_items.totals());
}

// The index counts in the table as it is now. A refresh can replace the table while the sheet is
// open, so the range is checked at each call.
void FoodScanModel::addChoice(int tableIndex) {
    const QList<FoodChoice> &table = m_choices.table();
    if (tableIndex < 0 || tableIndex >= table.size())
        return;
    const FoodChoice &c = table.at(tableIndex);
    FoodItem item;
    item.name = c.name;
    item.grams = c.portion;
    // The table's values are taken as they are, per 100 g; the portion sets just the starting
    // grams.
    item.per100 = {c.kcal, c.protein, c.carbs, c.fat};
    item.matched = true;
    item.added = false;
    item.drink = c.drink;
    m_items.append(item);
}

// Both kinds of result are logged through here. The checks all come before m_ended is set, so a
// refused entry leaves the sheet open and usable.
void FoodScanModel::add(const QString &fallback, const Macros &amounts) {
    if (m_ended)
        return;
    if (!m_tracker) {
        qCWarning(lcScan) << "Food not logged: the scan sheet has no food log";
        return;
    }
    // Grams of protein, carbs and fat keep one decimal: 12.34 becomes 123.4, then 123, then 12.3.
    // Calories are rounded to whole numbers.
    const auto tenth = [](double v) { return std::round(v * 10) / 10; };
    nutrition::FoodEntry entry;
    entry.id = QUuid::createUuid();
    const QString trimmed = m_name.trimmed();
    // The typed name wins; one made of spaces alone counts as empty and the fallback is used.
    entry.name = trimmed.isEmpty() ? fallback : trimmed;
    entry.kcal = std::round(amounts.kcal);
    entry.protein = tenth(amounts.protein);
    entry.carbs = tenth(amounts.carbs);
    entry.fat = tenth(amounts.fat);
    entry.time = platform::Timestamp::now();
    // eaten() already replaces label values that are not finite, but the totals of a plate come
    // here as summed, so the finished entry is checked.
    if (!entry.hasFiniteAmounts()) {
        qCWarning(lcScan) << "Food not logged: an amount is not a finite number";
        return;
    }
    // Ended before the entry is added, so a second tap, or a call made while the log is updating,
    // can't add the food twice.
    m_ended = true;
    m_token = QUuid::createUuid();
    m_tracker->add(entry);
    platform::Haptics::instance()->success();
    emit dismissRequested();
}

// Ends the sheet without logging. The new token makes the answer of a running scan outdated.
void FoodScanModel::close() {
    m_ended = true;
    m_token = QUuid::createUuid();
    emit dismissRequested();
}

void FoodScanModel::setWorkingText(const QString &text) {
    if (text == m_workingText)
        return;
    m_workingText = text;
    emit workingTextChanged();
}

// The fields are filled before the phase changes, so the label view opens with the right values.
// The grams start at the known serving, or at 100 without one, and the servings at 1.
void FoodScanModel::showFacts(const NutritionFacts &facts) {
    setName(facts.name);
    setGramsText(fmt(facts.servingGrams.value_or(100)));
    setServings(1);
    setPhase(Phase::label(facts));
}

// The items are copied into the editable list, and the phase keeps the estimate as it came, for
// its name and source.
void FoodScanModel::showEstimate(const FoodEstimate &estimate) {
    setName(estimate.name);
    m_items.setItems(estimate.items);
    setPhase(Phase::food(estimate));
}

// The retry flag is stored in the phase, where retry() looks for it; without it that call does
// nothing.
void FoodScanModel::fail(const QString &message, bool retry) {
    setPhase(Phase::failed(message, retry));
}

}  // namespace scan
