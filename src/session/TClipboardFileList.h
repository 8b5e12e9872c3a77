#pragma once

#include "support/TResult.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

/// The list of files the clipboard channel carries (a file group descriptor: a count, then one fixed-size
/// record per file or folder). Names are relative paths; on the wire they use backslashes, here slashes.
class TClipboardFileList
{
public:
    struct TEntry
    {
        /// Relative, "/"-separated: "report.txt", "photos/2024/a.png".
        QString Name;
        bool Directory = false;
        /// Known when the sender filled it in; else the size is asked for separately.
        std::optional<quint64> Size;
        QDateTime Modified;
    };

    static QByteArray Encode(const QList<TEntry>& entries);
    /// Refuses the whole list when any name could leave the folder it is saved in.
    static TExpected<QList<TEntry>> Decode(const QByteArray& bytes);
    /// A name from the wire as a path that stays inside a folder: relative, no "." or ".." parts, no empty
    /// parts, no drive letters or other colons, no control characters. Backslashes separate folders.
    static std::optional<QString> SafeRelativePath(const QString& wireName);

    static constexpr qsizetype RecordSize = 592;
    static constexpr qsizetype MaxNameLength = 259;
};
