/*
 * Checks an outside path step by step, each failure returning a message that names the file. It
 * then decides whether the file lies below the connection root folder, first by comparing cleaned
 * paths and then canonical ones, so that links are followed.
 */
#include "mainwindow/sessions/TOpenFileTarget.h"

#include "core/TFolderFiles.h"
#include "core/TFolderListing.h"
#include "support/TPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TExpected<TOpenFileTarget> TOpenFileTarget::Resolve(const QString& path, const QString& rootFolder)
{
    const QFileInfo file(path);
    if (path.isEmpty() || file.isRelative())
        return TStatus::Failure(QStringLiteral("\"%1\" is not the path of a connection file.").arg(path));
    if (!file.exists())
        return TStatus::Failure(QStringLiteral("The connection file \"%1\" does not exist.").arg(path));
    if (!file.isFile())
        return TStatus::Failure(QStringLiteral("\"%1\" is not a file.").arg(path));
    if (!TFolderListing::IsConnectionFileName(file.fileName()))
        return TStatus::Failure(
            QStringLiteral("\"%1\" is not a connection file: Velmora opens files whose names end in \".rdp\".")
                .arg(path));
    // Opened, not only judged by its permissions: access control lists and file systems have the last word.
    if (QFile probe(path); !probe.open(QIODevice::ReadOnly))
        return TStatus::Failure(
            QStringLiteral("The connection file \"%1\" cannot be read: %2.").arg(path, probe.errorString()));

    const QString cleaned = QDir::cleanPath(path);
    const QString root = TPath::withoutTrailingDelimiter(QDir::cleanPath(rootFolder));
    if (!rootFolder.isEmpty() && TFolderFiles::IsInside(root, cleaned))
        return TOpenFileTarget{true, TPath::withTrailingDelimiter(root) + cleaned.mid(root.size() + 1)};
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    const QString canonicalFile = file.canonicalFilePath();
    // canonicalFilePath is empty for a root that does not exist, which this check excludes; an
    // empty rootFolder never counts as holding the file.
    if (!rootFolder.isEmpty() && !canonicalRoot.isEmpty() && TFolderFiles::IsInside(canonicalRoot, canonicalFile))
        return TOpenFileTarget{true, TPath::withTrailingDelimiter(root) + canonicalFile.mid(canonicalRoot.size() + 1)};
    return TOpenFileTarget{false, cleaned};
}
