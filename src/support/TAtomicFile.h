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
} // namespace TAtomicFile
