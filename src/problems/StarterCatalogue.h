#pragma once
// The built-in catalogue of common problems: ten categories of ten problems, each with three
// tips. Constant data compiled into the app; it feeds the onboarding picker, the adoption of
// picked problems into sections, and the tip matcher. Nothing here is stored per user.
#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace problems {

// Declaration order is the catalogue order: the picker's blocks, adoption and the tip
// matcher's tie-break all follow it.
enum class StarterCategory {
    School,
    Discipline,
    Phone,
    Sleep,
    Body,
    Mind,
    Confidence,
    Social,
    Money,
    Future,
};

// So a category can key a QHash or QSet as well as a QMap.
inline size_t qHash(StarterCategory category, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(category), seed);
}

struct StarterEntry {
    QString text;      // first-person sentence without a closing full stop
    QStringList tips;  // exactly three in the catalogue

    friend bool operator==(const StarterEntry &, const StarterEntry &) = default;
};

namespace StarterCatalogue {

// All ten categories in catalogue order, school first and future last.
const QList<StarterCategory> &allCategories();

// "school", "discipline", ... "future"; also the category's id.
QString rawValue(StarterCategory category);
inline QString id(StarterCategory category) { return rawValue(category); }
// Exactly the ten raw values, case-sensitive; anything else gives no category.
std::optional<StarterCategory> fromRawValue(const QString &raw);

// Display title, e.g. "School & Study"; adoption names a section after it.
QString title(StarterCategory category);
// Index into the ten chip colours (each of 0..9 used once).
int colorIndex(StarterCategory category);
// The category's ten entries in catalogue order (a fresh list on every call).
QList<StarterEntry> entries(StarterCategory category);

}  // namespace StarterCatalogue

}  // namespace problems
