/*
 * Turns scan results and food table rows into JSON and back, and checks figures that come from
 * elsewhere. Two kinds of reading live side by side: the fromJson methods read the shapes toJson
 * writes, while readItems takes a source's own answer and drops or zeroes what it cannot use. The
 * range checks in Outside serve readItems and FoodChoice::fromJson; NutritionFacts, FoodItem and
 * FoodEstimate check only JSON types when read back. The rest is text: the names of enum values,
 * the search in the food table and the display form of a figure.
 */
#include "scan/ScanTypes.h"

#include "platform/text/PlainText.h"

#include <QJsonArray>
#include <algorithm>
#include <QJsonValue>
#include <charconv>
#include <cmath>

namespace scan {

namespace {

// A missing key, a null and a number written as text such as "12" all give nothing, so a caller
// can tell them from a real 0.
std::optional<double> number(const QJsonObject &object, const QString &key) {
    const QJsonValue v = object.value(key);
    if (!v.isDouble())
        return std::nullopt;
    return v.toDouble();
}

// Together with number() this keeps "unknown" apart from 0 through a round trip: an absent value
// writes no key, and a missing key reads back as absent.
void putNumber(QJsonObject &object, const QString &key, const std::optional<double> &value) {
    if (value)
        object.insert(key, *value);
}

// The fallback also stands in for a value of the wrong type, so "true" as text or 1 as a number
// does not count as a flag.
bool flag(const QJsonObject &object, const QString &key, bool fallback) {
    const QJsonValue v = object.value(key);
    return v.isBool() ? v.toBool() : fallback;
}

QJsonObject macrosJson(const Macros &m) {
    return {{QStringLiteral("kcal"), m.kcal},
            {QStringLiteral("protein"), m.protein},
            {QStringLiteral("carbs"), m.carbs},
            {QStringLiteral("fat"), m.fat}};
}

// All four values or nothing: a single missing one would otherwise pass for a food with 0 of it.
// readItems makes the other choice and fills in 0.
std::optional<Macros> macrosFromJson(const QJsonObject &o) {
    const auto k = number(o, QStringLiteral("kcal"));
    const auto p = number(o, QStringLiteral("protein"));
    const auto c = number(o, QStringLiteral("carbs"));
    const auto f = number(o, QStringLiteral("fat"));
    if (!k || !p || !c || !f)
        return std::nullopt;
    return Macros{*k, *p, *c, *f};
}

// A value within [0, max], else nothing.
std::optional<double> within(std::optional<double> value, double max) {
    // The finite test is needed for NaN, which is neither below 0 nor above max and would pass
    // both comparisons. Both ends of the range are accepted.
    if (!value || !std::isfinite(*value) || *value < 0 || *value > max)
        return std::nullopt;
    return value;
}

// std::to_chars ignores the locale, so the decimal separator is a point everywhere. It writes no
// closing zero byte, which is why the length is taken from the returned pointer.
QString fixed(double value, int decimals) {
    char text[400];  // a finite double in fixed form needs at most 309 digits before the point
    const auto r = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    if (r.ec != std::errc())
        return QStringLiteral("–");
    return QString::fromLatin1(text, int(r.ptr - text));
}

}  // namespace

QJsonObject NutritionFacts::toJson() const {
    QJsonObject o{{QStringLiteral("name"), name},
                  {QStringLiteral("per100"), per100},
                  {QStringLiteral("fromAI"), fromAI},
                  {QStringLiteral("fromBarcode"), fromBarcode}};
    putNumber(o, QStringLiteral("servingGrams"), servingGrams);
    putNumber(o, QStringLiteral("kcal"), kcal);
    putNumber(o, QStringLiteral("protein"), protein);
    putNumber(o, QStringLiteral("carbs"), carbs);
    putNumber(o, QStringLiteral("fat"), fat);
    return o;
}

// Never fails: a missing or mistyped key leaves the name empty, a number absent or a flag at its
// default. Callers have to ask hasNumbers() whether the result is of use.
NutritionFacts NutritionFacts::fromJson(const QJsonObject &o) {
    NutritionFacts f;
    f.name = o.value(QStringLiteral("name")).toString();
    // Without the key the values count as per 100 g, the same default as the struct's own.
    f.per100 = flag(o, QStringLiteral("per100"), true);
    f.servingGrams = number(o, QStringLiteral("servingGrams"));
    f.kcal = number(o, QStringLiteral("kcal"));
    f.protein = number(o, QStringLiteral("protein"));
    f.carbs = number(o, QStringLiteral("carbs"));
    f.fat = number(o, QStringLiteral("fat"));
    f.fromAI = flag(o, QStringLiteral("fromAI"), false);
    f.fromBarcode = flag(o, QStringLiteral("fromBarcode"), false);
    return f;
}

QJsonObject FoodItem::toJson() const {
    return {{QStringLiteral("id"), id.toString(QUuid::WithoutBraces).toUpper()},
            {QStringLiteral("name"), name},
            {QStringLiteral("grams"), grams},
            {QStringLiteral("per100"), macrosJson(per100)},
            {QStringLiteral("matched"), matched},
            {QStringLiteral("auto"), added},
            {QStringLiteral("drink"), drink}};
}

// Strict where NutritionFacts is lenient: one missing or mistyped key refuses the whole item,
// because a default put in its place could not be told from a saved value. Ranges are not checked
// here, so a weight of 0 or below is read as it stands.
std::optional<FoodItem> FoodItem::fromJson(const QJsonObject &o) {
    // Text that is no UUID, or no text at all, gives the null id, which the test below refuses.
    const QUuid id = QUuid::fromString(o.value(QStringLiteral("id")).toString());
    const QJsonValue name = o.value(QStringLiteral("name"));
    const auto grams = number(o, QStringLiteral("grams"));
    // If "per100" is not an object, toObject() gives an empty one, and macrosFromJson then finds
    // none of its four keys.
    const auto per100 = macrosFromJson(o.value(QStringLiteral("per100")).toObject());
    const QJsonValue matched = o.value(QStringLiteral("matched"));
    const QJsonValue added = o.value(QStringLiteral("auto"));
    const QJsonValue drink = o.value(QStringLiteral("drink"));
    if (id.isNull() || !name.isString() || !grams || !per100 || !matched.isBool() || !added.isBool() ||
        !drink.isBool())
        return std::nullopt;
    return FoodItem{id, name.toString(), *grams, *per100, matched.toBool(), added.toBool(), drink.toBool()};
}

// Bad input is dealt with at three depths: an element that is no object empties the whole list, an
// object without a name or usable weight is skipped alone, and a bad nutrition value only becomes
// 0.
QList<FoodItem> readItems(const QJsonValue &items, const ItemKeys &keys) {
    QList<FoodItem> out;
    const QJsonArray list = items.toArray();
    // This runs before any item is read, so the list is never half filled when a later element
    // turns out to be no object. An empty array passes and gives an empty list.
    if (!std::all_of(list.begin(), list.end(), [](const QJsonValue &v) { return v.isObject(); }))
        return out;
    for (const QJsonValue &v : list) {
        const QJsonObject o = v.toObject();
        const QJsonValue name = o.value(QStringLiteral("name"));
        const auto grams = Outside::servingSize(number(o, QStringLiteral("grams")));
        if (!name.isString() || !grams)
            continue;
        // The 100 g is passed explicitly because the check arrives as a function pointer, and
        // default arguments are not part of a function's type. With it, energy accepts up to 1,000
        // kcal and nutrient up to 100 g.
        const auto per100 = [&o](const char *key, auto check) {
            return check(number(o, QLatin1String(key)), 100.0).value_or(0);
        };
        // The id comes from the member's default, so each item gets a fresh one, and two foods
        // with the same name stay distinct.
        FoodItem item;
        item.name = Outside::name(name.toString());
        item.grams = *grams;
        item.per100 = Macros{per100(keys.kcal, Outside::energy), per100(keys.protein, Outside::nutrient),
                             per100(keys.carbs, Outside::nutrient), per100(keys.fat, Outside::nutrient)};
        // With readsFlags false none of the three keys is looked at, even if present, and the item
        // is matched, not added and not a drink.
        item.matched = !keys.readsFlags || flag(o, QStringLiteral("matched"), true);
        item.added = keys.readsFlags && flag(o, QStringLiteral("auto"), false);
        item.drink = keys.readsFlags && flag(o, QStringLiteral("drink"), false);
        out.append(item);
    }
    return out;
}

namespace Outside {

// The limit grows with the amount of food: a 30 g serving can hold at most 30 g of a nutrient and,
// in energy(), at most 300 kcal.
std::optional<double> nutrient(std::optional<double> grams, double foodGrams) {
    return within(grams, foodGrams * maxNutrientPerGram);
}

std::optional<double> energy(std::optional<double> kcal, double foodGrams) {
    return within(kcal, foodGrams * maxKcalPerGram);
}

std::optional<double> servingSize(std::optional<double> grams) {
    const auto size = within(grams, maxServingGrams);
    // within() lets 0 through, which is right for a nutrient but not for a weight, so 0 is turned
    // away here.
    return size && *size > 0 ? size : std::nullopt;
}

QString name(const QString &text) {
    return platform::PlainText::oneLine(text, maxNameCharacters);
}

QString remark(const QString &text) {
    return platform::PlainText::message(text);
}

}  // namespace Outside

double kcalFromKilojoules(double kilojoules) {
    // The thermochemical calorie: 1 kcal = 4.184 kJ, as food labels count it.
    constexpr double kilojoulesPerKcal = 4.184;
    // For example, 1500 kJ / 4.184 = 358.51, which becomes 359 kcal.
    return std::round(kilojoules / kilojoulesPerKcal);
}

QString sourceName(FoodEstimate::Source source) {
    // With no default label, a compiler can warn when a new source is added but not handled. Phone
    // leaves the switch and shares the last return.
    switch (source) {
    case FoodEstimate::Source::Server:
        return QStringLiteral("server");
    case FoodEstimate::Source::Claude:
        return QStringLiteral("claude");
    case FoodEstimate::Source::Phone:
        break;
    }
    return QStringLiteral("phone");
}

QJsonObject FoodEstimate::toJson() const {
    QJsonArray list;
    for (const FoodItem &item : items)
        list.append(item.toJson());
    return {{QStringLiteral("name"), name},
            {QStringLiteral("items"), list},
            {QStringLiteral("source"), sourceName(source)},
            {QStringLiteral("isFood"), isFood},
            {QStringLiteral("note"), note}};
}

// All or nothing, like FoodItem::fromJson: one unreadable item refuses the whole estimate, so a
// plate never comes back with a food silently gone. An empty item list is accepted.
std::optional<FoodEstimate> FoodEstimate::fromJson(const QJsonObject &o) {
    FoodEstimate e;
    const QJsonValue name = o.value(QStringLiteral("name"));
    const QJsonValue items = o.value(QStringLiteral("items"));
    const QJsonValue isFood = o.value(QStringLiteral("isFood"));
    const QJsonValue note = o.value(QStringLiteral("note"));
    // A missing or mistyped source reads as empty text, matches none of the names below and so
    // refuses the estimate.
    const QString source = o.value(QStringLiteral("source")).toString();
    if (!name.isString() || !items.isArray() || !isFood.isBool() || !note.isString())
        return std::nullopt;
    if (source == QLatin1String("server"))
        e.source = Source::Server;
    else if (source == QLatin1String("claude"))
        e.source = Source::Claude;
    else if (source == QLatin1String("phone"))
        e.source = Source::Phone;
    else
        return std::nullopt;
    for (const QJsonValue &v : items.toArray()) {
        const auto item = FoodItem::fromJson(v.toObject());
        if (!item)
            return std::nullopt;
        e.items.append(*item);
    }
    e.name = name.toString();
    e.isFood = isFood.toBool();
    e.note = note.toString();
    return e;
}

// An offline error carries no text of its own, so its wording lives here; any other kind shows the
// text it was made with.
QString FoodScanError::description() const {
    if (m_kind == Kind::Offline)
        return QStringLiteral("No internet. Connect and try again, or scan the packaging's barcode.");
    return m_text;
}

QString rawValue(ScanMode mode) {
    return mode == ScanMode::Label ? QStringLiteral("label") : QStringLiteral("food");
}

// The reverse of rawValue(); the two must change together. The comparison is case-sensitive, so
// "Label" gives nothing.
std::optional<ScanMode> scanMode(const QString &raw) {
    if (raw == QLatin1String("label"))
        return ScanMode::Label;
    if (raw == QLatin1String("food"))
        return ScanMode::Food;
    return std::nullopt;
}

QList<ScanMode> allScanModes() {
    return {ScanMode::Label, ScanMode::Food};
}

QJsonObject FoodChoice::toJson() const {
    return {{QStringLiteral("name"), name},
            {QStringLiteral("aliases"), QJsonArray::fromStringList(aliases)},
            {QStringLiteral("portion"), portion},
            {QStringLiteral("drink"), drink},
            {QStringLiteral("kcal"), kcal},
            {QStringLiteral("protein"), protein},
            {QStringLiteral("carbs"), carbs},
            {QStringLiteral("fat"), fat}};
}

std::optional<FoodChoice> FoodChoice::fromJson(const QJsonValue &value) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    const QJsonValue name = o.value(QStringLiteral("name"));
    const QJsonValue aliases = o.value(QStringLiteral("aliases"));
    const QJsonValue drink = o.value(QStringLiteral("drink"));
    // A value the table cannot mean counts as missing, and so spoils the row.
    const auto portion = Outside::servingSize(number(o, QStringLiteral("portion")));
    // With the default of 100 g the limits are 1,000 kcal and 100 g, so a row claiming 1,200 kcal
    // is refused, not trimmed to the limit.
    const auto kcal = Outside::energy(number(o, QStringLiteral("kcal")));
    const auto protein = Outside::nutrient(number(o, QStringLiteral("protein")));
    const auto carbs = Outside::nutrient(number(o, QStringLiteral("carbs")));
    const auto fat = Outside::nutrient(number(o, QStringLiteral("fat")));
    if (!name.isString() || !aliases.isArray() || !drink.isBool() || !portion || !kcal || !protein || !carbs ||
        !fat)
        return std::nullopt;
    FoodChoice c;
    for (const QJsonValue &alias : aliases.toArray()) {
        // One alias that is not text refuses the row, in keeping with the other keys; an empty
        // alias list is fine.
        if (!alias.isString())
            return std::nullopt;
        c.aliases.append(Outside::name(alias.toString()));
    }
    c.name = Outside::name(name.toString());
    c.portion = *portion;
    c.drink = drink.toBool();
    c.kcal = *kcal;
    c.protein = *protein;
    c.carbs = *carbs;
    c.fat = *fat;
    return c;
}

