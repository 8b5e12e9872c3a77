#pragma once

#include "TImportEntry.h"

#include <QList>
#include <QString>

/// What a reader made of a document: its connections in document order and, when reading stopped early,
/// why. The entries read before the stop are kept, unless the document could not be read at all.
struct TImportDocument
{
    QList<TImportEntry> Entries;
    /// Names the file and, where it has them, the line and column; empty when the whole document was read.
    QString Error;
};
