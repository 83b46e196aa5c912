/*
 * Answers each read of the tips, and of the footnote unless compact, with a fresh lookup of the
 * current text, so a change of text or compact flag only has to be signalled.
 */
#include "problems/ProblemTipsCardModel.h"

#include "problems/ProblemTips.h"

namespace problems {

void ProblemTipsCardModel::setText(const QString &text) {
    if (m_text == text)
        return;
    m_text = text;
    emit changed();
}

void ProblemTipsCardModel::setCompact(bool compact) {
    if (m_compact == compact)
        return;
    m_compact = compact;
    emit changed();
}

QStringList ProblemTipsCardModel::tips() const {
    const QStringList all = ProblemTips::advice(m_text).tips;
    // The five generic tips lose their last two here; a catalogue entry's three pass unchanged.
    return m_compact ? all.mid(0, 3) : all;
}

QString ProblemTipsCardModel::footnote() const {
    if (m_compact)
        return {};
    const ProblemTips::Advice advice = ProblemTips::advice(m_text);
    if (advice.similarText)
        return QStringLiteral("Tips from a similar problem: \u201C") + *advice.similarText + QStringLiteral("\u201D");
    if (advice.isGeneric)
        return QStringLiteral("General tips. Write your own plan below to make it specific.");
    return {};
}

}  // namespace problems
