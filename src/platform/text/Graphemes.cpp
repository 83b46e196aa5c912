#include "platform/text/Graphemes.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <algorithm>
#include <limits>
#include <memory>

namespace platform::Graphemes {
namespace {

// Walks the boundaries of `text`, calling `at(end)` with the end offset of each character
// until it returns false. Falls back to one character per code point if ICU cannot start.
template <typename At>
void walk(const QString &text, At at) {
    if (text.isEmpty())
        return;
    // Making a break iterator loads rules; one per thread is reused.
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        return U_SUCCESS(status) ? std::move(it) : nullptr;
    }();
    UErrorCode status = U_ZERO_ERROR;
    UText *ut = nullptr;
    if (iterator) {
        ut = utext_openUChars(nullptr, reinterpret_cast<const UChar *>(text.utf16()), text.size(), &status);
        if (U_SUCCESS(status))
            iterator->setText(ut, status);
    }
    if (!iterator || U_FAILURE(status)) {
        if (ut)
            utext_close(ut);
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                ++i;
            if (!at(i + 1))
                return;
        }
        return;
    }
    iterator->first();
    for (int32_t end = iterator->next(); end != icu::BreakIterator::DONE; end = iterator->next()) {
        if (!at(qsizetype(end)))
            break;
    }
    // The iterator keeps a shallow clone of the text: point it away before the text goes.
    iterator->setText(icu::UnicodeString());
    utext_close(ut);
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
