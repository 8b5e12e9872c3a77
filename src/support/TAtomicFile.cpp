#include "TAtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <atomic>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
/// The path the bytes go to: a link is followed, so that the link stays and its target gets the content.
QString finalPath(const QString& path)
{
    QFileInfo info(path);
    QString target = path;
    for (int hops = 0; info.isSymLink() && hops < 40; ++hops) {
        target = info.symLinkTarget();
        info.setFile(target);
    }
    return target;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = ENOSPC;
            return false;
        }
        done += written;
    }
    return true;
}

/// Opens and locks the staging file. The lock keeps two writers of one file (two threads, two processes) out
/// of each other's way; a staging file whose writer died holds no lock and is simply used again.
int openStaging(const QByteArray& staging)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int fd = ::open(staging.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0)
            return -1;
        struct stat opened
        {};
        struct stat named
        {};
        if (::flock(fd, LOCK_EX) != 0 || ::fstat(fd, &opened) != 0) {
            const int error = errno;
            ::close(fd);
            errno = error;
            return -1;
        }
        if (::lstat(staging.constData(), &named) == 0 && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino)
            return fd;
        // The writer before us moved this one into place (or gave it up) while we waited: take a fresh one.
        ::close(fd);
    }
    errno = EBUSY;
    return -1;
}
/// Removes a staging file whose writer died. A live writer holds the lock on it from before it has the
/// name until it has the target's, so taking the lock waits for that writer; afterwards the name is either
/// gone, names another file, or is a leftover.
void removeStale(const QByteArray& staging)
{
    const int fd = ::open(staging.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return;
    struct stat opened
    {};
    struct stat named
    {};
    if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &opened) == 0 && ::lstat(staging.constData(), &named) == 0 &&
        opened.st_dev == named.st_dev && opened.st_ino == named.st_ino)
        ::unlink(staging.constData());
    ::close(fd);
}

enum class TUnnamed { Written, CreateFailed, Failed, NotSupported };

std::atomic<bool> g_unnamedFiles{true};

/// Opens a file without a name in the folder, where the file system has such files; -1 with errno otherwise.
int openUnnamed(const QByteArray& folder)
{
    if (!g_unnamedFiles.load(std::memory_order_relaxed)) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
}

/// Hidden, and named after the file: a writer killed at the wrong moment leaves at most this one file per
/// target, and the next write of the target clears it or uses it again.
QByteArray stagingPath(const QFileInfo& target)
{
    return QFile::encodeName(target.absolutePath()) + "/." + QFile::encodeName(target.fileName()) + ".velmora-save";
}

/// Gives the complete staging file the new name `target` without ever replacing anything there (EEXIST): as a
/// second link where the file system has links, else by a rename that does not replace.
bool nameNew(const QByteArray& staging, const QByteArray& target, bool* moved)
{
    *moved = false;
    if (::link(staging.constData(), target.constData()) == 0)
        return true;
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS)
        return false;
    if (::renameat2(AT_FDCWD, staging.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) != 0) {
        if (errno != EINVAL && errno != ENOSYS)
            return false;
        // Nor that: look, then rename. Only a rival writing the same name in the same instant slips in between.
        struct stat there
        {};
        if (::lstat(target.constData(), &there) == 0) {
            errno = EEXIST;
            return false;
        }
        if (::rename(staging.constData(), target.constData()) != 0)
            return false;
    }
    *moved = true;
    return true;
}

bool unnamedUnsupported(int error)
{
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

/// Gives an unnamed file the name `path`; never replaces anything there (EEXIST).
bool linkUnnamed(int fd, const QByteArray& path)
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    return ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, path.constData(), AT_SYMLINK_FOLLOW) == 0;
}

/// Writes through a file that has no name until it is complete, where the file system has such files: a
/// writer killed while writing then leaves nothing behind. It gets the staging name only for the moment
/// before it takes the target's.
TUnnamed writeUnnamed(const QByteArray& folder, const QByteArray& staging, const QByteArray& target,
                      const QByteArray& bytes)
{
    const int fd = openUnnamed(folder);
    if (fd < 0)
        return unnamedUnsupported(errno) ? TUnnamed::NotSupported : TUnnamed::CreateFailed;
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });
    struct stat existing
    {};
    if (::stat(target.constData(), &existing) == 0 && ::fchmod(fd, existing.st_mode & 07777) != 0)
        return TUnnamed::Failed;
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0 || ::flock(fd, LOCK_EX) != 0)
        return TUnnamed::Failed;
    for (int attempt = 0;; ++attempt) {
        if (linkUnnamed(fd, staging))
            break;
        if (errno != EEXIST)
            return errno == ENOENT ? TUnnamed::NotSupported : TUnnamed::Failed;
        if (attempt == 100) {
            errno = EBUSY;
            return TUnnamed::Failed;
        }
        removeStale(staging);
    }
    if (::rename(staging.constData(), target.constData()) != 0) {
        const int error = errno;
        ::unlink(staging.constData());
        errno = error;
        return TUnnamed::Failed;
    }
    return TUnnamed::Written;
}
} // namespace

