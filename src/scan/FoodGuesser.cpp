/*
 * Turns the image classifier's labels into a one-item food estimate by looking them up in a fixed
 * table of portions. A photo is scaled and classified in a background job, and the labels then
 * pass through a confidence filter, a sort and a cap before the lookup. The strongest label that
 * matches a row decides the result, and table order settles a label that fits several rows. No
 * match, or a photo that gives no image, ends as an absent estimate.
 */
#include "scan/FoodGuesser.h"

#include <algorithm>

namespace scan::FoodGuesser {
namespace {

// The rows are built by listing the values in this order, so moving a field here would silently
// put numbers in the wrong place.
struct Item {
    QStringList keys;  // lower case, in match order
    QString name;
    double grams = 0;
    double kcal = 0, protein = 0, carbs = 0, fat = 0;  // for the whole portion
};

// Built on the first call and shared from then on; the language makes the initialization of a
// local static happen once even when threads meet here. Row order is part of the lookup: a label
// that fits two rows gets the earlier one. "chocolate cake" becomes Cake because that row stands
// before Chocolate, and the general words such as "meal" and "food" stand last so that they don't
// hide a specific dish.
const QList<Item> &table() {
    static const QList<Item> rows = [] {
        auto row = [](std::initializer_list<const char *> keys, const char *name, double grams, double kcal,
                      double protein, double carbs, double fat) {
            QStringList k;
            for (const char *key : keys)
                k.append(QString::fromUtf8(key));
            return Item{k, QString::fromUtf8(name), grams, kcal, protein, carbs, fat};
        };
        return QList<Item>{
            row({"pizza"}, "Pizza", 215, 570, 24, 66, 22),
            row({"hamburger", "cheeseburger", "burger"}, "Burger", 220, 540, 28, 40, 29),
            row({"hot dog", "hotdog"}, "Hot dog", 115, 290, 11, 24, 17),
            row({"french fries", "fries"}, "Fries", 117, 365, 4, 48, 17),
            row({"sandwich", "panini", "wrap", "sub"}, "Sandwich", 155, 400, 20, 42, 16),
            row({"burrito", "taco", "tacos", "quesadilla", "kebab", "doner"}, "Burrito / taco", 300, 600, 28, 65, 24),
            row({"sushi", "sashimi"}, "Sushi", 240, 350, 15, 55, 7),
            row({"pasta", "spaghetti", "noodle", "noodles", "lasagna", "macaroni", "ramen"}, "Pasta", 400, 600, 20, 85, 18),
            row({"curry"}, "Curry", 450, 650, 25, 70, 28),
            row({"rice", "risotto", "paella"}, "Rice dish", 350, 550, 18, 80, 15),
            row({"salad"}, "Salad", 250, 250, 8, 15, 18),
            row({"soup"}, "Soup", 350, 200, 8, 20, 8),
            row({"stew"}, "Stew", 350, 400, 25, 30, 18),
            row({"steak", "beef", "meat"}, "Steak", 200, 500, 50, 0, 32),
            row({"chicken", "poultry", "drumstick"}, "Chicken", 150, 280, 40, 0, 12),
            row({"fish", "salmon", "tuna", "seafood", "shrimp"}, "Fish", 150, 280, 34, 0, 15),
            row({"egg", "eggs", "omelet", "omelette"}, "Eggs", 100, 155, 13, 1, 11),
            row({"pancake", "pancakes", "waffle", "crepe"}, "Pancakes", 150, 350, 9, 50, 12),
            row({"croissant", "pastry"}, "Croissant", 65, 270, 5, 30, 14),
            row({"bread", "toast", "baguette", "bagel"}, "Bread", 60, 160, 6, 28, 2),
            row({"cereal", "oatmeal", "porridge", "granola", "muesli"}, "Cereal with milk", 290, 300, 11, 50, 6),
            row({"yogurt", "yoghurt"}, "Yoghurt", 200, 150, 10, 12, 6),
            row({"cheese"}, "Cheese", 40, 160, 10, 0, 13),
            row({"banana"}, "Banana", 120, 105, 1, 27, 0),
            row({"apple"}, "Apple", 180, 95, 0, 25, 0),
            row({"orange", "mandarin", "citrus"}, "Orange", 130, 60, 1, 15, 0),
            row({"strawberry", "berry", "berries", "blueberry", "raspberry", "grape", "grapes"}, "Berries", 150, 60, 1, 14, 0),
            row({"fruit"}, "Fruit", 150, 80, 1, 20, 0),
            row({"potato", "potatoes"}, "Potatoes", 250, 220, 5, 48, 1),
            row({"vegetable", "vegetables", "broccoli", "carrot"}, "Vegetables", 200, 70, 4, 12, 1),
            row({"cake", "cupcake", "pie", "brownie", "dessert"}, "Cake", 95, 350, 4, 45, 17),
            row({"cookie", "cookies", "biscuit"}, "Cookies", 33, 160, 2, 22, 8),
            row({"donut", "doughnut"}, "Donut", 62, 260, 3, 31, 14),
            row({"ice cream", "gelato"}, "Ice cream", 130, 270, 5, 31, 14),
            row({"chocolate", "candy", "sweets"}, "Chocolate", 43, 230, 3, 25, 13),
            row({"potato chips", "crisps", "nachos", "popcorn"}, "Chips", 40, 215, 3, 21, 14),
            row({"nut", "nuts", "almond", "peanut", "cashew"}, "Nuts", 30, 180, 6, 6, 15),
            row({"milkshake", "smoothie", "shake", "milk"}, "Drink", 250, 150, 6, 22, 4),
            row({"meal", "dish", "food", "plate", "lunch", "dinner", "breakfast"}, "Meal", 400, 550, 25, 60, 22),
        };
    }();
    return rows;
}

// The label must already be lower case with spaces, like the keys. A one-word key has to equal a
// whole word, so "grape" does not match "grapefruit". A key with a space can't be found in the
// list of single words, so it is searched for as a phrase: "ice cream" matches "vanilla ice
// cream".
bool keyMatches(const QString &key, const QString &label, const QStringList &words) {
    return label == key || words.contains(key) || (key.contains(QLatin1Char(' ')) && label.contains(key));
}

}  // namespace

int tableSize() {
    return int(table().size());
}

// Works on plain results without a photo. An empty list, or one where no label is known, gives
// nothing.
std::optional<FoodEstimate> estimate(const QList<platform::vision::Classification> &results) {
    QList<platform::vision::Classification> kept;
    for (const auto &r : results) {
        if (r.confidence > 0.12)
            kept.append(r);
    }
    // The stable sort keeps the classifier's own order among equal confidences, so the same input
    // gives the same guess. Sorting comes before the cap, which therefore drops the weakest
    // labels.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const auto &a, const auto &b) { return a.confidence > b.confidence; });
    if (kept.size() > 30)
        kept.resize(30);

    // Labels are the outer loop, so confidence outranks table order: "meal" at 0.6 wins over
    // "pizza" at 0.5 although the Pizza row comes first.
    for (const auto &r : kept) {
        // Underscores become spaces to fit the keys, so "Hot_Dog" turns into "hot dog". The same
        // cleaned text appears in the note for the user.
        const QString label = r.identifier.toLower().replace(QLatin1Char('_'), QLatin1Char(' '));
        const QStringList words = label.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const Item &row : table()) {
            const bool hit = std::any_of(row.keys.begin(), row.keys.end(),
                                         [&](const QString &key) { return keyMatches(key, label, words); });
            if (!hit)
                continue;
            // The table gives values for the whole portion, while the item wants them per 100 g.
            // Pizza has 570 kcal in 215 g: k is about 0.465, which gives about 265 kcal per 100 g.
            // A row with 0 grams would divide by zero, so each row needs a positive weight.
            const double k = 100.0 / row.grams;
            FoodItem item;
            item.name = row.name;
            item.grams = row.grams;
            item.per100 = Macros{row.kcal * k, row.protein * k, row.carbs * k, row.fat * k};
            // Not matched means that the item's row carries the warning about rough numbers.
            item.matched = false;
            item.added = false;
            item.drink = false;
            FoodEstimate e;
            e.name = row.name;
            e.items = {item};
            e.source = FoodEstimate::Source::Phone;
            e.isFood = true;
            e.note = QStringLiteral("Your phone thinks this is ") + label +
                     QStringLiteral(". Typical portion numbers, not measured.");
            return e;
        }
    }
    return std::nullopt;
}

// Classification looks at the whole scene, not at detail: 1,200 pixels are plenty, and a
// smaller photo keeps the guess quick on the phone alone.
constexpr double photoSide = 1200;

// Gives nothing when the photo can't be turned into an image or when no label is known; the caller
// can't tell the two apart.
QCoro::Task<std::optional<FoodEstimate>> guess(Photo photo) {
    auto classifier = platform::vision::classifier();
    // The job owns the photo and its own copy of the classifier handle, so it does not depend on
    // this coroutine's locals while it runs.
    QFuture<std::optional<FoodEstimate>> guessing =
        platform::vision::run([photo = std::move(photo), classifier]() -> std::optional<FoodEstimate> {
        const QImage bitmap = upright(photo, photoSide);
        if (bitmap.isNull())
            return std::nullopt;
        return estimate(classifier->classify(bitmap));
    });
    const std::optional<FoodEstimate> out = co_await guessing;
    co_return out;
}

}  // namespace scan::FoodGuesser
