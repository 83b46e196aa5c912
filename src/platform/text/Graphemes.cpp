#include "platform/text/Graphemes.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <algorithm>
#include <limits>
#include <memory>

namespace platform::Graphemes {
namespace {

// ICU's character break iterator over `text` for as long as it lives; null when ICU cannot
// start, and the callers then take one character per code point.
class Breaks {
public:
    explicit Breaks(const QString &text) {
        // Making a break iterator loads rules; one per thread is reused.
        thread_local std::unique_ptr<icu::BreakIterator> shared = [] {
            UErrorCode status = U_ZERO_ERROR;
            std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
            return U_SUCCESS(status) ? std::move(it) : nullptr;
        }();
        if (!shared)
            return;
        UErrorCode status = U_ZERO_ERROR;
        m_text = utext_openUChars(nullptr, reinterpret_cast<const UChar *>(text.utf16()), text.size(), &status);
        if (U_SUCCESS(status))
            shared->setText(m_text, status);
        if (U_SUCCESS(status))
            m_it = shared.get();
    }
    ~Breaks() {
        // The iterator keeps a shallow clone of the text: point it away before the text goes.
        if (m_it)
            m_it->setText(icu::UnicodeString());
        if (m_text)
            utext_close(m_text);
    }
    Breaks(const Breaks &) = delete;
    Breaks &operator=(const Breaks &) = delete;
    icu::BreakIterator *operator->() const { return m_it; }
    explicit operator bool() const { return m_it; }

private:
    UText *m_text = nullptr;
    icu::BreakIterator *m_it = nullptr;
};

// The end of the code point that starts at `i`.
qsizetype codePointEnd(const QString &text, qsizetype i) {
    return text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? i + 2 : i + 1;
}

// Walks the boundaries of `text`, calling `at(end)` with the end offset of each character
// until it returns false.
template <typename At>
void walk(const QString &text, At at) {
    if (text.isEmpty())
        return;
    Breaks breaks(text);
    if (!breaks) {
        for (qsizetype i = 0; i < text.size();) {
            i = codePointEnd(text, i);
            if (!at(i))
                return;
        }
        return;
    }
    breaks->first();
    for (int32_t end = breaks->next(); end != icu::BreakIterator::DONE; end = breaks->next()) {
        if (!at(qsizetype(end)))
            break;
    }
}

}  // namespace

qsizetype count(const QString &text) {
    qsizetype n = 0;
    walk(text, [&n](qsizetype) {
        ++n;
        return true;
    });
    return n;
}

QString first(const QString &text, qsizetype n) {
    if (n <= 0)
        return {};
    qsizetype seen = 0;
    qsizetype cut = text.size();
    walk(text, [&](qsizetype end) {
        if (++seen < n)
            return true;
        cut = end;
        return false;
    });
    return text.left(cut);
}

qsizetype boundary(const QString &text, qsizetype at, Toward toward) {
    if (at <= 0 || at >= text.size())
        return std::clamp<qsizetype>(at, 0, text.size());
    // Inside a code point, start from its nearer end on the way: ICU would take its start
    // for the offset and look before that.
    if (text.at(at).isLowSurrogate() && text.at(at - 1).isHighSurrogate())
        at += toward == Toward::Start ? -1 : 1;
    Breaks breaks(text);
    if (!breaks || at <= 0 || at >= text.size())
        return at;
    // ICU finds the boundaries near an offset from a safe point close by, not from the start.
    if (breaks->isBoundary(int32_t(at)))
        return at;
    const int32_t found = toward == Toward::Start ? breaks->preceding(int32_t(at)) : breaks->following(int32_t(at));
    return found == icu::BreakIterator::DONE ? (toward == Toward::Start ? 0 : text.size()) : qsizetype(found);
}

QStringList split(const QString &text) {
    QStringList out;
    qsizetype start = 0;
    walk(text, [&](qsizetype end) {
        out.append(text.mid(start, end - start));
        start = end;
        return true;
    });
    return out;
}

QString drawable(const QString &text) {
    constexpr char16_t selector = 0xFE0F, joiner = 0x200D;
    if (!text.contains(QChar(selector)))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QChar(selector) && i + 1 < text.size() && text.at(i + 1) == QChar(joiner))
            continue;
        out.append(text.at(i));
    }
    return out;
}

}  // namespace platform::Graphemes

namespace platform {

Characters *Characters::create(QQmlEngine *, QJSEngine *) {
    return new Characters;  // owned by the engine
}

int Characters::count(const QString &text) const {
    return int(std::min<qsizetype>(Graphemes::count(text), std::numeric_limits<int>::max()));
}

}  // namespace platform
