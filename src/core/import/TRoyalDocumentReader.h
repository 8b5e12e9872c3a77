#pragma once

#include "TImportDocument.h"

#include <QByteArray>
#include <QString>

/// Reads the documents of current Royal TS versions (".rtsz", ".rtsx"): one flat list of objects whose
/// "ParentID" names the "ID" of the folder holding them. Folders ("RoyalFolder") nest; remote desktop
/// connections ("RoyalRDSConnection") become connections; other objects and the trash are left out, and so
/// are passwords. Only documents saved without encryption can be read.
class TRoyalDocumentReader
{
public:
    static TImportDocument Read(const QByteArray& bytes, const QString& fileName);
};
