#pragma once

#include "TImportDocument.h"

#include <QByteArray>
#include <QString>

/// Reads Remote Desktop Connection Manager documents (".rdg") of versions 2.2 to 2.93: groups become
/// folders, servers connections; settings a server inherits are taken from the nearest group (or the file)
/// that sets them. Smart groups are left out, and so are passwords.
class TRDCManReader
{
public:
    /// A document of another version or schema, or without a version, gives a message and no connections.
    static TImportDocument Read(const QByteArray& bytes, const QString& fileName);
};
