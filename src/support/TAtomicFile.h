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

enum class TCreated { Written, Exists, CreateFailed, WriteFailed, NotSupported };
/// Writes the bytes as the new file `path` in one step through a file without a name, where the file system
/// has such files (tmpfs, ext4, xfs, btrfs): nothing but the whole file is ever seen at `path`, and a writer
/// killed on the way leaves nothing behind. Anything at `path` already is never replaced (Exists). errno says
/// why on a failure; NotSupported leaves it to the caller to write another way.
TCreated createNew(const QString& path, const QByteArray& bytes);
} // namespace TAtomicFile