// The table is built on the first call, once even if several threads ask together, and the
// reference stays valid until the program ends.
const QList<FoodChoice> &FoodChoice::basics() {
    static const QList<FoodChoice> rows = [] {
        // Arguments go by position: the portion is in grams or millilitres, but the four figures
        // after the drink flag are per 100. A banana of 120 g at 89 kcal thus comes to 106.8 kcal.
        auto row = [](const char *name, std::initializer_list<const char *> aliases, double portion, bool drink,
                      double kcal, double protein, double carbs, double fat) {
            QStringList a;
            for (const char *alias : aliases)
                a.append(QString::fromUtf8(alias));
            return FoodChoice{QString::fromUtf8(name), a, portion, drink, kcal, protein, carbs, fat};
        };
        return QList<FoodChoice>{
            row("Chicken breast", {"kip", "kipfilet"}, 150, false, 165, 31, 0, 3.6),
            row("White rice", {"rijst", "rice"}, 180, false, 130, 2.7, 28.2, 0.3),
            row("Pasta", {"spaghetti", "penne"}, 220, false, 158, 5.8, 30.9, 0.9),
            row("Boiled potatoes", {"aardappelen"}, 250, false, 87, 1.9, 20.1, 0.1),
            row("French fries", {"patat", "friet"}, 150, false, 312, 3.4, 41.4, 14.7),
            row("Boiled egg", {"ei", "eggs"}, 100, false, 155, 12.6, 1.1, 10.6),
            row("White bread", {"brood", "toast"}, 70, false, 266, 8.9, 49, 3.3),
            row("Whole wheat bread", {"volkorenbrood"}, 70, false, 240, 11, 41, 3.2),
            row("Cheese (Gouda)", {"kaas"}, 30, false, 356, 25, 2.2, 27.4),
            row("Butter", {"boter"}, 10, false, 717, 0.9, 0.1, 81),
            row("Cooking oil", {"olie", "olive oil"}, 10, false, 884, 0, 0, 100),
            row("Mixed vegetables", {"groenten"}, 150, false, 55, 2.5, 10, 0.3),
            row("Mixed salad", {"sla", "salad"}, 100, false, 17, 1, 3, 0.2),
            row("Banana", {"banaan"}, 120, false, 89, 1.1, 22.8, 0.3),
            row("Apple", {"appel"}, 180, false, 52, 0.3, 13.8, 0.2),
            row("Quark / skyr", {"kwark"}, 200, false, 60, 10.5, 4, 0.2),
            row("Milk, semi-skimmed", {"melk"}, 250, true, 46, 3.4, 4.8, 1.5),
            row("Soft drink (cola)", {"cola", "frisdrank"}, 330, true, 42, 0, 10.6, 0),
        };
    }();
    return rows;
}