TStatus TAtomicFile::write(const QString& path, const QByteArray& bytes)
{
    const QString target = finalPath(path);
    const QFileInfo info(target);
    if (info.exists() && !info.isWritable())
        return TStatus::Failure(QStringLiteral("Cannot create file \"%1\": the file is not writable").arg(path));
    const QByteArray encoded = QFile::encodeName(target);
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    const QByteArray staging = stagingPath(info);

    switch (writeUnnamed(folder, staging, encoded, bytes)) {
    case TUnnamed::Written:
        return {};
    case TUnnamed::CreateFailed:
        return TStatus::Failure(QStringLiteral("Cannot create file \"%1\": %2").arg(path, qt_error_string(errno)));
    case TUnnamed::Failed:
        return TStatus::Failure(QStringLiteral("Cannot write file \"%1\": %2").arg(path, qt_error_string(errno)));
    case TUnnamed::NotSupported:
        break;
    }

    const int fd = openStaging(staging);
    if (fd < 0)
        return TStatus::Failure(QStringLiteral("Cannot create file \"%1\": %2").arg(path, qt_error_string(errno)));
    // Closing gives up the lock, so it comes after the rename.
    const auto closeStaging = qScopeGuard([fd] { ::close(fd); });
    const auto fail = [&] {
        const QString reason = qt_error_string(errno);
        ::unlink(staging.constData());
        return TStatus::Failure(QStringLiteral("Cannot write file \"%1\": %2").arg(path, reason));
    };
    if (::ftruncate(fd, 0) != 0)
        return fail();
    struct stat existing
    {};
    if (::stat(encoded.constData(), &existing) == 0 && ::fchmod(fd, existing.st_mode & 07777) != 0)
        return fail();
    // Every byte on the disk before the name changes: a crash or a full disk never leaves a short file.
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0)
        return fail();
    if (::rename(staging.constData(), encoded.constData()) != 0)
        return fail();
    return {};
}

TAtomicFile::TCreated TAtomicFile::createNew(const QString& path, const QByteArray& bytes)
{
    const QFileInfo info(path);
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    const auto closeKeepingError = [](int fd) {
        const int error = errno;
        ::close(fd);
        errno = error;
    };

    if (const int fd = openUnnamed(QFile::encodeName(info.absolutePath())); fd >= 0) {
        TCreated result = TCreated::Written;
        if (!writeAll(fd, bytes) || ::fsync(fd) != 0)
            result = TCreated::WriteFailed;
        else if (!linkUnnamed(fd, target))
            result = errno == EEXIST ? TCreated::Exists : TCreated::WriteFailed;
        // Without /proc the file cannot be given a name, though the file system has unnamed files.
        const bool noProc = result == TCreated::WriteFailed && errno == ENOENT && info.dir().exists();
        closeKeepingError(fd);
        if (result == TCreated::Written)
            removeStale(stagingPath(info)); // of an earlier file of that name, whose writer died
        if (!noProc)
            return result;
    } else if (!unnamedUnsupported(errno)) {
        return TCreated::CreateFailed;
    }

    // The staging file of write(), under the same lock, so that a leftover of either is taken up by both.
    const QByteArray staging = stagingPath(info);
    const int fd = openStaging(staging);
    if (fd < 0)
        return TCreated::CreateFailed;
    TCreated result = TCreated::Written;
    bool moved = false;
    if (::ftruncate(fd, 0) != 0 || !writeAll(fd, bytes) || ::fsync(fd) != 0)
        result = TCreated::WriteFailed;
    else if (!nameNew(staging, target, &moved))
        result = errno == EEXIST ? TCreated::Exists : TCreated::WriteFailed;
    // A staging file that took the new name is gone; otherwise it is still ours to remove, under our lock.
    if (!moved) {
        const int error = errno;
        ::unlink(staging.constData());
        errno = error;
    }
    closeKeepingError(fd);
    return result;
}

void TAtomicFile::useUnnamedFiles(bool use)
{
    g_unnamedFiles.store(use, std::memory_order_relaxed);
}
