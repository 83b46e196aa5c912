#pragma once
// What the label parser knows of a figure (its amount as printed, and whether the recogniser
// was in doubt of a digit), and the checks a doubtful figure must pass to be shown
// (LabelConfirm.cpp). Internal to the label reader.
#include "scan/ScanTypes.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace scan::LabelParser {

inline constexpr double kMaxKcalPer100 = 900;  // pure fat

// What protein, carbohydrates and fat give of a label's energy, in kcal, by the factors that
// EU labelling counts them with (Regulation (EU) No 1169/2011, Annex XIV): 4 kcal for each
// gram of protein and of carbohydrate, 9 for each gram of fat.
inline constexpr double kcalPerGramProtein = 4;
inline constexpr double kcalPerGramCarbs = 4;
inline constexpr double kcalPerGramFat = 9;

// The text with its doubtful digits as plain ones, and whether it has any.
QString plainText(const QString &text);
bool hasDoubt(const QString &text);
// The figure's value, a comma read as a point.
std::optional<double> groupNumber(const QString &captured);

// A printed amount: the true value lies within `low`..`high`, by how it was rounded for
// print ("7,5" stands for 7.45 to 7.55, "12" for 11.5 to 12.5, "<0,5" for 0 to 0.5).
struct Amount {
    double value = 0;
    double low = 0, high = 0;
};

Amount amountOf(const QString &t, double value, bool below);

struct Grams {
    Amount amount;
    double value = 0;
    // Written as a whole number of two or more digits: "18g" may be a "1,8 g" whose comma
    // the recogniser lost.
    bool maybeLostComma = false;
    // The same nutrient's figure in the next column (per portion), when one is printed there.
    std::optional<Amount> portion;
    // The figure as read, its doubtful digits marked; whether it was printed as "<"; whether
    // the portion column's figure has a doubtful digit.
    QString raw, portionRaw;
    bool below = false;
    bool portionDoubtful = false;
    // A number follows the figure on its row, though not written as grams: the row has its
    // second column, misread.
    bool secondNumber = false;
    // Its unit was read as a digit: glued to the figure as its last glyph ("798" for "7,9 g"),
    // or apart after it ("1١٨ 8 24%"), `unitDigit`. Which glyphs are the figure's is then told
    // only by the %RI beside it.
    enum class Unit { Read, LastDigit, DigitApart };
    Unit unit = Unit::Read;
    QString unitDigit;
    // The %RI printed beside the figure, as a range of percent by its rounding for print; and
    // that range in grams by the nutrient's reference intake, where the %RI is the figure's.
    std::optional<Amount> percent, byIntake;
    bool doubtful() const { return hasDoubt(raw) || unit != Unit::Read; }
};

// The reference intakes a %RI is worked out from (Regulation (EU) No 1169/2011, Annex XIII
// Part B), in grams.
inline constexpr double intakeProtein = 50;
inline constexpr double intakeCarbs = 260;
inline constexpr double intakeFat = 70;


// How the portion column relates to the 100 g one: its share of 100 g, between low and high.
struct Share {
    double low = 0, high = 0;
};


// An energy figure as read: its value, and its text with its doubtful digits marked.
struct EnergyFigure {
    double value = 0;
    QString raw;
};


// The label's energy: `kcal` as printed, else the kJ figure converted; `printed`, the kcal
// figure it was read from, and `kj` the kJ figure beside it (the pair's, else the first).
// `bothUnits`: the kcal figure was printed beside a kJ figure that agrees with it.
struct Energy {
    std::optional<double> kcal;
    std::optional<EnergyFigure> printed, kj;
    bool bothUnits = false;
    // Read from a row with fewer figures than the table has columns: it may be either's.
    bool columnMissed = false;
    // The figure the kcal comes from has a doubtful digit.
    bool doubtful() const { return printed ? hasDoubt(printed->raw) : kj && hasDoubt(kj->raw); }
};


// The rest of the table, as far as it bears on the figures in doubt.
struct TableFacts {
    Energy energy;
    bool energyConfirms = false;  // the energy may confirm the figures (see parse)
    bool per100 = true;
    std::optional<Share> share;  // from figures without doubt
    bool fibreListed = false;
    std::optional<Grams> fibre, sugars, saturates;
    bool otherSources = false;  // polyols or alcohol, counted otherwise
    bool separators = false;    // a gram figure is printed with a decimal separator
    bool twoColumns = false;    // rows print a figure per 100 g and one per portion
    // The nutrients' figures are printed with at most one decimal, as EU labels print them (and
    // the table's own figures show): a reading with two is none (salt's two are not counted).
    bool oneDecimal = false;
    // And below 10 g with one, never whole: "1 g" is no reading of a figure printed "1,1 g".
    bool tenths = false;
};


// The other readings a figure as read may stand for. `whole`: an energy figure, never written
// with a separator; `separatorMissed`: a separator may be missing between any two digits.
QList<Amount> otherReadings(const QString &raw, bool below, bool whole, bool separatorMissed = false);

// Confirmed: the reading passes one of the checks and every other reading that the rows do not
// rule out fails it.
bool confirmed(const Amount &reading, const QList<Amount> &others, const std::function<bool(const Amount &)> &ruledOut,
               const QList<std::function<bool(const Amount &)>> &checks);

// Leaves out the kcal and the three figures in doubt that the label does not confirm.
void confirmDoubtful(NutritionFacts &f, const TableFacts &t, std::optional<Grams> &protein,
                     std::optional<Grams> &carbs, std::optional<Grams> &fat);

// Protein, carbohydrates and fat against the label's kcal: when they give more, the figures that
// may have lost a separator go first, else all four. True when one figure alone explained it.
bool checkEnergy(NutritionFacts &f, std::optional<Grams> &protein, std::optional<Grams> &carbs,
                 std::optional<Grams> &fat, bool europeanRule);

// A nutrient's figures in the two columns agree when some true values within their rounding
// stand in the portion's share.
bool columnsAgree(const Grams &g, const Share &share);

// A figure as it would read had the recogniser kept a decimal separator it dropped.
Grams shifted(const Grams &g, double by);

// The portion column's figure, misread, agrees with the 100 g one: read with the separator a
// whole figure of two digits or more may have lost, or as another reading of a figure in doubt.
bool portionMisreadAgrees(const Grams &g, const Share &share);

// The printed energy and the three figures agree: no more than it, and most of it accounted for.
bool energyAgrees(double kcal, const std::optional<Grams> &protein, const std::optional<Grams> &carbs,
                  const std::optional<Grams> &fat, bool europeanRule);

// Once a table has shown that separators were dropped, whole figures are kept only where the
// portion column or the energy confirms them as printed.
void confirmWholeFigures(NutritionFacts &f, bool energyFromBothUnits, std::optional<Grams> &protein,
                         std::optional<Grams> &carbs, std::optional<Grams> &fat, const std::optional<Share> &share,
                         bool europeanRule);

}  // namespace scan::LabelParser
