#include "mainwindow/widgets/TSingleLineValidator.h"

#include "support/TSingleLine.h"

QValidator::State TSingleLineValidator::validate(QString& input, int& pos) const
{
    // The field takes the changed text and the cursor stays where it was: one character replaces another.
    fixup(input);
    Q_UNUSED(pos);
    return Acceptable;
}

void TSingleLineValidator::fixup(QString& input) const
{
    input = TSingleLine::flatten(input);
}
