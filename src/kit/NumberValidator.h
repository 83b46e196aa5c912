#pragma once
// The validator of the kit's number fields: what a phone's number pad types, and nothing else.
#include <QValidator>
#include <QtQml/qqmlregistration.h>

namespace kit {

// A text that is no number yet but could become one as typed (empty, a lone separator) is
// Intermediate; a keystroke or a paste that leaves anything else is refused (Invalid), so a
// letter never enters. Acceptable is what platform::readNumber reads.
class NumberValidator : public QValidator {
    Q_OBJECT
    QML_ELEMENT
    // True (the default): one decimal separator, "." or ",", may come among the digits.
    Q_PROPERTY(bool decimal READ decimal WRITE setDecimal NOTIFY decimalChanged)
public:
    using QValidator::QValidator;

    State validate(QString &input, int &pos) const override;

    bool decimal() const { return m_decimal; }
    void setDecimal(bool decimal);

signals:
    void decimalChanged();

private:
    bool m_decimal = true;
};

}  // namespace kit
