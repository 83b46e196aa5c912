#pragma once
// The nutrition table of a package photo read on the device: the recognised pieces of text
// put back into the printed lines (LabelReader), and energy, protein, carbohydrates, fat and
// the serving size found in those lines (LabelParser). No network.
#include "platform/vision/Vision.h"
#include "scan/Photo.h"
#include "scan/ScanTypes.h"

#include <QStringList>
#include <optional>

#include <QCoroTask>

namespace scan::LabelReader {

// The label's lines, top to bottom; empty when nothing is read. A digit the recogniser is in
// doubt of comes in a form of its own, a digit still to the parser's patterns, which then take
// the figure it is part of for doubtful: its fullwidth form ("\uFF17" for 7) when it may be
// another digit, its Arabic-Indic one ("\u0667") when it may stand for more or fewer glyphs,
// its Devanagari one ("\u096D") when both. Every digit of a piece whose glyphs the recogniser
// did not tell apart is in doubt on both counts.
QCoro::Task<QStringList> rows(Photo photo);

// Pieces whose vertical centres lie within 0.6 x the median height (at least 0.004) of a
// row's first piece join that row; rows top first, pieces left to right.
QStringList groupIntoRows(const QList<platform::vision::TextPiece> &pieces);

// A digit's form for a doubt (TextGlyph::Doubt flags), and any digit's plain form; other
// characters are returned as they are.
QChar doubtful(QChar digit, unsigned doubt);
QChar plain(QChar c);
// The doubt (TextGlyph::Doubt flags) a digit's form stands for; Sure for any other character.
unsigned doubtOf(QChar c);

}  // namespace scan::LabelReader

namespace scan::LabelParser {

// The figures of the 100 g column wherever it stands, else of the portion's (per100 false, with
// its size when the heading gives one); no figures when the columns' basis cannot be told.
NutritionFacts parse(const QStringList &rows);

// The steps, for tests.
std::optional<double> first(const QString &text, const QString &pattern);
std::optional<double> grams(const QStringList &keywords, const QStringList &rows, const QStringList &skip);
// Lower case by the full Unicode mapping, the same in every locale.
QString lowered(const QString &text);

const QStringList &proteinWords();
const QStringList &carbWords();
const QStringList &fatWords();
const QStringList &skipWords();

}  // namespace scan::LabelParser
