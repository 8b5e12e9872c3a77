#pragma once

#include "TResult.h"

#include <QByteArray>
#include <QString>

namespace TAtomicFile {
/// Replaces the whole file with the bytes, or leaves the old file untouched when anything fails.
/// The folder must exist; it is not created. A link is followed: its target gets the bytes.
/// A writer killed at the wrong moment leaves at most one hidden ".NAME.velmora-save" beside the file, which
/// the next write of that file removes or uses again. Writers of one file (threads, processes) take turns.
TStatus write(const QString& path, const QByteArray& bytes);

enum class TCreated { Written, Exists, CreateFailed, WriteFailed };
/// Writes the bytes as the new file `path` in one step: nothing but the whole file is ever seen at `path`, and
/// anything there already is never replaced (Exists). Where the file system has files without a name (tmpfs,
/// ext4, xfs, btrfs) a writer killed on the way leaves nothing behind; elsewhere at most the staging file of
/// write(), which the next write or creation of `path` removes. errno says why on a failure.
TCreated createNew(const QString& path, const QByteArray& bytes);

/// Whether files without a name are used where the file system has them (the default). Off, every write takes
/// the way of file systems without them: for the tests and drills of that way.
void useUnnamedFiles(bool use);
} // namespace TAtomicFile
