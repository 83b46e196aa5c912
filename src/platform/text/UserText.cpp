#include "platform/text/UserText.h"

#include "platform/text/Graphemes.h"

#include <algorithm>

namespace platform::UserText {

QString bounded(const QString &text, qsizetype max) {
    if (text.size() <= max)
        return text;
    return Graphemes::first(text, max);
}

Fitted fit(const QString &before, const QString &after, qsizetype max) {
    Fitted out{after};
    if (after.size() <= max)
        return out;
    const qsizetype total = Graphemes::count(after);
    if (total <= max)
        return out;
    // The inserted part: what lies between the longest shared start and end of the two.
    const qsizetype most = std::min(before.size(), after.size());
    qsizetype head = 0;
    while (head < most && before.at(head) == after.at(head))
        ++head;
    qsizetype tail = 0;
    while (tail < most - head && before.at(before.size() - 1 - tail) == after.at(after.size() - 1 - tail))
        ++tail;
    // Widen the part to whole characters, so neither end keeps half of one.
    const QStringList chars = Graphemes::split(after);
    qsizetype from = 0, to = after.size(), at = 0, kept = 0;
    for (const QString &c : chars) {
        const qsizetype end = at + c.size();
        if (end <= head) {
            from = end;
            ++kept;
        } else if (at >= after.size() - tail) {
            if (to == after.size() && at < to)
                to = at;
            ++kept;
        }
        at = end;
    }
    const qsizetype room = std::max<qsizetype>(0, max - kept);
    const QString inserted = after.mid(from, to - from);
    const qsizetype keep = Graphemes::first(inserted, room).size();
    out.removeFrom = from + keep;
    out.removeTo = to;
    out.text = after.left(out.removeFrom) + after.mid(out.removeTo);
    out.cut = out.removeTo > out.removeFrom;
    return out;
}

}  // namespace platform::UserText

namespace platform {

TextLimits *TextLimits::create(QQmlEngine *, QJSEngine *) {
    return new TextLimits;  // owned by the engine
}

}  // namespace platform
