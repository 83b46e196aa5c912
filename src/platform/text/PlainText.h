#pragma once
// Text from outside the app (a product database, a model's answer, a server's reply) made
// safe to show on one line: nothing invisible that could reorder, hide or join what the
// user reads, no line breaks, and a bounded length.
#include <QString>

namespace platform::PlainText {

// `text` with control characters (NUL included) and invisible formatting characters (zero
// width, bidirectional marks, overrides and isolates, byte-order marks) removed, each line
// break or tab made one space, and cut to its first `maxCharacters` user-perceived
// characters. An emoji's own joiners and tags stay, so a family or a flag keeps its look.
// However long `text` is, only its first 64 x `maxCharacters` code units are read: the work
// and the result are bounded by the cap, never by what the sender chose to send.
QString oneLine(const QString &text, qsizetype maxCharacters);

// The longest message kept whole, in user-perceived characters.
inline constexpr qsizetype maxMessageCharacters = 160;

// A message taken from a reply, for the screen. A short one with nothing oneLine() would
// change is kept exactly as sent; any other is made one line with single spaces, whole when
// it has at most `maxCharacters` characters, else its sentences that fit, else its first
// words and "…".
QString message(const QString &text, qsizetype maxCharacters = maxMessageCharacters);

}  // namespace platform::PlainText
