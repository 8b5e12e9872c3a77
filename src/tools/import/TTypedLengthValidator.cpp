#include "TTypedLengthValidator.h"

#include <QLineEdit>

TTypedLengthValidator::TTypedLengthValidator(QLineEdit& field, int limit)
    : QValidator(&field)
    , m_field(field)
    , m_limit(limit)
{}

QValidator::State TTypedLengthValidator::validate(QString& input, int&) const
{
    // The field still holds the text before the change while it is checked.
    return input.size() <= std::max<qsizetype>(m_limit, m_field.text().size()) ? Acceptable : Invalid;
}
