#pragma once
// Tips for any problem text, without a model or network: the tips of the starter catalogue
// entry with exactly this text, else of the entry sharing the most keywords, else five
// generic tips. Pure and cheap enough to run on every redraw of a tips card.
#include <QString>
#include <QStringList>
#include <optional>

namespace problems::ProblemTips {

struct Advice {
    QStringList tips;                    // three from the catalogue, or the five generic ones
    std::optional<QString> similarText;  // catalogue text matched by keywords, as stored
    bool isGeneric = false;              // nothing matched

    friend bool operator==(const Advice &, const Advice &) = default;
};

// The five tips given when nothing matches.
const QStringList &generic();

Advice advice(const QString &problemText);

// The keyword set of a text: lower-cased, split at non-letters, pieces of at least three
// characters that are not stop words, long ones cut to their first four characters.
QStringList keywords(const QString &text);  // sorted, for stable comparison

}  // namespace problems::ProblemTips
