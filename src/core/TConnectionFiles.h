#pragma once

#include "TRDPFile.h"
#include "support/TResult.h"

#include <QString>

class TQVRDElement;

/// The file rules of changing a connection: the disk first, the element only once the disk is as wanted, and
/// never an existing connection file replaced.
namespace TConnectionFiles {
/// Why `name` cannot become the name of a new connection file in `folder`; success when it can.
TStatus CheckNewName(const QString& folder, const QString& name);
/// Writes `edited` (the element's record with the user's changes) as the element's connection named `name`:
/// in place, or, for another name, as a new file in the same folder whose old file is removed afterwards.
/// On failure the disk and the element are as they were.
TStatus Save(TQVRDElement& element, TRDPFile edited, const QString& name);
} // namespace TConnectionFiles
