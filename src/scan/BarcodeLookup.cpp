#include "scan/BarcodeLookup.h"

#include "platform/Config.h"
#include "platform/vision/Vision.h"
#include "scan/HttpFetch.h"
#include "platform/NumberReader.h"

#include <QJsonDocument>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <atomic>
#include <cmath>

namespace scan::BarcodeLookup {
namespace {

std::atomic<qint64> g_timeoutMs{12000};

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

QCoro::Task<std::optional<QString>> code(Photo photo) {
    auto detector = platform::vision::barcodes();
    QFuture<QStringList> detecting = platform::vision::run([photo = std::move(photo), detector] {
        const QImage bitmap = upright(photo, 2000);
        return bitmap.isNull() ? QStringList() : detector->detect(bitmap);
    });
    const QStringList payloads = co_await detecting;
    co_return firstCode(payloads);
}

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

std::optional<NutritionFacts> facts(const QJsonObject &reply) {
    const QJsonValue productValue = reply.value(QStringLiteral("product"));
    if (!productValue.isObject())
        return std::nullopt;
    const QJsonObject product = productValue.toObject();
    const QJsonValue nutrimentsValue = product.value(QStringLiteral("nutriments"));
    if (!nutrimentsValue.isObject())
        return std::nullopt;
    const QJsonObject n = nutrimentsValue.toObject();
    // Open Food Facts is edited by anyone: a negative value is no value.
    auto read = [&n](const char *key) -> std::optional<double> {
        const auto v = value(n.value(QLatin1String(key)));
        return v && *v >= 0 ? v : std::nullopt;
    };

    NutritionFacts f;
    f.kcal = read("energy-kcal_100g");
    if (!f.kcal) {
        if (const auto kj = read("energy_100g"))
            f.kcal = std::round(*kj / 4.184);
    }
    f.protein = read("proteins_100g");
    f.carbs = read("carbohydrates_100g");
    f.fat = read("fat_100g");
    if (!f.kcal && !f.protein)
        return std::nullopt;

    const QJsonValue nameValue = product.value(QStringLiteral("product_name"));
    const QString name = nameValue.isString() ? trimmedInLine(nameValue.toString()) : QString();
    QString brand;
    if (const QJsonValue brands = product.value(QStringLiteral("brands")); brands.isString()) {
        const QStringList parts = brands.toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (!parts.isEmpty())
            brand = trimmedInLine(parts.first());
    }
    f.name = !brand.isEmpty() && !name.toLower().contains(brand.toLower()) ? brand + QLatin1Char(' ') + name : name;
    if (const auto serving = value(product.value(QStringLiteral("serving_quantity"))); serving && *serving > 0)
        f.servingGrams = serving;
    f.per100 = true;
    f.fromAI = false;
    f.fromBarcode = true;
    return f;
}

std::optional<QUrl> address(const QString &barcode) {
    const QString host = platform::Config::get().openFoodFactsHost;
    if (!allDigits(barcode) || !isHost(host))
        return std::nullopt;
    const QUrl url(QStringLiteral("https://") + host + QStringLiteral("/api/v2/product/") + barcode +
                   QStringLiteral(".json?fields=product_name,brands,nutriments,serving_quantity"));
    return url.isValid() ? std::optional<QUrl>(url) : std::nullopt;
}

QCoro::Task<std::optional<NutritionFacts>> product(QString barcode) {
    const auto url = address(barcode);
    if (!url)
        co_return std::nullopt;
    QNetworkRequest request(*url);
    request.setRawHeader("User-Agent",
                         "Steadfell/1.10 (iOS app; " + platform::Config::get().websiteUrl.host().toUtf8() + ")");
    QCoro::Task<Fetched> fetching =
        fetch(request, "GET", std::nullopt, {.timeout = std::chrono::milliseconds(g_timeoutMs.load())});
    const Fetched reply = co_await fetching;
    if (!reply.replied || reply.status != 200)
        co_return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(reply.body);
    if (!doc.isObject())
        co_return std::nullopt;
    co_return facts(doc.object());
}

void setTimeoutForTesting(std::chrono::milliseconds timeout) {
    g_timeoutMs = timeout.count();
}

}  // namespace scan::BarcodeLookup
