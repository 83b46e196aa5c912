/*
 * Sorts typed text in two steps: the first refuses what no number can contain, the second tells
 * finished from unfinished.
 */
#include "kit/NumberValidator.h"

#include "platform/text/NumberReader.h"

namespace kit {

QValidator::State NumberValidator::validate(QString &input, int &) const {
    if (!platform::isTypedNumber(input, m_decimal))
        return Invalid;
    return platform::readNumber(input) ? Acceptable : Intermediate;
}

void NumberValidator::setDecimal(bool decimal) {
    if (decimal == m_decimal)
        return;
    m_decimal = decimal;
    emit decimalChanged();
    // Tells users of the validator that its verdicts may differ now.
    emit changed();
}

}  // namespace kit
