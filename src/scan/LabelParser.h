#pragma once
// Energy, protein, carbohydrates, fat and the serving size found in a label's lines. Pure: it
// may run on any thread.
#include "scan/ScanTypes.h"

#include <QStringList>
#include <optional>

namespace scan::LabelParser {

// The figures of the 100 g column wherever it stands, else of the portion's (per100 false, with
// its size when the heading gives one); no figures when the columns' basis cannot be told.
NutritionFacts parse(const QStringList &rows);

// The steps, for tests.
std::optional<double> first(const QString &text, const QString &pattern);
std::optional<double> grams(const QStringList &keywords, const QStringList &rows, const QStringList &skip);
// Lower case by the full Unicode mapping, the same in every locale.
QString lowered(const QString &text);

// The words that name energy or its units.
const QStringList &energyWords();
const QStringList &proteinWords();
const QStringList &carbWords();
const QStringList &fatWords();
const QStringList &skipWords();

}  // namespace scan::LabelParser
