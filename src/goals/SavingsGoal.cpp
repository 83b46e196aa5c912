/*
 * Turns savings and personal goal records into JSON and back, and works out the streaks, history,
 * totals and amount text shown for them. Reading goes through readObject, which hands the members
 * to a lambda that fills a fresh record and notes a Got state per key; the record is returned only
 * once those states have been checked. Writing uses the same key names, so the two directions must
 * change together. The streak methods pass their check-ins through checkInLookup, which gives
 * amounts and done flags the same three answers: yes, no or no entry.
 */
#include "goals/SavingsGoal.h"

#include "platform/time/Clock.h"

#include "platform/data/RecordFields.h"

#include <algorithm>
#include <cmath>
#include <charconv>
#include <limits>
#include <type_traits>

namespace goals {

using platform::JsonWriter;

namespace {

namespace json = platform::json;
using platform::fields::Got;

// Any number.
Got takeNumber(json::value &v, double &out) {
    // Zero and negative numbers pass as well; tests for amounts above 0 are made where the values
    // are used.
    constexpr double inf = std::numeric_limits<double>::infinity();
    return platform::fields::take(v, out, platform::Bounds<double>{-inf, inf});
}

// Check-ins hold amounts (double) or done flags (bool); JSON must carry exactly that type.
template <typename T>
Got takeCheckIns(json::value &v, QMap<QString, T> &checkIns) {
    // The branch is chosen at compile time, because takeNumber needs a double to write to and
    // would not compile for the bool map.
    return platform::fields::takeMap(v, checkIns, [](json::value &item, T &out) {
        if constexpr (std::is_same_v<T, bool>)
            return platform::fields::take(item, out, platform::NoBounds{});
        else
            return takeNumber(item, out);
    });
}

// Reads the text first and then converts it, so a string that names no period counts as Bad, not
// as absent. When the text itself could not be taken, the caller's period is left as it was.
Got takePeriod(json::value &v, std::optional<GoalPeriod> &period) {
    QString text;
    const Got got = platform::fields::take(v, text, platform::NoBounds{});
    if (got != Got::Value)
        return got;
    period = GoalPeriod::fromRawValue(text);
    return period ? Got::Value : Got::Bad;
}

// The members of the object at the value by `take(key, value)`; false when it is no object.
template <typename Take>
bool readObject(platform::JsonValue &value, Take &&take) {
    json::value &v = value.value;
    if (json::type(v) != json::Type::Object) {
        json::skip(v);
        return false;
    }
    json::object object = json::must(v.get_object());
    // The callback returns true for a key it handled and false for one it does not know.
    platform::fields::forEachMember(object, take);
    return true;
}

template <typename T>
void writeCheckIns(JsonWriter &w, const QMap<QString, T> &checkIns) {
    // The member is written even for an empty map, because both fromJson methods refuse a record
    // without checkIns. QMap iterates in key order, so equal maps are written identically.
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
    // Holds the map by reference, so the lambda must not outlive it; the streak methods use it
    // only within one call.
    return [&checkIns](const QString &key) -> std::optional<bool> {
        const auto it = checkIns.constFind(key);
        if (it == checkIns.constEnd())
            return std::nullopt;
        // Works for both map types: true converts to 1, so a done flag passes the test just as an
        // amount of 5 does.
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
    // Compares with the start of the creation period, not the creation moment, so the period in
    // which the goal was made is not cut off.
    const QDateTime first = p.start(createdAt.toDateTime());
    QList<std::optional<bool>> out;
    // Counts back from seven periods ago to 0, the current one, which gives eight entries with the
    // oldest first.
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
    // Whole amounts get no decimals: 10 gives "10", 12.5 gives "12.50" and 9.999 rounds to
    // "10.00". A negative zero is replaced by 0.0 so that no minus sign appears. The buffer holds
    // even the largest double, which has 309 digits before the point.
    const bool whole = amount == std::trunc(amount);
    const auto result = std::to_chars(text, text + sizeof text, whole && amount == 0 ? 0.0 : amount,
                                      std::chars_format::fixed, whole ? 0 : 2);
    return currency + QString::fromLatin1(text, int(result.ptr - text));
}

double SavingsGoal::totalSaved() const {
    // A sum of finite amounts can still overflow to infinity, which format() then shows as a dash.
    double sum = 0;
    for (const double v : checkIns)
        sum += v;
    return sum;
}

int SavingsGoal::timesSaved() const {
    // An entry of 0 is an answer but not a saving: amounts 10, 0 and 5 count as 2.
    int n = 0;
    for (const double v : checkIns)
        n += v > 0 ? 1 : 0;
    return n;
}

std::optional<SavingsGoal> SavingsGoal::fromJson(platform::JsonValue &value) {
    SavingsGoal g;
    std::optional<double> target;
    // A key that never appears keeps its initial state, which the checks below must be able to
    // tell from Value.
    Got name{}, amount{}, currency{}, targetGot{}, createdAt{}, checkIns{}, period{};
    const bool object = readObject(value, [&](std::string_view key, json::value &v) {
        using platform::fields::take;
        using namespace Qt::StringLiterals;
        if (json::keyIs(key, "name"_L1))
            name = take(v, g.name, platform::NoBounds{});
        else if (json::keyIs(key, "weeklyAmount"_L1))
            amount = takeNumber(v, g.weeklyAmount);
        else if (json::keyIs(key, "currency"_L1))
            currency = take(v, g.currency, platform::NoBounds{});
        else if (json::keyIs(key, "target"_L1)) {
            // Read into a local first; the target reaches the record only after its state has been
            // checked below.
            double t = 0;
            targetGot = takeNumber(v, t);
            target = t;
        } else if (json::keyIs(key, "createdAt"_L1))
            createdAt = take(v, g.createdAt, platform::NoBounds{});
        else if (json::keyIs(key, "checkIns"_L1))
            checkIns = takeCheckIns(v, g.checkIns);
        else if (json::keyIs(key, "period"_L1))
            period = takePeriod(v, g.period);
        else
            return false;
        return true;
    });
    const auto required = {name, amount, currency, createdAt, checkIns};
    if (!object || std::any_of(required.begin(), required.end(), [](Got got) { return got != Got::Value; }))
        return std::nullopt;
    // Target and period may be absent, but a malformed one rejects the whole record instead of
    // being dropped.
    if (targetGot == Got::Bad || period == Got::Bad)
        return std::nullopt;
    if (targetGot == Got::Value)
        g.target = target;
    // If the key occurs twice, the first may have set g.period while the last gave no value; the
    // reset lets the last one decide.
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
    // An absent target or period is left out, not written as a default. An absent period therefore
    // stays distinct from an explicit week, which operator== also treats as different.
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

std::optional<PersonalGoal> PersonalGoal::fromJson(platform::JsonValue &value) {
    PersonalGoal g;
    // takePeriod fills an optional, while the record's own period is a plain value, so it is read
    // here and copied at the end.
    std::optional<GoalPeriod> period;
    Got id{}, title{}, periodGot{}, createdAt{}, checkIns{};
    const bool object = readObject(value, [&](std::string_view key, json::value &v) {
        using platform::fields::take;
        using namespace Qt::StringLiterals;
        if (json::keyIs(key, "id"_L1))
            id = take(v, g.id, platform::NoBounds{});
        else if (json::keyIs(key, "title"_L1))
            title = take(v, g.title, platform::NoBounds{});
        else if (json::keyIs(key, "period"_L1))
            periodGot = takePeriod(v, period);
        else if (json::keyIs(key, "createdAt"_L1))
            createdAt = take(v, g.createdAt, platform::NoBounds{});
        else if (json::keyIs(key, "checkIns"_L1))
            checkIns = takeCheckIns(v, g.checkIns);
        else
            return false;
        return true;
    });
    const auto required = {id, title, periodGot, createdAt, checkIns};
    if (!object || std::any_of(required.begin(), required.end(), [](Got got) { return got != Got::Value; }))
        return std::nullopt;
    // Holds a value here: periodGot is Value only when takePeriod stored a known period.
    g.period = *period;
    return g;
}

void PersonalGoal::write(JsonWriter &w) const {
    // Writes all five members unconditionally, since fromJson requires each of them.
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
