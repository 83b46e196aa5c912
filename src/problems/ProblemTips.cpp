/*
 * Picks tips for a problem text by comparing it with the starter catalogue in stages, where the
 * first stage that succeeds decides the answer. The catalogue is digested once, on first use, into
 * function-local statics: a list of entries with their keyword sets, and a hash from lower-cased
 * text to tips built from that list. A lookup tries the hash first, then scores the entries by the
 * keywords they share with the text, then falls back to the fixed generic tips. Catalogue and
 * problem texts go through the same keyword routine, so their shortened words can be compared
 * directly.
 */
#include "problems/ProblemTips.h"

#include "problems/StarterCatalogue.h"
#include "platform/text/Graphemes.h"

#include <QHash>
#include <QList>
#include <QSet>

namespace problems::ProblemTips {

namespace {

struct LibraryEntry {
    StarterEntry entry;
    QSet<QString> keywords;
};

const QSet<QString> &stopwords()
{
    static const QSet<QString> words = [] {
        // Entries must be lower-case and made of letters only, like the pieces tested against
        // them: "don't" arrives as "don" and "t", and the "t" is dropped for its length.
        static const char *const list[] = {
            "the", "and", "for", "with", "when", "what", "don", "dont", "not", "too",
            "very", "much", "many", "can", "cant", "get", "got", "have", "has", "had",
            "every", "day", "days", "all", "always", "never", "really", "just", "like",
            "about", "from", "out", "more", "less", "than", "then", "way", "feel", "feels",
            "thing", "things", "want", "need", "enough", "myself", "make", "makes", "doing",
            "does", "also", "even", "still", "after", "before", "into", "that", "this",
            "there", "they", "them", "their", "you", "your", "its", "was", "were", "been",
            "being", "because", "some", "any", "lot", "lots", "often", "sometimes", "time",
            "times", "bit", "keep", "stuff", "should", "would", "could", "how", "why", "who",
            "but", "are", "now", "too",
        };
        QSet<QString> set;
        for (const char *w : list)
            set.insert(QString::fromLatin1(w));
        return set;
    }();
    return words;
}

bool isLetter(char32_t c)
{
    // Marks count as letters so that a combining accent does not split its word in two.
    return QChar::isLetter(c) || QChar::isMark(c);
}

// Boundaries of user-perceived characters, so "café" written with a combining accent still
// counts as four.
qsizetype graphemeCount(const QString &s, qsizetype *endOfFourth)
{
    if (endOfFourth)
        *endOfFourth = platform::Graphemes::first(s, 4).size();
    return platform::Graphemes::count(s);
}

// Cutting lets word forms meet: "reading" becomes "read" and matches a plain "read", which at four
// characters stays whole.
QSet<QString> keywordSet(const QString &text)
{
    QSet<QString> result;
    // Code points rather than UTF-16 units, so a letter stored as a surrogate pair is tested
    // whole.
    const QList<uint> codePoints = text.toLower().toUcs4();
    QString piece;
    auto flush = [&] {
        if (piece.isEmpty())
            return;
        // Becomes the UTF-16 length of the first four characters, which can be more than four when
        // accents are separate marks.
        qsizetype cut = piece.size();
        const qsizetype length = graphemeCount(piece, &cut);
        // The stop-word test sees the whole word; only kept words are cut.
        if (length >= 3 && !stopwords().contains(piece))
            result.insert(length >= 5 ? piece.left(cut) : piece);
        piece.clear();
    };
    for (uint cp : codePoints) {
        if (isLetter(char32_t(cp))) {
            const char32_t c = char32_t(cp);
            piece.append(QString::fromUcs4(&c, 1));
        } else {
            flush();
        }
    }
    // A text that ends in a letter still has its last word pending here.
    flush();
    return result;
}

// Every catalogue entry in catalogue order: that order breaks ties between equal matches.
const QList<LibraryEntry> &library()
{
    static const QList<LibraryEntry> entries = [] {
        QList<LibraryEntry> list;
        for (StarterCategory category : StarterCatalogue::allCategories()) {
            for (const StarterEntry &e : StarterCatalogue::entries(category))
                list.append({e, keywordSet(e.text)});
        }
        return list;
    }();
    return entries;
}

const QHash<QString, QStringList> &exact()
{
    static const QHash<QString, QStringList> map = [] {
        QHash<QString, QStringList> m;
        for (const LibraryEntry &e : library()) {
            const QString key = e.entry.text.toLower();
            // When two catalogue texts differ only in case, the earlier one keeps the key.
            if (!m.contains(key))
                m.insert(key, e.entry.tips);
        }
        return m;
    }();
    return map;
}

}  // namespace

const QStringList &generic()
{
    static const QStringList tips = {
        QStringLiteral("Make it tiny: what's the 5-minute version you can do today?"),
        QStringLiteral("Pick a fixed time and place to work on it."),
        QStringLiteral("Remove what triggers it (your phone, snacks, certain people or places)."),
        QStringLiteral("Tell someone you trust, so they can check on you."),
        QStringLiteral("Track it for 7 days so you can see if it's getting better."),
    };
    return tips;
}

QStringList keywords(const QString &text)
{
    const QSet<QString> set = keywordSet(text);
    QStringList list(set.cbegin(), set.cend());
    list.sort();
    return list;
}

Advice advice(const QString &problemText)
{
    const auto hit = exact().constFind(problemText.trimmed().toLower());
    if (hit != exact().constEnd())
        return {*hit, std::nullopt, false};

    const QSet<QString> words = keywordSet(problemText);
    if (!words.isEmpty()) {
        const LibraryEntry *best = nullptr;
        qsizetype bestCount = 0;
        for (const LibraryEntry &e : library()) {
            qsizetype shared = 0;
            for (const QString &w : words)
                shared += e.keywords.contains(w) ? 1 : 0;
            // Strictly greater, so with scores 1, 2, 2 the second entry wins over the third.
            // Starting from 0 also means an entry that shares nothing is not chosen.
            if (shared > bestCount) {
                best = &e;
                bestCount = shared;
            }
        }
        if (best)
            return {best->entry.tips, best->entry.text, false};
    }
    return {generic(), std::nullopt, true};
}

}  // namespace problems::ProblemTips
