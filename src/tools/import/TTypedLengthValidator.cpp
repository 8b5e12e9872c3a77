#include "TTypedLengthValidator.h"

#include <QLineEdit>

TTypedLengthValidator::TTypedLengthValidator(QLineEdit& field, int limit)
    : QValidator(&field)
    , m_limit(limit)
    , m_length(field.text().size())
{
    // Changes the validator let through and texts the program sets alike.
    connect(&field, &QLineEdit::textChanged, this, [this](const QString& text) { m_length = text.size(); });
}

QValidator::State TTypedLengthValidator::validate(QString& input, int&) const
{
    return input.size() <= std::max<qsizetype>(m_limit, m_length) ? Acceptable : Invalid;
}
