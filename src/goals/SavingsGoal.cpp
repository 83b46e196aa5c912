#include "goals/SavingsGoal.h"

#include "platform/Clock.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>
#include <charconv>
#include <limits>
#include <type_traits>

namespace goals {

using platform::JsonFields;
using platform::JsonWriter;

namespace {

std::optional<GoalPeriod> readPeriod(const QJsonValue &v) {
    if (!v.isString())
        return std::nullopt;
    return GoalPeriod::fromRawValue(v.toString());
}

// Check-ins hold amounts (double) or done flags (bool); JSON must carry exactly that type.
template <typename T>
std::optional<QMap<QString, T>> readCheckIns(const QJsonObject &object) {
    QMap<QString, T> out;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if constexpr (std::is_same_v<T, bool>) {
            if (!it->isBool())
                return std::nullopt;
            out.insert(it.key(), it->toBool());
        } else {
            if (!it->isDouble())
                return std::nullopt;
            out.insert(it.key(), it->toDouble());
        }
    }
    return out;
}

using platform::JsonReader;
using platform::fields::Got;

// Any number, as JsonFields::number reads it.
Got takeNumber(JsonReader &r, double &v) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    return platform::fields::take(r, v, platform::Bounds<double>{-inf, inf});
}

// Check-ins straight from the text. The object is checked in place, then read through Qt's
// tree as above: it is small, and period keys named twice (or alike but for a byte order
// mark, which Qt's text drops) then resolve exactly as they always have.
template <typename T>
Got takeCheckIns(JsonReader &r, QMap<QString, T> &checkIns) {
    if (r.peek() != JsonReader::Type::Object)
        return platform::fields::other(r);
    QByteArrayView text;
    if (!r.skip(&text))
        return Got::Bad;
    const QJsonObject object = QJsonDocument::fromJson(QByteArray::fromRawData(text.data(), text.size())).object();
    std::optional<QMap<QString, T>> read = readCheckIns<T>(object);
    if (!read)
        return Got::Bad;
    checkIns = std::move(*read);
    return Got::Value;
}

Got takePeriod(JsonReader &r, std::optional<GoalPeriod> &period) {
    QString text;
    const Got got = platform::fields::take(r, text, platform::NoBounds{});
    if (got != Got::Value)
        return got;
    period = GoalPeriod::fromRawValue(text);
    return period ? Got::Value : Got::Bad;
}

template <typename T>
void writeCheckIns(JsonWriter &w, const QMap<QString, T> &checkIns) {
    w.key(QLatin1String("checkIns"));
    w.beginObject();
    for (auto it = checkIns.constBegin(); it != checkIns.constEnd(); ++it) {
        w.key(it.key());
        if constexpr (std::is_same_v<T, bool>)
            w.boolean(*it);
        else
            w.number(*it);
    }
    w.endObject();
}

// The period key's check-in as done or not (a saved amount counts when above 0); nothing
// when there is none.
template <typename T>
auto checkInLookup(const QMap<QString, T> &checkIns) {
    return [&checkIns](const QString &key) -> std::optional<bool> {
        const auto it = checkIns.constFind(key);
        if (it == checkIns.constEnd())
            return std::nullopt;
        return *it > 0;
    };
}

}  // namespace

// --- SavingsGoal -------------------------------------------------------------------------

int SavingsGoal::streak() const {
    return goals::streak(effectivePeriod(), !checkIns.isEmpty(), platform::Clock::now(),
                         checkInLookup(checkIns));
}

QList<std::optional<bool>> SavingsGoal::recent() const {
    const GoalPeriod p = effectivePeriod();
    const QDateTime now = platform::Clock::now();
    const QDateTime first = p.start(createdAt.toDateTime());
    QList<std::optional<bool>> out;
    for (int i = 7; i >= 0; --i) {
        const QDateTime d = p.back(i, now);
        if (d < first) {
            out.append(std::nullopt);
            continue;
        }
        const auto it = checkIns.constFind(p.key(d));
        out.append(it == checkIns.constEnd() ? std::nullopt : std::optional<bool>(*it > 0));
    }
    return out;
}

QString SavingsGoal::format(double amount) const {
    // Amounts are refused when not finite; should one get here anyway, show no number.
    if (!std::isfinite(amount))
        return currency + QStringLiteral("–");
    // printf's "%.0f" / "%.2f" in the C locale whatever the process locale (0.125 gives 0.12).
    char text[400];
    const bool whole = amount == std::trunc(amount);
    const auto result = std::to_chars(text, text + sizeof text, whole && amount == 0 ? 0.0 : amount,
                                      std::chars_format::fixed, whole ? 0 : 2);
    return currency + QString::fromLatin1(text, int(result.ptr - text));
}

double SavingsGoal::totalSaved() const {
    double sum = 0;
    for (const double v : checkIns)
        sum += v;
    return sum;
}

int SavingsGoal::timesSaved() const {
    int n = 0;
    for (const double v : checkIns)
        n += v > 0 ? 1 : 0;
    return n;
}

std::optional<SavingsGoal> SavingsGoal::fromJson(const QJsonValue &value) {
    JsonFields f(value);
    SavingsGoal g;
    g.name = f.string(QLatin1String("name"));
    g.weeklyAmount = f.number(QLatin1String("weeklyAmount"));
    g.currency = f.string(QLatin1String("currency"));
    g.target = f.optionalNumber(QLatin1String("target"));
    g.createdAt = f.date(QLatin1String("createdAt"));
    const QJsonObject checkIns = f.subobject(QLatin1String("checkIns"));
    if (f.has(QLatin1String("period"))) {
        g.period = readPeriod(f.object().value(QLatin1String("period")));
        if (!g.period)
            return std::nullopt;
    }
    if (!f.ok())
        return std::nullopt;
    std::optional<QMap<QString, double>> amounts = readCheckIns<double>(checkIns);
    if (!amounts)
        return std::nullopt;
    g.checkIns = std::move(*amounts);
    return g;
}

