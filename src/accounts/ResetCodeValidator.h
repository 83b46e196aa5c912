#pragma once
// The validator of the reset sheet's code field: six digits from the number pad. A code pasted
// from a mail comes with what the mail put around and between its digits (" 654321⏎",
// "123 456", "123-456"): blanks, line breaks and dashes are dropped and the digits kept. Any
// other character, or a seventh digit, is refused, so nothing of it enters.
#include <QValidator>
#include <QtQml/qqmlregistration.h>

namespace accounts {

class ResetCodeValidator : public QValidator {
    Q_OBJECT
    QML_ELEMENT
public:
    static constexpr int digits = 6;

    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override;
};

}  // namespace accounts
