#include "accounts/ResetCodeValidator.h"

#include "platform/text/NumberReader.h"

namespace accounts {

namespace {
// What a mail puts between a code's digits: any blank or line break, and any dash (a hyphen,
// an en dash, the minus sign).
bool separates(QChar c) {
    return c.isSpace() || c.category() == QChar::Punctuation_Dash || c == QChar(0x2212);
}
}  // namespace

QValidator::State ResetCodeValidator::validate(QString &input, int &pos) const {
    QString kept;
    kept.reserve(input.size());
    int keptPos = 0;
    for (qsizetype i = 0; i < input.size(); ++i) {
        if (separates(input.at(i)))
            continue;
        kept.append(input.at(i));
        if (i < pos)
            ++keptPos;
    }
    if (kept.size() > digits || !platform::isTypedNumber(kept, false))
        return Invalid;
    input = kept;
    pos = keptPos;
    return kept.size() == digits ? Acceptable : Intermediate;
}

}  // namespace accounts
