#include "TFolderFiles.h"

#include "support/TAtomicFile.h"
#include "support/TPath.h"
#include "support/TSingleLine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
/// Anything at the path, a dangling link included.
bool taken(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

QString quoted(const QString& text)
{
    return u'"' + text + u'"';
}
} // namespace

bool TFolderFiles::IsInside(const QString& root, const QString& path)
{
    const QString base = TPath::withTrailingDelimiter(QDir::cleanPath(root));
    const QString cleaned = QDir::cleanPath(path);
    return cleaned.size() > base.size() && cleaned.startsWith(base);
}

TStatus TFolderFiles::CheckName(const QString& name, const QString& what)
{
    // The name is joined to a folder's path: it must stay one plain entry of that folder. Blanks at either end
    // are kept, since the system takes them as they are.
    const bool unusable = name.isEmpty() || name.contains(u'/') || name == QStringLiteral(".") ||
                          name == QStringLiteral("..") || std::any_of(name.cbegin(), name.cend(), [](QChar c) {
                              return c.unicode() < 32 || c.unicode() == 127 || TSingleLine::isLineBreak(c);
                          });
    if (unusable)
        return TStatus::Failure(
            QStringLiteral("%1 cannot be used as a %2 name.").arg(quoted(TSingleLine::flatten(name)), what));
    return {};
}

TStatus TFolderFiles::RenameNoReplace(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    int error = 0;
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return {};
    error = errno;
    // File systems that do not know the flag: look, then rename. Only a rival writing the same name in the
    // same instant could slip in between.
    if (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP) {
        if (taken(to))
            error = EEXIST;
        else if (::rename(source.constData(), target.constData()) == 0)
            return {};
        else
            error = errno;
    }
    if (error == EEXIST || error == ENOTEMPTY)
        return TStatus::Failure(QStringLiteral("%1 already exists.").arg(quoted(to)));
    return TStatus::Failure(
        QStringLiteral("Cannot rename %1 to %2: %3").arg(quoted(from), quoted(to), qt_error_string(error)));
}

TStatus TFolderFiles::WriteNew(const QString& path, const QByteArray& bytes)
{
    if (taken(path))
        return TStatus::Failure(QStringLiteral("%1 already exists.").arg(quoted(path)));
    const TAtomicFile::TCreated created = TAtomicFile::createNew(path, bytes);
    const QString reason = qt_error_string(errno);
    switch (created) {
    case TAtomicFile::TCreated::Written:
        return {};
    case TAtomicFile::TCreated::Exists:
        return TStatus::Failure(QStringLiteral("%1 already exists.").arg(quoted(path)));
    case TAtomicFile::TCreated::CreateFailed:
        return TStatus::Failure(QStringLiteral("Cannot create file %1: %2").arg(quoted(path), reason));
    case TAtomicFile::TCreated::WriteFailed:
        break;
    }
    return TStatus::Failure(QStringLiteral("Cannot write file %1: %2").arg(quoted(path), reason));
}

TStatus TFolderFiles::Add(const QString& root, const QString& parent, const QString& name)
{
    if (TStatus usable = CheckName(name, QStringLiteral("folder")); !usable)
        return usable;
    const QString folder = TPath::withTrailingDelimiter(parent) + name;
    if (!IsInside(root, folder))
        return TStatus::Failure(
            QStringLiteral("%1 is not inside the connection folder %2.").arg(quoted(folder), quoted(root)));
    // One level only: a parent that is missing was removed behind the tree's back.
    if (::mkdir(QFile::encodeName(folder).constData(), 0777) != 0)
        return TStatus::Failure(
            QStringLiteral("Cannot create the folder %1: %2").arg(quoted(folder), qt_error_string(errno)));
    return {};
}

TStatus TFolderFiles::Rename(const QString& root, const QString& folder, const QString& name)
{
    if (TStatus usable = CheckName(name, QStringLiteral("folder")); !usable)
        return usable;
    const QString from = TPath::withoutTrailingDelimiter(folder);
    const QString to = TPath::folder(from) + name;
    if (!IsInside(root, from) || !IsInside(root, to))
        return TStatus::Failure(
            QStringLiteral("%1 is not inside the connection folder %2.").arg(quoted(from), quoted(root)));
    if (to == from)
        return {};
    if (TStatus renamed = RenameNoReplace(from, to); !renamed)
        return TStatus::Failure(QStringLiteral("The folder %1 was not renamed: %2").arg(quoted(from), renamed.error()));
    return {};
}

TStatus TFolderFiles::Remove(const QString& root, const QString& folder)
{
    const QString path = TPath::withoutTrailingDelimiter(folder);
    // rmdir removes empty folders only: what the tree does not show (other files, hidden ones) keeps it.
    if (!IsInside(root, path) || !QDir().rmdir(path))
        return TStatus::Failure(QStringLiteral("Error remove folder %1").arg(quoted(path)));
    return {};
}
