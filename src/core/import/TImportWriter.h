#pragma once

#include "TImportEntry.h"
#include "support/TResult.h"

#include <QString>

#include <optional>

class TRDPFile;

/// Writes imported entries as connection files below the connection root folder: one file per entry, named
/// after it, in the folder named after its folders (created as needed). Nothing is ever written outside the
/// root, and an existing file is replaced only when the caller says so; then its other keys keep their values.
namespace TImportWriter {
enum class TOutcome {
    /// A new file.
    Written,
    /// An existing file took the entry's values.
    Replaced,
    /// A file is there already and was left as it is.
    Skipped,
    /// The entry has no usable name; nothing was written.
    Refused,
};

/// The port text as a number: a whole number, blanks around it allowed; none for anything else (an empty
/// text too).
std::optional<int> ParsePort(const QString& text);
/// Puts the entry's values into the record: the keys of the entry list's columns, "autoexpand" and
/// "redirectclipboard" 1, then what the source format adds. Fails, changing nothing, when the port is not
/// a whole number; `row` (counted from 1) and the entry's name word the message.
TStatus Apply(const TImportEntry& entry, int row, TRDPFile& record);
/// Where the entry's folder is: the root and the entry's folders.
QString FolderPath(const QString& root, const TImportEntry& entry);
/// The file the entry goes to: in its folder when that exists, otherwise in the root.
QString TargetPath(const QString& root, const TImportEntry& entry);
/// Creates the entry's folder with every missing level (when it can), then writes the entry's file: a new
/// file, or with `replace` an existing file read first so that its other keys stay. Stops with the reason
/// (a bad port, a file that cannot be read or written) naming the row, the value or the file.
TExpected<TOutcome> Write(const QString& root, const TImportEntry& entry, int row, bool replace);
/// What `Write` would do, changing nothing on the disk; the path it would write to in `target`.
TExpected<TOutcome> Plan(const QString& root, const TImportEntry& entry, int row, bool replace, QString& target);
} // namespace TImportWriter
