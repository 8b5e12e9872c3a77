/*
 * Collects field values and writes them into a TRDPFile through member pointers. Each Set call
 * records a value for a field or replaces the earlier one. ApplyTo assigns texts, then numbers,
 * then tags, and leaves every field that was never set as it is.
 */
#include "TRecordChanges.h"

#include <algorithm>

namespace {
/// Sets the field's value, replacing an earlier value for the same field.
template <typename Field, typename Value>
void setOnce(QList<std::pair<Field, Value>>& changes, Field field, const Value& value)
{
    const auto same = std::find_if(changes.begin(), changes.end(), [field](const auto& c) { return c.first == field; });
    if (same != changes.end())
        same->second = value;
    else
        changes.append({field, value});
}
} // namespace

void TRecordChanges::SetText(QString TRDPFile::*field, const QString& value)
{
    setOnce(m_texts, field, value);
}

void TRecordChanges::SetNumber(int TRDPFile::*field, int value)
{
    setOnce(m_numbers, field, value);
}

void TRecordChanges::SetTags(const QStringList& tags)
{
    m_tags = tags;
}

void TRecordChanges::ApplyTo(TRDPFile& record) const
{
    for (const auto& [field, value] : m_texts)
        record.*field = value;
    for (const auto& [field, value] : m_numbers)
        record.*field = value;
    // Tags are replaced only after SetTags was called, even with an empty list, which then clears
    // the record's tags.
    if (m_tags)
        record.Tags = *m_tags;
}
