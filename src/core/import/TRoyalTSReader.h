#pragma once

#include "TImportDocument.h"

#include <QByteArray>
#include <QString>

/// Reads the category document of Royal TS (".rts"): below the document element, "Categories" holds one
/// element per category ("CategoryName" and "Connections"), and "Connections" one element per connection
/// whose child elements carry the values. A missing element reads as empty text.
class TRoyalTSReader
{
public:
    /// The connections in document order, each in the folder named after its category ("/" and "\" become
    /// blanks). A value element holding elements instead of text stops the reading there; a document that is
    /// not well-formed gives no connections.
    static TImportDocument Read(const QByteArray& bytes, const QString& fileName);
};
