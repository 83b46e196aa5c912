/*
 * Works through the sources of one scan in order and puts a single outcome on the sheet, a result
 * or a failure text. A label goes from barcode lookup to reading the printed table and then, with
 * a saved key, to Claude. A plate goes to Claude alone when there is a key, otherwise to the
 * server with a local guess as fallback. Each step hands over only when it brought nothing usable,
 * and the scan token is compared again after waiting, before the sheet is touched.
 */
#include "scan/FoodScanPipeline.h"

#include "platform/desktop/Haptics.h"
#include "scan/FoodScanModel.h"

namespace scan {

QString ScanTexts::lookingUp(const QString &code) {
    return QStringLiteral("Looking up barcode ") + code + QStringLiteral("…");
}

QString ScanTexts::barcodeUnknown(const QString &code) {
    return QStringLiteral("Open Food Facts has no nutrition values for barcode ") + code +
           QStringLiteral(", and the nutrition table couldn't be read. Take a sharper photo of the table, straight "
                          "on, with good light.");
}

QString ScanTexts::barcodeUnknownUnreadable(const QString &code) {
    return QStringLiteral("Open Food Facts has no nutrition values for barcode ") + code +
           QStringLiteral(", and nutrition labels can't be read on this computer: its text recognition is missing or "
                          "broken. Use Custom.");
}

QString ScanTexts::barcodeOffline(const QString &code) {
    return QStringLiteral("No internet. Barcode ") + code +
           QStringLiteral(" is looked up online, so connect and try again.");
}

QString ScanTexts::barcodeUntrusted(const QString &code) {
    return QStringLiteral("Couldn't connect securely to Open Food Facts to look up barcode ") + code +
           QStringLiteral(". If this Wi-Fi has a sign-in page, sign in first, then try again.");
}

QString ScanTexts::barcodeTimedOut(const QString &code) {
    return QStringLiteral("Open Food Facts didn't answer in time for barcode ") + code +
           QStringLiteral(". Check your connection and try again.");
}

QString ScanTexts::barcodeLookupFailed(const QString &code) {
    return QStringLiteral("Open Food Facts couldn't look up barcode ") + code +
           QStringLiteral(" right now. Try again in a moment.");
}

QString ScanTexts::stage(const platform::BackendJob::Stage &stage) {
    using Stage = platform::BackendJob::Stage;
    switch (stage.kind) {
    case Stage::Waiting:
        // Nobody ahead reads as starting: 0 gives "Starting…", 2 gives "In line: 2 ahead of you…".
        if (stage.ahead >= 1)
            return QStringLiteral("In line: ") + QString::number(stage.ahead) + QStringLiteral(" ahead of you…");
        return QStringLiteral("Starting…");
    case Stage::Sending:
        return QStringLiteral("Sending your photo…");
    case Stage::Checking:
        return QStringLiteral("The AI is looking at your food… (about a minute)");
    }
    return {};
}

namespace {

// Picked after each lookup, before it is known whether the table or Claude will still supply
// numbers, so a successful outcome must be accepted here too.
QString barcodeFailure(ProductLookup::Outcome outcome, const QString &code) {
    switch (outcome) {
    case ProductLookup::Offline:
        return ScanTexts::barcodeOffline(code);
    case ProductLookup::Untrusted:
        return ScanTexts::barcodeUntrusted(code);
    case ProductLookup::TimedOut:
        return ScanTexts::barcodeTimedOut(code);
    case ProductLookup::Failed:
        return ScanTexts::barcodeLookupFailed(code);
    case ProductLookup::Found:  // found, but without numbers
    case ProductLookup::Unknown:
        break;
    }
    return ScanTexts::barcodeUnknown(code);
}

// The source's own words win; the fixed text only fills in when it gave none.
QString failureText(const SourceFailure &failure, const QString &fixed) {
    return failure.description.isEmpty() ? fixed : failure.description;
}

// Does not look at the token itself: callers must have checked it with no wait in between, or a
// stale scan would write and buzz.
void showFacts(FoodScanModel *sheet, const NutritionFacts &facts) {
    sheet->showFacts(facts);
    platform::Haptics::instance()->success();
}

void showEstimate(FoodScanModel *sheet, const FoodEstimate &estimate) {
    sheet->showEstimate(estimate);
    platform::Haptics::instance()->success();
}

}  // namespace

// The awaited tasks are made locals first: GCC 12 frees a temporary passed straight into
// co_await twice.
QCoro::Task<> analyze(QPointer<FoodScanModel> sheet, Photo photo, ScanMode mode, QUuid token,
                      QString hint, ScanSources sources) {
    // The references point at this coroutine's own parameters, which live in its frame across
    // every wait. The guard turns null when the sheet is destroyed, and a newer scan's token makes
    // the comparison fail.
    const auto current = [&] { return sheet && sheet->scanToken() == token; };
    // Read once up front, so a key saved or removed while the scan runs changes nothing for it. A
    // missing function counts as no key.
    const std::optional<QString> key = sources.savedKey ? sources.savedKey() : std::nullopt;

    if (mode == ScanMode::Label) {
        NutritionFacts facts;
        auto codeTask = sources.findBarcode(photo);
        const std::optional<QString> code = co_await std::move(codeTask);
        // What the barcode came to, for the failure text: a photo whose code was read is not
        // told that no barcode was found.
        QString fixedFailure = ScanTexts::labelFailed;
        bool lookupUnreached = false;
        if (code) {
            if (!current())
                co_return;
            sheet->setWorkingText(ScanTexts::lookingUp(*code));
            auto productTask = sources.lookUpProduct(*code);
            const ProductLookup product = co_await std::move(productTask);
            if (product.facts)
                facts = *product.facts;
            fixedFailure = barcodeFailure(product.outcome, *code);
            // Only an answer without values leaves the photo to blame; a lookup that got no
            // usable answer is the way to the server's, and the same photo may work next time.
            lookupUnreached = product.outcome != ProductLookup::Unknown && product.outcome != ProductLookup::Found;
        }
        // Also entered after a failed lookup: with no internet, a photo showing both barcode and
        // table can still succeed from the table. A product that came without numbers lands here
        // as well.
        if (!facts.hasNumbers()) {
            if (!current())
                co_return;
            sheet->setWorkingText(ScanTexts::readingTable);
            auto labelTask = sources.readLabel(photo);
            // Replaces whatever the lookup gave; values from the two sources are never mixed.
            facts = co_await std::move(labelTask);
            // Nothing read because nothing here can read: say so, not that the photo is poor.
            if (!facts.hasNumbers() && !lookupUnreached && sources.labelUnreadable && sources.labelUnreadable())
                fixedFailure = code ? ScanTexts::barcodeUnknownUnreadable(*code) : ScanTexts::labelUnreadable;
        }
        std::optional<SourceFailure> labelError;
        if (!facts.hasNumbers() && key) {
            // Claude is paid for by the user: a scan nobody waits for any more does not ask.
            if (!current())
                co_return;
            auto claudeTask = sources.claudeLabel(*key, photo);
            const Attempt<NutritionFacts> read = co_await std::move(claudeTask);
            if (const auto *f = std::get_if<NutritionFacts>(&read))
                facts = *f;
            else
                labelError = std::get<SourceFailure>(read);
        }
        // Needed even after the checks above, since a product with numbers skips both of them and
        // arrives here straight from the lookup's wait.
        if (!current())
            co_return;
        // Claude's own text comes before the barcode text. With the fixed text, either unreached
        // source allows a retry: an offline lookup, an unreadable table and no key give the "No
        // internet" text with retry on. If Claude answered but without numbers, there is no error
        // and the fixed text is shown.
        if (facts.hasNumbers())
            showFacts(sheet, facts);
        else if (labelError && !labelError->description.isEmpty())
            sheet->fail(labelError->description, labelError->unreached);
        else
            sheet->fail(fixedFailure, lookupUnreached || (labelError && labelError->unreached));
        co_return;
    }

    // With a key Claude is the only source for a plate; its failure ends the scan and falls back
    // to neither server nor guess.
    if (key) {
        auto claudeTask = sources.claudeFood(*key, photo, hint);
        const Attempt<FoodEstimate> estimate = co_await std::move(claudeTask);
        if (!current())
            co_return;
        // Only a failure can carry the retry flag. An answer that the photo is no food leaves it
        // off, as the same photo would not help.
        if (const auto *failure = std::get_if<SourceFailure>(&estimate))
            sheet->fail(failureText(*failure, ScanTexts::claudeFailed), failure->unreached);
        else if (const auto &e = std::get<FoodEstimate>(estimate); e.isFood)
            showEstimate(sheet, e);
        else
            sheet->fail(ScanTexts::claudeNotFood);
        co_return;
    }

    // Holds its own copies of guard and token, unlike the check above, so a late call does not
    // depend on this coroutine's frame.
    auto progress = [sheet, token](const platform::BackendJob::Stage &stage) {
        if (sheet && sheet->scanToken() == token)
            sheet->setWorkingText(ScanTexts::stage(stage));
    };
    auto serverTask = sources.server(photo, hint, progress);
    const Attempt<FoodEstimate> answer = co_await std::move(serverTask);
    // "Not food" is a full answer and ends the scan; the guess is made only when the server
    // failed.
    if (const auto *e = std::get_if<FoodEstimate>(&answer)) {
        if (!current())
            co_return;
        if (e->isFood)
            showEstimate(sheet, *e);
        else
            sheet->fail(ScanTexts::serverNotFood);
        co_return;
    }
    // Kept past the guess, which reports no reason of its own: if it finds nothing, the server's
    // error decides both text and retry.
    const SourceFailure serverError = std::get<SourceFailure>(answer);
    if (!current())
        co_return;  // no guess for a scan nobody waits for
    auto guessTask = sources.guess(photo);
    const std::optional<FoodEstimate> guessed = co_await std::move(guessTask);
    if (!current())
        co_return;
    if (guessed)
        showEstimate(sheet, *guessed);
    else
        sheet->fail(failureText(serverError, ScanTexts::foodFailed), serverError.unreached);
}

}  // namespace scan
