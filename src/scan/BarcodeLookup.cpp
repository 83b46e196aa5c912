/*
 * Finds a product's nutrition facts from a photographed barcode. code() runs the detector on the
 * photo and picks a payload through firstCode(); lookUp() turns such a number into an address,
 * fetches the record from Open Food Facts and has facts() read it. Numbers and names from the
 * reply pass through the Outside checks before they are kept, as the database is open to public
 * edits. The outcome keeps an unknown product apart from the ways a lookup can fail, and product()
 * reduces it to the facts alone.
 */
#include "scan/BarcodeLookup.h"

#include "platform/net/WebClient.h"
#include "platform/settings/Config.h"
#include "platform/text/NumberReader.h"
#include "platform/vision/Vision.h"
#include "scan/Logging.h"

#include <QRegularExpression>
#include <cmath>

namespace scan::BarcodeLookup {
namespace {

// Barcodes are searched for at this size: the thinnest bars of a code on a whole package
// stay a few pixels wide, and detection on a larger photo only takes longer.
constexpr double photoSide = 2000;
// A product's few fields are a few kilobytes; anything far longer is not a product record.
constexpr qint64 maxReplyBytes = 4 * 1024 * 1024;

// Compares with ASCII digits because QChar::isDigit() also accepts those of other scripts. Empty
// text is refused, which address() relies on.
bool allDigits(const QString &text) {
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return !text.isEmpty();
}

// A host name (letters, digits, dots and dashes, optionally a port), nothing that could
// change the address's path, user or scheme.
bool isHost(const QString &host) {
    static const QRegularExpression shape(QStringLiteral(
        "^[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*(?::[0-9]{1,5})?$"));
    return host.size() <= 253 && shape.match(host).hasMatch();
}

// White space other than line breaks, trimmed at both ends.
QString trimmedInLine(const QString &text) {
    // isSpace() also covers line breaks, so those are excepted one by one and stay in the text.
    auto blank = [](QChar c) {
        return c.isSpace() && c != QLatin1Char('\n') && c != QLatin1Char('\r') && c != QChar(0x2028) &&
               c != QChar(0x2029) && c != QChar(0x0B) && c != QChar(0x0C) && c != QChar(0x85);
    };
    qsizetype start = 0, end = text.size();
    while (start < end && blank(text[start]))
        ++start;
    while (end > start && blank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

}  // namespace

std::optional<QString> firstCode(const QStringList &payloads) {
    for (const QString &p : payloads) {
        if (p.size() > 7 && allDigits(p))
            return p;
    }
    return std::nullopt;
}

// The photo is taken by value because the coroutine may be suspended while the caller goes on, and
// a reference could then dangle. A photo that yields no bitmap counts as one without barcodes.
QCoro::Task<std::optional<QString>> code(Photo photo) {
    auto detector = platform::vision::barcodes();
    QFuture<QStringList> detecting = platform::vision::run([photo = std::move(photo), detector] {
        const QImage bitmap = upright(photo, photoSide);
        return bitmap.isNull() ? QStringList() : detector->detect(bitmap);
    });
    const QStringList payloads = co_await detecting;
    co_return firstCode(payloads);
}

// The database holds some numbers as text, so both forms are read, with a decimal comma turned
// into a point first: "12,5" is read as "12.5". Other JSON types, such as null, give no value.
std::optional<double> value(const QJsonValue &v) {
    if (v.isDouble())
        return v.toDouble();
    if (v.isString()) {
        QString text = v.toString();
        text.replace(QLatin1Char(','), QLatin1Char('.'));
        return platform::readNumber(text);
    }
    return std::nullopt;
}

// Reads one reply into facts per 100 g. Gives nothing when the product or its nutriments are
// missing, or when neither energy nor protein is usable.
std::optional<NutritionFacts> facts(const QJsonObject &reply) {
    const QJsonValue productValue = reply.value(QStringLiteral("product"));
    if (!productValue.isObject())
        return std::nullopt;
    const QJsonObject product = productValue.toObject();
    const QJsonValue nutrimentsValue = product.value(QStringLiteral("nutriments"));
    if (!nutrimentsValue.isObject())
        return std::nullopt;
    const QJsonObject n = nutrimentsValue.toObject();
    // Open Food Facts is edited by anyone: a value that is negative, not finite, or more than
    // 100 g of food can hold is no value.
    auto read = [&n](const char *key) { return value(n.value(QLatin1String(key))); };

    NutritionFacts f;
    f.kcal = Outside::energy(read("energy-kcal_100g"));
    // Kilojoules step in both when the kcal field is missing and when its value was refused. The
    // sign is tested before the conversion, and the converted figure has to pass the same energy
    // check.
    if (!f.kcal) {
        if (const auto kj = read("energy_100g"); kj && *kj >= 0)
            f.kcal = Outside::energy(kcalFromKilojoules(*kj));
    }
    f.protein = Outside::nutrient(read("proteins_100g"));
    f.carbs = Outside::nutrient(read("carbohydrates_100g"));
    f.fat = Outside::nutrient(read("fat_100g"));
    // Carbohydrates or fat alone do not make a usable record; lookUp() then reports the product as
    // unknown.
    if (!f.kcal && !f.protein)
        return std::nullopt;

    // A missing name does not reject the record; the name just stays empty unless there is a
    // brand.
    const QJsonValue nameValue = product.value(QStringLiteral("product_name"));
    const QString name = nameValue.isString() ? trimmedInLine(Outside::name(nameValue.toString())) : QString();
    QString brand;
    if (const QJsonValue brands = product.value(QStringLiteral("brands")); brands.isString()) {
        // The field is a comma-separated list and only its first brand is used. Empty parts are
        // skipped, so ",Acme,Other" gives "Acme".
        const QStringList parts = brands.toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (!parts.isEmpty())
            brand = trimmedInLine(Outside::name(parts.first()));
    }
    // The brand goes in front unless the name already contains it in some letter case: "Acme" and
    // "Oat Bar" give "Acme Oat Bar", while "ACME Oat Bar" stays as it is. The joined text is new,
    // so it passes the name check again.
    const bool withBrand = !brand.isEmpty() && !name.toLower().contains(brand.toLower());
    f.name = withBrand ? Outside::name(brand + QLatin1Char(' ') + name) : name;
    f.servingGrams = Outside::servingSize(value(product.value(QStringLiteral("serving_quantity"))));
    f.per100 = true;
    f.fromAI = false;
    f.fromBarcode = true;
    return f;
}

// Both parts are checked before they are joined: with digits only, the barcode cannot add a path
// or query of its own. The `fields` list has to name each product field that facts() reads, or the
// reply will lack it.
std::optional<QUrl> address(const QString &barcode) {
    const QString host = platform::Config::get().openFoodFactsHost;
    if (!allDigits(barcode) || !isHost(host))
        return std::nullopt;
    const QUrl url(QStringLiteral("https://") + host + QStringLiteral("/api/v2/product/") + barcode +
                   QStringLiteral(".json?fields=product_name,brands,nutriments,serving_quantity"));
    return url.isValid() ? std::optional<QUrl>(url) : std::nullopt;
}

// For callers that need only the facts: an unknown product and a failed lookup both come back
// empty.
QCoro::Task<std::optional<NutritionFacts>> product(QString barcode, std::chrono::milliseconds timeout) {
    QCoro::Task<ProductLookup> looking = lookUp(std::move(barcode), timeout);
    const ProductLookup found = co_await looking;
    co_return found.facts;
}

// The checks run from the connection to the status to the content, so each outcome is logged with
// its nearest cause. Unknown means the database has nothing usable; the other results without
// facts mean the question was not settled.
QCoro::Task<ProductLookup> lookUp(QString barcode, std::chrono::milliseconds timeout) {
    const ProductLookup failed{ProductLookup::Failed, std::nullopt};
    const ProductLookup unknown{ProductLookup::Unknown, std::nullopt};
    const auto url = address(barcode);
    if (!url) {
        qCWarning(lcScan) << "Product lookup failed: no usable address for the barcode and host";
        co_return failed;
    }
    platform::HttpRequest request;
    request.url = *url;
    request.headers = {{"User-Agent",
                        "Steadfell/1.10 (iOS app; " + platform::Config::get().websiteUrl.host().toUtf8() + ")"}};
    request.timeout = timeout;
    request.maxReplyBytes = maxReplyBytes;
    QCoro::Task<platform::WebReply> fetching = platform::fetch(std::move(request));
    const platform::WebReply reply = co_await fetching;
    // A product the database does not know is an answer; a lookup that failed is not, and
    // the scan tells the user which part of the way failed.
    if (!reply.answered()) {
        // Offline, untrusted and timed out stay separate results, since the user can act
        // differently on each; other transport errors share Failed.
        switch (reply.http.error) {
        case platform::HttpError::Unreachable:
            qCWarning(lcScan) << "Product lookup failed: no connection to Open Food Facts";
            co_return ProductLookup{ProductLookup::Offline, std::nullopt};
        case platform::HttpError::Tls:
            qCWarning(lcScan) << "Product lookup failed: the connection to Open Food Facts is not trusted";
            co_return ProductLookup{ProductLookup::Untrusted, std::nullopt};
        case platform::HttpError::TimedOut:
            qCWarning(lcScan) << "Product lookup failed: Open Food Facts did not answer in time";
            co_return ProductLookup{ProductLookup::TimedOut, std::nullopt};
        default:
            qCWarning(lcScan) << "Product lookup failed: no reply from Open Food Facts";
            co_return failed;
        }
    }
    // Has to come before the general status test, which would turn a missing product into a failed
    // lookup.
    if (reply.status() == 404) {
        qCInfo(lcScan) << "Product not found in Open Food Facts:" << barcode;
        co_return unknown;
    }
    if (reply.status() != 200) {
        qCWarning(lcScan) << "Product lookup failed: Open Food Facts answered with status" << reply.status();
        co_return failed;
    }
    // Tested ahead of the JSON, so an overlong reply is logged for its length and not as
    // malformed.
    if (reply.http.error == platform::HttpError::TooLarge) {
        qCWarning(lcScan) << "Product lookup failed: the answer is longer than any product record";
        co_return failed;
    }
    if (!reply.json) {
        qCWarning(lcScan) << "Product lookup failed: the answer is not a JSON object";
        co_return failed;
    }
    // A well-formed reply without usable values is still an answer, so it ends as Unknown and not
    // as Failed.
    std::optional<NutritionFacts> found = facts(*reply.json);
    if (!found) {
        qCInfo(lcScan) << "Product not found in Open Food Facts, or without energy and protein:" << barcode;
        co_return unknown;
    }
    co_return ProductLookup::found(*found);
}

}  // namespace scan::BarcodeLookup
