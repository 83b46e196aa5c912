#pragma once
// The food scanner's shared vocabulary: what each source hands back (facts of a package, an
// estimate of a plate), the scanner's own error, the two kinds of scan, the sheet's phase, the
// number text every food figure uses, and one row of the food table.
#include "nutrition/Macros.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>

namespace scan {

// A package's nutrition values. Facts are usable when kcal or protein is present.
struct NutritionFacts {
    QString name;                      // empty when the source has none
    bool per100 = true;                // true: per 100 g (100 ml); false: per serving
    std::optional<double> servingGrams;
    std::optional<double> kcal;
    std::optional<double> protein;
    std::optional<double> carbs;
    std::optional<double> fat;
    bool fromAI = false;               // read by Claude
    bool fromBarcode = false;          // from Open Food Facts

    bool hasNumbers() const { return kcal.has_value() || protein.has_value(); }

    QJsonObject toJson() const;  // absent numbers are left out
    static NutritionFacts fromJson(const QJsonObject &object);
};

// What a barcode's product lookup came to.
struct ProductLookup {
    enum Outcome {
        Found,    // facts with numbers
        Unknown,  // the database answered: no such product, or one without kcal and protein
        Offline,    // no connection: no network, an unknown host, refused
        Untrusted,  // a server whose certificate fails: a Wi-Fi sign-in page, a filter in between
        TimedOut,   // no whole answer in time
        Failed,     // no usable answer: an error status, a cut or broken reply, a body that is no record
    };
    Outcome outcome = Unknown;
    std::optional<NutritionFacts> facts;  // Found

    static ProductLookup found(NutritionFacts f) { return {Found, std::move(f)}; }
};

// kcal and grams; a plate item's values per 100 g, a label's as eaten.
using Macros = nutrition::Macros;

// One food on a plate. Its own values are per100 x grams / 100.
struct FoodItem {
    QUuid id = QUuid::createUuid();
    QString name;
    double grams = 0;     // millilitres for a drink
    Macros per100;
    bool matched = true;  // false: rough numbers, not found in a food table
    bool added = false;   // the estimator added it on its own (JSON key "auto")
    bool drink = false;
    friend bool operator==(const FoodItem &, const FoodItem &) = default;

    Macros values() const { return per100.scaled(grams / 100.0); }
    QJsonObject toJson() const;
    static std::optional<FoodItem> fromJson(const QJsonObject &object);
};

// The foods of a plate answer, in their order: each element of `items` (an array of objects,
// else there are none) that has a name and a usable weight. The per-100 g values are read
// from the keys the source names; a missing or unusable value reads as 0. The three flags
// are read only when the source sends them (missing: matched, not added, not a drink).
struct ItemKeys {
    const char *kcal;
    const char *protein;
    const char *carbs;
    const char *fat;
    bool readsFlags;
};
QList<FoodItem> readItems(const QJsonValue &items, const ItemKeys &keys);

// What is on a plate.
struct FoodEstimate {
    enum class Source { Server, Claude, Phone };

    QString name;  // the dish; may be empty
    QList<FoodItem> items;
    Source source = Source::Phone;
    bool isFood = false;
    QString note;  // one sentence on how reliable the estimate is; may be empty

    QJsonObject toJson() const;  // "source" as "server", "claude" or "phone"
    static std::optional<FoodEstimate> fromJson(const QJsonObject &object);
};

QString sourceName(FoodEstimate::Source source);

// The food scanner's own failure; description() is what the sheet shows.
class FoodScanError {
public:
    enum class Kind { Message, Offline };

    static FoodScanError message(const QString &text) { return FoodScanError(Kind::Message, text); }
    static FoodScanError offline() { return FoodScanError(Kind::Offline, {}); }