// The query is not lower-cased here: "kip" finds the chicken breast, "Kip" finds nothing. An empty
// query matches every row.
bool FoodChoice::matches(const QString &query) const {
    return anyContains(searchTexts(), query);
}

QStringList FoodChoice::searchTexts() const {
    QStringList texts;
    texts.reserve(aliases.size() + 1);
    texts.append(name.toLower());
    for (const QString &alias : aliases)
        texts.append(alias.toLower());
    return texts;
}

bool FoodChoice::anyContains(const QStringList &texts, const QString &query) {
    return std::any_of(texts.begin(), texts.end(), [&](const QString &text) { return text.contains(query); });
}

QList<FoodChoice> filterFoods(const QList<FoodChoice> &table, const QString &query) {
    QList<FoodChoice> out;
    for (const FoodChoice &row : table) {
        if (row.matches(query))
            out.append(row);
    }
    return out;
}

namespace FoodScanSheet {

// Infinities and NaN are handled first, so fixed() only gets finite values.
QString fmt(double x) {
    if (std::isnan(x))
        return QStringLiteral("–");
    if (std::isinf(x))
        return x > 0 ? QStringLiteral("∞") : QStringLiteral("-∞");
    const double r = std::round(x);  // halves away from zero
    // 99.96 is within 0.05 of 100 and gives "100", 99.94 gives "99.9", and 100.4 gives "100" by
    // the first test. That test looks at positive values only, so -150.4 keeps its decimal.
    QString text = (x >= 100 || std::fabs(x - r) < 0.05) ? fixed(r, 0) : fixed(x, 1);
    // Rounding -0.04 gives a negative zero, which is written "-0"; dropping the first character
    // leaves "0".
    if (text == QLatin1String("-0") || text == QLatin1String("-0.0"))
        text.remove(0, 1);
    return text;
}

}  // namespace FoodScanSheet

}  // namespace scan
