#pragma once
// The nutrition table of a package photo read on the device: the recognised pieces of text
// put back into the printed lines (LabelRows.h), and energy, protein, carbohydrates, fat and
// the serving size found in those lines (LabelParser.h). No network.
#include "scan/LabelParser.h"
#include "scan/LabelRows.h"
#include "scan/Photo.h"
#include "scan/ScanTypes.h"

#include <QStringList>

#include <QCoroTask>

namespace scan::LabelReader {

// The label's lines, top to bottom; empty when nothing is read. Doubtful digits come in their
// own forms (LabelRows.h).
QCoro::Task<QStringList> rows(Photo photo);

// A photo read to its facts: the lines of each reading, the first's first, and the facts all
// of them agree on (agreed).
struct Reading {
    QList<QStringList> rows;
    NutritionFacts facts;
};
// Where the first reading leaves one of energy, protein, carbohydrates and fat out, the
// picture is read again with the engine asked other ways in turn
// (TextRecognizer::recognizeAgain), until the values are all there or the ways run out; unless
// the first found no figure at all (no table there to read). The rows are parsed where they
// are read, off the caller's thread: parsing a garbled label takes a while, and the window must
// not wait for it.
QCoro::Task<Reading> read(Photo photo);
QCoro::Task<NutritionFacts> facts(Photo photo);

// The facts of several readings of one photo taken together. The first reading with a value
// sets the basis: per 100 g, or a portion's figures with their portion size; a reading of the
// other basis or of another portion size lends nothing (a table's columns are never mixed).
// Each value is the one the readings of that basis read, and is left out where two of them
// read it differently: one of them is wrong, and nothing tells which.
NutritionFacts agreed(const QList<NutritionFacts> &readings);

}  // namespace scan::LabelReader