    Kind kind() const { return m_kind; }
    QString text() const { return m_text; }  // the carried text of Message
    QString description() const;
    friend bool operator==(const FoodScanError &, const FoodScanError &) = default;

private:
    FoodScanError(Kind kind, QString text) : m_kind(kind), m_text(std::move(text)) {}
    Kind m_kind;
    QString m_text;
};

// Food figures from outside (Open Food Facts, Claude, the backend) are never taken as given: a
// value that is not a finite number, is negative, or is more than food can hold counts as
// missing, and a name is cleaned before it is shown or logged.
namespace Outside {

// No food holds more than 100 g of a nutrient in 100 g, nor (pure fat being about 900) more
// than 1,000 kcal.
inline constexpr double maxNutrientPerGram = 1;
inline constexpr double maxKcalPerGram = 10;
// No serving, portion or plate item weighs more: a larger size is a misread.
inline constexpr double maxServingGrams = 10'000;
// Long enough for a brand and a full product name, short enough for one line of a card.
inline constexpr qsizetype maxNameCharacters = 100;

// Grams of a nutrient, or kcal, in `foodGrams` grams of food (100 unless per serving).
std::optional<double> nutrient(std::optional<double> grams, double foodGrams = 100);
std::optional<double> energy(std::optional<double> kcal, double foodGrams = 100);
// A serving or item size: above 0 and at most maxServingGrams.
std::optional<double> servingSize(std::optional<double> grams);
// Without control and invisible formatting characters, on one line, at most
// maxNameCharacters long.
QString name(const QString &text);
// A remark meant as one short sentence (a plate's note): cleaned as a name is, and cut to
// its sentences or words that fit in a message's length.
QString remark(const QString &text);

}  // namespace Outside

// Energy printed in kJ as kcal, rounded to a whole number (halves away from zero).
double kcalFromKilojoules(double kilojoules);

// The two kinds of scan; the raw value is the identity.
enum class ScanMode { Label, Food };

QString rawValue(ScanMode mode);                       // "label", "food"
std::optional<ScanMode> scanMode(const QString &raw);  // nothing for any other text
QList<ScanMode> allScanModes();

// One row of the food table. Identity in lists is `name`; equality covers all fields.
struct FoodChoice {
    QString name;
    QStringList aliases;
    double portion = 0;  // grams, or millilitres for a drink
    bool drink = false;
    double kcal = 0;     // per 100 g or 100 ml
    double protein = 0;
    double carbs = 0;
    double fat = 0;
    friend bool operator==(const FoodChoice &, const FoodChoice &) = default;

    QJsonObject toJson() const;
    // All eight keys with their JSON types, else nothing.
    static std::optional<FoodChoice> fromJson(const QJsonValue &value);

    // The 18 built-in rows.
    static const QList<FoodChoice> &basics();

    // `query` is already trimmed and lower-cased: the lower-cased name or an alias contains it.
    bool matches(const QString &query) const;
    // What a search looks in: the name and the aliases, lower-cased.
    QStringList searchTexts() const;
    // matches() over searchTexts() made beforehand (a table searched at every keystroke).
    static bool anyContains(const QStringList &texts, const QString &query);
};

// The rows that match, in table order.
QList<FoodChoice> filterFoods(const QList<FoodChoice> &table, const QString &query);

namespace FoodScanSheet {

// What the sheet shows below the photo.
struct Phase {
    enum Kind { Label, Food, Failed, Pick, Working };
    Kind kind = Pick;
    NutritionFacts facts;   // Label
    FoodEstimate estimate;  // Food
    QString message;        // Failed
    // Failed because a server could not be reached or gave no usable answer, not because of
    // the photo: the same photo can be tried again.
    bool retry = false;

    static Phase label(NutritionFacts facts) { Phase p; p.kind = Label; p.facts = std::move(facts); return p; }
    static Phase food(FoodEstimate estimate) { Phase p; p.kind = Food; p.estimate = std::move(estimate); return p; }
    static Phase failed(QString message, bool retry = false) {
        Phase p;
        p.kind = Failed;
        p.message = std::move(message);
        p.retry = retry;
        return p;
    }
    static Phase pick() { return {}; }
    static Phase working() { Phase p; p.kind = Working; return p; }
};

// The display text of every food figure: a whole number from 100 up or when within 0.05 of
// one (halves away from zero), else one decimal as C's "%.1f" gives it. A point in every
// locale, never "-0"; "∞", "-∞" and "–" (no number) for values that are not finite.
QString fmt(double value);

}  // namespace FoodScanSheet

}  // namespace scan

Q_DECLARE_METATYPE(scan::NutritionFacts)
Q_DECLARE_METATYPE(scan::FoodEstimate)
Q_DECLARE_METATYPE(scan::FoodItem)
Q_DECLARE_METATYPE(scan::FoodChoice)
Q_DECLARE_METATYPE(scan::ScanMode)
