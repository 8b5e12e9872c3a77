#pragma once

#include "TRDPFile.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

/// Values to put into connection records, each field at most once; the fields not named stay as they are.
/// A plain value: it is read from the editor on the user interface thread and applied to copies of many
/// records on a worker.
class TRecordChanges
{
public:
    void SetText(QString TRDPFile::*field, const QString& value);
    void SetNumber(int TRDPFile::*field, int value);
    void SetTags(const QStringList& tags);

    void ApplyTo(TRDPFile& record) const;
    bool IsEmpty() const { return m_texts.isEmpty() && m_numbers.isEmpty() && !m_tags; }

    bool operator==(const TRecordChanges& other) const = default;

private:
    QList<std::pair<QString TRDPFile::*, QString>> m_texts;
    QList<std::pair<int TRDPFile::*, int>> m_numbers;
    std::optional<QStringList> m_tags;
};