std::optional<SavingsGoal> SavingsGoal::fromJson(JsonReader &r) {
    if (r.peek() != JsonReader::Type::Object) {
        r.skip();
        return std::nullopt;
    }
    SavingsGoal g;
    std::optional<double> target;
    Got name{}, amount{}, currency{}, targetGot{}, createdAt{}, checkIns{}, period{};
    r.enterObject();
    while (r.nextMember()) {
        using platform::fields::take;
        if (r.keyIs(QLatin1String("name")))
            name = take(r, g.name, platform::NoBounds{});
        else if (r.keyIs(QLatin1String("weeklyAmount")))
            amount = takeNumber(r, g.weeklyAmount);
        else if (r.keyIs(QLatin1String("currency")))
            currency = take(r, g.currency, platform::NoBounds{});
        else if (r.keyIs(QLatin1String("target"))) {
            double v = 0;
            targetGot = takeNumber(r, v);
            target = v;
        } else if (r.keyIs(QLatin1String("createdAt")))
            createdAt = take(r, g.createdAt, platform::NoBounds{});
        else if (r.keyIs(QLatin1String("checkIns")))
            checkIns = takeCheckIns(r, g.checkIns);
        else if (r.keyIs(QLatin1String("period")))
            period = takePeriod(r, g.period);
        else
            r.skip();
    }
    const auto required = {name, amount, currency, createdAt, checkIns};
    if (!r.ok() || std::any_of(required.begin(), required.end(), [](Got got) { return got != Got::Value; }))
        return std::nullopt;
    if (targetGot == Got::Bad || period == Got::Bad)
        return std::nullopt;
    if (targetGot == Got::Value)
        g.target = target;
    if (period != Got::Value)
        g.period.reset();
    return g;
}

void SavingsGoal::write(JsonWriter &w) const {
    w.beginObject();
    w.key(QLatin1String("name"));
    w.string(name);
    w.key(QLatin1String("weeklyAmount"));
    w.number(weeklyAmount);
    w.key(QLatin1String("currency"));
    w.string(currency);
    if (target) {
        w.key(QLatin1String("target"));
        w.number(*target);
    }
    w.key(QLatin1String("createdAt"));
    w.date(createdAt);
    writeCheckIns(w, checkIns);
    if (period) {
        w.key(QLatin1String("period"));
        w.string(period->rawValue());
    }
    w.endObject();
}

// --- PersonalGoal ------------------------------------------------------------------------

int PersonalGoal::streak() const {
    return goals::streak(period, !checkIns.isEmpty(), platform::Clock::now(), checkInLookup(checkIns));
}

int PersonalGoal::timesDone() const {
    int n = 0;
    for (const bool done : checkIns)
        n += done ? 1 : 0;
    return n;
}

std::optional<PersonalGoal> PersonalGoal::fromJson(const QJsonValue &value) {
    JsonFields f(value);
    PersonalGoal g;
    g.id = f.uuid(QLatin1String("id"));
    g.title = f.string(QLatin1String("title"));
    const std::optional<GoalPeriod> period = readPeriod(f.object().value(QLatin1String("period")));
    g.createdAt = f.date(QLatin1String("createdAt"));
    const QJsonObject checkIns = f.subobject(QLatin1String("checkIns"));
    if (!f.ok() || !period)
        return std::nullopt;
    g.period = *period;
    std::optional<QMap<QString, bool>> done = readCheckIns<bool>(checkIns);
    if (!done)
        return std::nullopt;
    g.checkIns = std::move(*done);
    return g;
}

std::optional<PersonalGoal> PersonalGoal::fromJson(JsonReader &r) {
    if (r.peek() != JsonReader::Type::Object) {
        r.skip();
        return std::nullopt;
    }
    PersonalGoal g;
    std::optional<GoalPeriod> period;
    Got id{}, title{}, periodGot{}, createdAt{}, checkIns{};
    r.enterObject();
    while (r.nextMember()) {
        using platform::fields::take;
        if (r.keyIs(QLatin1String("id")))
            id = take(r, g.id, platform::NoBounds{});
        else if (r.keyIs(QLatin1String("title")))
            title = take(r, g.title, platform::NoBounds{});
        else if (r.keyIs(QLatin1String("period")))
            periodGot = takePeriod(r, period);
        else if (r.keyIs(QLatin1String("createdAt")))
            createdAt = take(r, g.createdAt, platform::NoBounds{});
        else if (r.keyIs(QLatin1String("checkIns")))
            checkIns = takeCheckIns(r, g.checkIns);
        else
            r.skip();
    }
    const auto required = {id, title, periodGot, createdAt, checkIns};
    if (!r.ok() || std::any_of(required.begin(), required.end(), [](Got got) { return got != Got::Value; }))
        return std::nullopt;
    g.period = *period;
    return g;
}

void PersonalGoal::write(JsonWriter &w) const {
    w.beginObject();
    w.key(QLatin1String("id"));
    w.uuid(id);
    w.key(QLatin1String("title"));
    w.string(title);
    w.key(QLatin1String("period"));
    w.string(period.rawValue());
    w.key(QLatin1String("createdAt"));
    w.date(createdAt);
    writeCheckIns(w, checkIns);
    w.endObject();
}

}  // namespace goals
