#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

/// What the fuzz targets share: the input as bytes, a scratch file for readers that take a path, and the way
/// a broken promise stops the run so that libFuzzer keeps the input as a reproducer.
namespace TFuzzInput {
inline QByteArray bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

/// A path in a scratch folder of the process. A RAM disk when there is one and TMPDIR does not say otherwise:
/// the writers sync every file, which on a real disk would slow each execution to the disk's pace.
inline QString scratchPath(const QString& name)
{
    static const QTemporaryDir folder(
        (qEnvironmentVariableIsEmpty("TMPDIR") && QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm")
                                                                                            : QDir::tempPath()) +
        QStringLiteral("/velmora-fuzz-XXXXXX"));
    if (!folder.isValid()) {
        std::fprintf(stderr, "cannot create a scratch folder: %s\n", qPrintable(folder.errorString()));
        std::abort();
    }
    return folder.filePath(name);
}

/// Writes the bytes to the scratch file `name` (replacing it) and returns its path.
inline QString scratchFile(const QString& name, const QByteArray& bytes)
{
    const QString path = scratchPath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write the scratch file %s\n", qPrintable(path));
        std::abort();
    }
    return path;
}

/// A reader broke one of its promises on this input: say which and how, then crash on purpose.
[[noreturn]] inline void fail(const char* promise, const QString& detail)
{
    std::fprintf(stderr, "\n*** %s\n%s\n", promise, detail.toUtf8().constData());
    std::abort();
}

/// The text with its code units spelled out, so that a mismatch of blanks or control characters shows.
inline QString visible(const QString& text)
{
    QString shown;
    for (const QChar c : text)
        shown += (c.unicode() >= 32 && c.unicode() < 127)
                     ? QString(c)
                     : QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    return u'"' + shown + u'"';
}
} // namespace TFuzzInput
