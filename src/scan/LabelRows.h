#pragma once
// The recognised pieces of a label put back into its printed lines, with each digit the
// recogniser is in doubt of written in a form of its own.
#include "platform/vision/Vision.h"

#include <QChar>
#include <QList>
#include <QStringList>

namespace scan::LabelReader {

// A digit the recogniser is in doubt of comes in a form of its own, a digit still to the
// parser's patterns, which then take the figure it is part of for doubtful: its fullwidth form
// ("\uFF17" for 7) when it may be another digit, its Arabic-Indic one ("\u0667") when it may
// stand for more or fewer glyphs, its Devanagari one ("\u096D") when both; its Bengali one
// ("\u09ED") when a separator may have been lost right after it, its Thai one ("\u0E57") when
// besides it may be another digit. Every digit of a piece whose glyphs the recogniser did not
// tell apart is in doubt on both of the first counts.

// Pieces whose vertical centres lie within 0.6 x the median height (at least 0.004) of a
// row's first or last piece join that row, heights taken along the bend the lines share where
// that joins more of them; rows top first, pieces left to right.
QStringList groupIntoRows(const QList<platform::vision::TextPiece> &pieces);

// A digit's form for a doubt (TextGlyph::Doubt flags), and any digit's plain form; other
// characters are returned as they are.
QChar doubtful(QChar digit, unsigned doubt);
QChar plain(QChar c);
// The doubt (TextGlyph::Doubt flags) a digit's form stands for; Sure for any other character.
unsigned doubtOf(QChar c);

}  // namespace scan::LabelReader
