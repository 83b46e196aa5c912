#pragma once
// Energy and the three macronutrients of some amount of food: the sums of a day in the food
// log, a food's values per 100 g in the scanner, what one scan logs. One record for all.
namespace nutrition {

struct Macros {
    double kcal = 0;
    double protein = 0;  // grams
    double carbs = 0;    // grams
    double fat = 0;      // grams
    friend bool operator==(const Macros &, const Macros &) = default;

    Macros scaled(double factor) const { return {kcal * factor, protein * factor, carbs * factor, fat * factor}; }
    Macros &operator+=(const Macros &other) {
        kcal += other.kcal;
        protein += other.protein;
        carbs += other.carbs;
        fat += other.fat;
        return *this;
    }
};

// The food log's name for a day's sums.
using NutritionTotals = Macros;

}  // namespace nutrition
