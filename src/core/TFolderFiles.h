#pragma once

#include "support/TResult.h"

#include <QByteArray>
#include <QString>

/// The file rules of the folders below the connection root folder: one plain name per step, nothing ever
/// written outside the root, and nothing that is already there replaced or merged.
namespace TFolderFiles {
/// Whether `path` lies below `root`; the root itself does not. Judged on the cleaned paths, so that ".."
/// cannot climb out.
bool IsInside(const QString& root, const QString& path);
/// Why `name` cannot name a file or folder of its own in a folder; `what` ("connection", "folder") words the
/// message. Success when it can.
TStatus CheckName(const QString& name, const QString& what);
/// Renames `from` to `to` in one step; fails, changing nothing, when anything is at `to` already.
TStatus RenameNoReplace(const QString& from, const QString& to);
/// Writes `bytes` as the new file `path` in one step (a crash leaves no part of it); fails, writing nothing,
/// when anything is at `path` already. The file gets the permissions a new file gets here.
TStatus WriteNew(const QString& path, const QByteArray& bytes);

/// Creates the folder `name` in `parent` (the root or a folder below it), which must exist; the system's
/// reason when it cannot be created (an existing one included).
TStatus Add(const QString& root, const QString& parent, const QString& name);
/// Gives the folder below `root` the name `name` in the same parent. A folder or file of that name already
/// there is not merged or replaced but refused, and then nothing changed. Its own name is no change.
TStatus Rename(const QString& root, const QString& folder, const QString& name);
/// Removes the folder below `root` when it is empty; files the tree does not show keep it. The message is
/// "Error remove folder "<path>"".
TStatus Remove(const QString& root, const QString& folder);
} // namespace TFolderFiles
