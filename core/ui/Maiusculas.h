#pragma once

#include <QValidator>

namespace ui {

// Validator of edits that take capital letters only: what is typed becomes upper case.
class Maiusculas : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

// Validator of edits typed in lower case (e-mail addresses): what is typed becomes lower case.
class Minusculas : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        input = input.toLower();
        return Acceptable;
    }
};

} // namespace ui
