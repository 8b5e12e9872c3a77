#include "TImportWriter.h"

#include "core/TFolderFiles.h"
#include "core/TRDPFile.h"
#include "support/TPath.h"
#include "support/TSingleLine.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <limits>

namespace {
/// Anything at the path, a dangling link included.
bool taken(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

QString outside(const QString& path, const QString& root)
{
    return QStringLiteral("\"%1\" is not inside the connection folder \"%2\".").arg(path, root);
}

QString fileName(const TImportEntry& entry)
{
    return entry.Name + QStringLiteral(".rdp");
}

/// The entry's folders and file name are plain names already; this only guards against a caller that made
/// them otherwise.
TStatus checkNames(const TImportEntry& entry)
{
    for (const QString& folder : entry.Folders) {
        if (TStatus usable = TFolderFiles::CheckName(folder, QStringLiteral("folder")); !usable)
            return usable;
    }
    return TFolderFiles::CheckName(fileName(entry), QStringLiteral("connection"));
}
} // namespace

std::optional<int> TImportWriter::ParsePort(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    qsizetype at = 0;
    if (trimmed[0] == u'+' || trimmed[0] == u'-')
        ++at;
    if (at == trimmed.size())
        return std::nullopt;
    for (qsizetype i = at; i < trimmed.size(); ++i) {
        if (trimmed[i] < u'0' || trimmed[i] > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qlonglong value = trimmed.toLongLong(&ok);
    if (!ok || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(value);
}

TStatus TImportWriter::Apply(const TImportEntry& entry, int row, TRDPFile& record)
{
    const std::optional<int> port = ParsePort(entry.Port);
    if (!port) {
        return TStatus::Failure(QStringLiteral("\"%1\" is not a valid RDP port (row %2, \"%3\").")
                                    .arg(TSingleLine::flatten(entry.Port))
                                    .arg(row)
                                    .arg(TSingleLine::flatten(entry.Name)));
    }
    record.FullAddress = entry.Host;
    record.Description = entry.Description;
    record.UserName = entry.User;
    record.Domain = entry.Domain;
    record.Port = *port;
    record.SmartSizing = TRDPValue::TextToIntFlag(entry.SmartSize);
    record.BitmapCachePersistEnable = TRDPValue::TextToIntFlag(entry.BitmapCaching);
    record.RedirectDrives = TRDPValue::TextToIntFlag(entry.RedirectDisks);
    record.RedirectPrinters = TRDPValue::TextToIntFlag(entry.RedirectPrinters);
    record.RedirectComPorts = TRDPValue::TextToIntFlag(entry.RedirectPorts);
    record.RedirectSmartCards = TRDPValue::TextToIntFlag(entry.RedirectSmartCard);
    record.ConnectToConsole = TRDPValue::TextToIntFlag(entry.ConnectToConsole);
    record.AutoExpand = 1;
    record.RedirectClipboard = 1;
    entry.More.ApplyTo(record);
    return {};
}

QString TImportWriter::FolderPath(const QString& root, const TImportEntry& entry)
{
    QString path = TPath::withoutTrailingDelimiter(root);
    for (const QString& folder : entry.Folders)
        path += u'/' + folder;
    return path;
}

QString TImportWriter::TargetPath(const QString& root, const TImportEntry& entry)
{
    const QString folder = FolderPath(root, entry);
    const QString base = QFileInfo(folder).isDir() ? folder : TPath::withoutTrailingDelimiter(root);
    return base + u'/' + fileName(entry);
}

TExpected<TImportWriter::TOutcome> TImportWriter::Plan(const QString& root, const TImportEntry& entry, int row,
                                                       bool replace, QString& target)
{
    if (entry.Refused)
        return TOutcome::Refused;
    // Where the folder does not exist yet, `Write` creates it first.
    if (TStatus usable = checkNames(entry); !usable)
        return usable;
    target = FolderPath(root, entry) + u'/' + fileName(entry);
    if (!TFolderFiles::IsInside(root, target))
        return TStatus::Failure(outside(target, root));
    TRDPFile record;
    if (TStatus applied = Apply(entry, row, record); !applied)
        return applied;
    if (!taken(target))
        return TOutcome::Written;
    return replace ? TOutcome::Replaced : TOutcome::Skipped;
}

TExpected<TImportWriter::TOutcome> TImportWriter::Write(const QString& root, const TImportEntry& entry, int row,
                                                        bool replace)
{
    if (entry.Refused)
        return TOutcome::Refused;
    if (TStatus usable = checkNames(entry); !usable)
        return usable;
    const QString folder = FolderPath(root, entry);
    if (!entry.Folders.isEmpty()) {
        if (!TFolderFiles::IsInside(root, folder))
            return TStatus::Failure(outside(folder, root));
        // A folder that cannot be made (a file of that name is there) sends the connection to the root.
        QDir().mkpath(folder);
    }
    const QString target = TargetPath(root, entry);
    if (!TFolderFiles::IsInside(root, target))
        return TStatus::Failure(outside(target, root));

    if (taken(target)) {
        if (!replace)
            return TOutcome::Skipped;
        // A link could lead anywhere; replacing would write where it points.
        if (QFileInfo(target).isSymLink())
            return TStatus::Failure(QStringLiteral("\"%1\" is a link; it is not replaced.").arg(target));
        TExpected<std::unique_ptr<TRDPFile>> existing = TRDPFile::Create(target);
        if (!existing)
            return TStatus::Failure(existing.error());
        TRDPFile& record = *existing.value();
        if (TStatus applied = Apply(entry, row, record); !applied)
            return applied;
        if (TStatus saved = record.Save(); !saved)
            return saved;
        return TOutcome::Replaced;
    }
    TRDPFile record(target);
    if (TStatus applied = Apply(entry, row, record); !applied)
        return applied;
    record.LastWriteTime = QDateTime::currentDateTime();
    if (TStatus written = TFolderFiles::WriteNew(target, record.ToBytes()); !written) {
        // Another program made the file meanwhile: it is left to it, as any existing file is.
        if (!replace && taken(target))
            return TOutcome::Skipped;
        return written;
    }
    return TOutcome::Written;
}
