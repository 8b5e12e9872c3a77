#pragma once

#include "TImportEntry.h"

#include <QString>
#include <QStringList>

/// How the names a document gives become file and folder names below the connection root folder: each one
/// a plain entry of its folder, so that no document can name a path outside the root, whatever it holds.
namespace TImportNames {
/// The text with every "/", "\", control character and line break replaced by a blank.
QString Plain(const QString& text);
/// Sets the entry's name from the document's text, cleaned; notes a change, and refuses the entry when no
/// file can carry the name (empty, "." or ".." once cleaned).
void SetName(TImportEntry& entry, const QString& text);
/// Sets the entry's folders from the document's folder names, outermost first, each cleaned; a name that
/// is empty, "." or ".." once cleaned names no folder and is left out (noted unless it was empty).
void SetFolders(TImportEntry& entry, const QStringList& names);
/// The address a host text is compared with when telling whether a server is known already: "/" and "\"
/// replaced by blanks.
QString HostKey(const QString& host);
} // namespace TImportNames
