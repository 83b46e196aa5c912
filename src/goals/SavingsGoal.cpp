#include "goals/SavingsGoal.h"

#include "platform/Clock.h"

#include <cmath>
#include <charconv>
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
