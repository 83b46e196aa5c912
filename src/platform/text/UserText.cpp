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
        return out;  // no more code units than characters allowed
    // The inserted part: what lies between the longest shared start and end of the two,
    // widened to whole characters so neither end keeps half of one.
    const qsizetype most = std::min(before.size(), after.size());
    qsizetype head = 0;
    while (head < most && before.at(head) == after.at(head))
        ++head;
    qsizetype tail = 0;
    while (tail < most - head && before.at(before.size() - 1 - tail) == after.at(after.size() - 1 - tail))
        ++tail;
    const qsizetype from = Graphemes::boundary(after, head, Graphemes::Toward::Start);
    const qsizetype to = std::max(from, Graphemes::boundary(after, after.size() - tail, Graphemes::Toward::End));
    // What stays around the inserted part came from `before`, so counting it is cheap; the
    // inserted part (a long paste) is read only as far as what fits. A text already over the
    // limit keeps its length: an edit that does not lengthen it is taken whole.
    const qsizetype limit = before.size() <= max ? max : std::max(max, Graphemes::count(before));
    const qsizetype kept = Graphemes::count(after.left(from)) + Graphemes::count(after.mid(to));
    const qsizetype room = std::max<qsizetype>(0, limit - kept);
    const qsizetype keep = Graphemes::first(after.mid(from, to - from), room).size();
    out.removeFrom = from + keep;
    out.removeTo = to;
    out.cut = out.removeTo > out.removeFrom;
    if (out.cut)
        out.text = after.left(out.removeFrom) + after.mid(out.removeTo);
    return out;
}

}  // namespace platform::UserText

namespace platform {

TextLimits *TextLimits::create(QQmlEngine *, QJSEngine *) {
    return new TextLimits;  // owned by the engine
}

}  // namespace platform
