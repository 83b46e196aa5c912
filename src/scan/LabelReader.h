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
// The rows read and parsed where they are read, off the caller's thread: parsing a garbled
// label takes a while, and the window must not wait for it.
QCoro::Task<NutritionFacts> facts(Photo photo);

}  // namespace scan::LabelReader
