#pragma once

#include "TRDPFile.h"
#include "support/TResult.h"

#include <QString>

class TQVRDElement;
class TQVRDElementList;

/// The file rules of changing a connection: the disk first, the element only once the disk is as wanted, and
/// never an existing connection file replaced.
namespace TConnectionFiles {
/// Why `name` cannot become the name of a new connection file in `folder`; success when it can.
TStatus CheckNewName(const QString& folder, const QString& name);
/// Writes `record` as the new connection `name` in `folder` (the root or a folder below it), stamped with
/// the time now; an existing file of that name is never replaced but refused before anything is written.
/// The list then holds an element with that record: a new one, or the element that still stands for a file
/// deleted there before, which takes the new values. That element.
TExpected<TQVRDElement*> AddServer(TQVRDElementList& list, const QString& root, const QString& folder,
                                   const QString& name, TRDPFile record);
/// Moves the connection file below `root` to the desktop's trash, or deletes it where there is none. The
/// message is "Error deleting file "<path>"! Check file rights and file attributes.".
TStatus DeleteServer(const QString& root, const QString& path);
/// Where the copy of a connection file goes: "CopyOf" before its file name, in the same folder.
QString DuplicatePath(const QString& path);
/// Copies the connection file below `root` byte for byte to `DuplicatePath`. A file already there is never
/// replaced: that is refused like any other failure, with "Error duplicate file!" and why.
/// An element that still stands for a copy deleted before takes the new copy's values.
TStatus Duplicate(TQVRDElementList& list, const QString& root, const QString& path);
/// Writes `edited` (the element's record with the user's changes) as the element's connection named `name`:
/// in place, or, for another name, as a new file in the same folder whose old file is removed afterwards.
/// On failure the disk and the element are as they were.
TStatus Save(TQVRDElement& element, TRDPFile edited, const QString& name);
} // namespace TConnectionFiles
