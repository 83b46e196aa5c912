#pragma once
// The one reader of numbers typed by the user, shared by every editor that takes one.
#include <QString>
#include <optional>

namespace platform {

// A typed number: every "," read as ".", then the whole text must be one decimal number
// (optional sign, digits with an optional point, optional exponent); no blanks, no words,
// no hexadecimal. Infinity and NaN (also by overflow, e.g. "1e999") are not numbers; an
// exponent too small to hold is zero.
std::optional<double> readNumber(const QString &text);

// Whether a number field may hold `text` as the user types it: ASCII digits and, when
// `decimal`, one separator ("." or ","), which is all a phone's number pad types. The empty
// text and a lone separator pass as numbers still being typed; readNumber says whether the
// text is a number.
bool isTypedNumber(const QString &text, bool decimal);

}  // namespace platform
