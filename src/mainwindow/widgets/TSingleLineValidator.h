#pragma once

#include <QValidator>

/// Keeps a one-line field on one line: a line break that arrives by paste, insert or `setText` becomes a
/// blank instead of being kept inside the text (a plain line edit keeps it, and the value would carry it
/// into the connection file).
class TSingleLineValidator : public QValidator
{
    Q_OBJECT

public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
};
