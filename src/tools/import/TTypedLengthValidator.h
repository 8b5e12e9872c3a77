#pragma once

#include <QValidator>

class QLineEdit;

/// Lets the user type at most `limit` characters into a field, while a text the program puts there (a file
/// picked in a chooser) may be longer; such a text can be shortened but not lengthened by typing.
class TTypedLengthValidator : public QValidator
{
    Q_OBJECT

public:
    TTypedLengthValidator(QLineEdit& field, int limit);
    State validate(QString& input, int& position) const override;

private:
    int m_limit;
    /// The length of the text the field held after its last change, however it came.
    qsizetype m_length = 0;
};
