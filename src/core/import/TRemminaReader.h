#pragma once

#include "TImportDocument.h"

#include <QByteArray>
#include <QString>

/// Reads Remmina connection profiles (".remmina", one connection a file, keys in the group "[remmina]"):
/// profiles of the RDP protocol become connections, in the folder their group names ("/" nests groups).
/// Passwords are never read.
class TRemminaReader
{
public:
    /// One profile: one connection, or none when the profile is for another protocol.
    static TImportDocument Read(const QByteArray& bytes, const QString& fileName);
    /// Every ".remmina" file of the folder (not below it), in the order of their file names.
    static TImportDocument ReadFolder(const QString& folder);
};
