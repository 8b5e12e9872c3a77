#pragma once

#include "TImportDocument.h"

#include <QByteArray>
#include <QString>

/// Reads mRemoteNG's connection file ("confCons.xml"): containers become folders, connections of the RDP
/// protocol connections (others are left out). A value a node inherits is taken from its container.
/// Passwords are never read; a file encrypted as a whole gives a message.
class TMRemoteNGReader
{
public:
    static TImportDocument Read(const QByteArray& bytes, const QString& fileName);
};
