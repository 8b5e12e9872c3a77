/*
 * Converts between a list of file entries and the file group descriptor bytes: a little-endian
 * 32-bit count, then one zero-filled record of RecordSize bytes per entry. Encode writes the
 * flags, attributes, write time, size and a backslash-separated name. Decode reads them back after
 * checking the count against the bytes received, and passes every name through SafeRelativePath,
 * so one bad name fails the whole list.
 */
#include "TClipboardFileList.h"

#include <QtEndian>

namespace {
// FILEDESCRIPTORW fields and flags.
constexpr quint32 kHasAttributes = 0x00000004; // FD_ATTRIBUTES
constexpr quint32 kHasWriteTime = 0x00000020;  // FD_WRITESTIME
constexpr quint32 kHasSize = 0x00000040;       // FD_FILESIZE
constexpr quint32 kShowProgress = 0x00004000;  // FD_SHOWPROGRESSUI
constexpr quint32 kUnicode = 0x80000000;       // FD_UNICODE
constexpr quint32 kDirectory = 0x00000010;     // FILE_ATTRIBUTE_DIRECTORY
constexpr quint32 kArchive = 0x00000020;       // FILE_ATTRIBUTE_ARCHIVE
// Byte offsets inside one record. The name field at 72 holds MaxNameLength + 1 UTF-16 units: 72 +
// 260 * 2 = 592, which is RecordSize.
constexpr qsizetype kAttributesAt = 36;
constexpr qsizetype kWriteTimeAt = 56;
constexpr qsizetype kSizeHighAt = 64;
constexpr qsizetype kSizeLowAt = 68;
constexpr qsizetype kNameAt = 72;
// Windows file times count 100 ns from 1601-01-01; Unix time starts 11644473600 s later.
constexpr qint64 kEpochDifference = 11644473600LL;

// An invalid time becomes 0, and fromFileTime turns 0 back into an invalid time. Example: the Unix
// epoch gives (0 + 11644473600000) * 10000 = 116444736000000000 ticks.
quint64 fileTime(const QDateTime& time)
{
    if (!time.isValid())
        return 0;
    return quint64(time.toMSecsSinceEpoch() + kEpochDifference * 1000) * 10000;
}

QDateTime fromFileTime(quint64 ticks)
{
    if (ticks == 0)
        return {};
    // Dividing by 10000 drops anything finer than a millisecond.
    return QDateTime::fromMSecsSinceEpoch(qint64(ticks / 10000) - kEpochDifference * 1000, Qt::UTC);
}
} // namespace

QByteArray TClipboardFileList::Encode(const QList<TEntry>& entries)
{
    // The array starts zeroed, so unused flag bits and the rest of each name field are already 0.
    // Two entries take 4 + 2 * 592 = 1188 bytes.
    QByteArray bytes(4 + entries.size() * RecordSize, '\0');
    qToLittleEndian<quint32>(quint32(entries.size()), bytes.data());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const TEntry& e = entries[i];
        char* record = bytes.data() + 4 + i * RecordSize;
        // Every record claims attributes, write time and size, so a directory is still written
        // with size 0.
        qToLittleEndian<quint32>(kHasAttributes | kHasWriteTime | kHasSize | kShowProgress | kUnicode, record);
        qToLittleEndian<quint32>(e.Directory ? kDirectory : kArchive, record + kAttributesAt);
        qToLittleEndian<quint64>(fileTime(e.Modified), record + kWriteTimeAt);
        const quint64 size = e.Directory ? 0 : e.Size.value_or(0);
        qToLittleEndian<quint32>(quint32(size >> 32), record + kSizeHighAt);
        qToLittleEndian<quint32>(quint32(size & 0xFFFFFFFFu), record + kSizeLowAt);
        QString wire = e.Name;
        wire.replace(u'/', u'\\');
        // Truncating to 259 units leaves at least the last unit of the zeroed field as the
        // terminating NUL.
        wire.truncate(MaxNameLength);
        for (qsizetype c = 0; c < wire.size(); ++c)
            qToLittleEndian<quint16>(wire[c].unicode(), record + kNameAt + c * 2);
    }
    return bytes;
}

TExpected<QList<TClipboardFileList::TEntry>> TClipboardFileList::Decode(const QByteArray& bytes)
{
    if (bytes.size() < 4)
        return TStatus::Failure(QStringLiteral("The file list has no count."));
    const quint64 count = qFromLittleEndian<quint32>(bytes.constData());
    // The count is checked against the bytes that came, so a hostile count allocates nothing.
    if (count > quint64((bytes.size() - 4) / RecordSize))
        return TStatus::Failure(QStringLiteral("The file list announces %1 files but holds fewer.").arg(count));
    QList<TEntry> entries;
    entries.reserve(qsizetype(count));
    for (quint64 i = 0; i < count; ++i) {
        const char* record = bytes.constData() + 4 + qsizetype(i) * RecordSize;
        const quint32 flags = qFromLittleEndian<quint32>(record);
        QString wire;
        // Reads at most 260 units, which is still inside the record. A name with no NUL among them
        // comes out 260 long, and SafeRelativePath refuses it.
        for (qsizetype c = 0; c <= MaxNameLength; ++c) {
            const char16_t unit = qFromLittleEndian<quint16>(record + kNameAt + c * 2);
            if (unit == 0)
                break;
            wire.append(QChar(unit));
        }
        const std::optional<QString> name = SafeRelativePath(wire);
        if (!name)
            return TStatus::Failure(QStringLiteral("The file list holds an unsafe name: \"%1\".").arg(wire));
        TEntry e;
        e.Name = *name;
        // Without the attributes flag, an entry counts as a file.
        e.Directory = (flags & kHasAttributes) && (qFromLittleEndian<quint32>(record + kAttributesAt) & kDirectory);
        // Size stays empty for directories and when the sender left it out.
        if ((flags & kHasSize) && !e.Directory)
            e.Size = (quint64(qFromLittleEndian<quint32>(record + kSizeHighAt)) << 32) |
                     qFromLittleEndian<quint32>(record + kSizeLowAt);
        // Without the flag, Modified stays an invalid QDateTime.
        if (flags & kHasWriteTime)
            e.Modified = fromFileTime(qFromLittleEndian<quint64>(record + kWriteTimeAt));
        entries.append(e);
    }
    return entries;
}

std::optional<QString> TClipboardFileList::SafeRelativePath(const QString& wireName)
{
    // Both backslash and slash separate parts, and the result uses slashes. A leading separator, a
    // trailing separator or a doubled one makes an empty part, so "\\a", "a\\" and "a\\\\b" are
    // refused, as is "a\\..\\b". A colon refuses drive forms such as "C:x".
    if (wireName.isEmpty() || wireName.size() > MaxNameLength)
        return std::nullopt;
    QString path = wireName;
    path.replace(u'\\', u'/');
    const QStringList parts = path.split(u'/');
    for (const QString& part : parts) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return std::nullopt;
        for (const QChar c : part) {
            if (c.unicode() < 0x20 || c == u':' || c.unicode() == 0x7F)
                return std::nullopt;
        }
    }
    return path;
}
