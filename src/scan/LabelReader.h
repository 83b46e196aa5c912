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
// the first read no value or a portion's figures of unknown size (agreed takes nothing then).
// Where the rows of the values left out are named, those rows alone are read the first other
// way before that, the rest kept as first read; that reading counts only where it completes
// the values.
// The rows are parsed where they are read, off the caller's thread: parsing a garbled label
// takes a while, and the window must not wait for it.
QCoro::Task<Reading> read(Photo photo);
QCoro::Task<NutritionFacts> facts(Photo photo);

// The facts of several readings of one photo taken together: the first reading's, with what
// it left out taken from the others. A later reading lends only where it read the same table
// the same way: the first read some value, on a known basis (per 100 g, or a portion of a
// known size), and the later reading has that basis and portion size and read at least one of
// energy, protein, carbohydrates and fat as the first did. A reading of a garbled table, or of
// its other column, shares no value with the first, and its figures are not taken. What is
// lent stands only where all four values are then there and account for the energy as a
// label's do. A value two readings read differently is left out, whatever the others read:
// one of them is wrong, and nothing tells which.
NutritionFacts agreed(const QList<NutritionFacts> &readings);

}  // namespace scan::LabelReader
