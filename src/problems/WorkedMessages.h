#pragma once
// The short encouragement texts shown after an accepted proof, handed out as a shuffle bag:
// every text once, in random order, before any text comes again. The bag lives in the
// standard settings so it survives restarts; it belongs to the device, not to a user.
#include <QString>
#include <QStringList>

namespace problems::WorkedMessages {

// Settings key of the bag: an array of integer indexes not yet handed out this cycle; the
// last element is the next one.
inline constexpr char bagKey[] = "workedMessages.bag";

// The 100 texts in fixed order; lines joined by "\n".
const QStringList &all();

// Takes the next text out of the bag, refilling it with a fresh shuffle when empty. Damaged
// or foreign content under the key never fails the call: it starts a new cycle, or loses
// its out-of-range elements.
QString next();

}  // namespace problems::WorkedMessages
