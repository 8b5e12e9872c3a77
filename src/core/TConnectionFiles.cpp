#include "TConnectionFiles.h"

#include "TFolderFiles.h"
#include "TQVRDElement.h"
#include "TQVRDElementList.h"
#include "support/TPath.h"

#include <QFile>
#include <QFileInfo>

TStatus TConnectionFiles::CheckNewName(const QString& folder, const QString& name)
{
    if (TStatus usable = TFolderFiles::CheckName(name, QStringLiteral("connection")); !usable)
        return usable;
    const QString target = folder + name + QStringLiteral(".rdp");
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
        return TStatus::Failure(
            QStringLiteral("The connection file \"%1\" already exists. Choose another name; nothing was changed.")
                .arg(target));
    return {};
}

namespace {
/// The list's element for the file just written at the record's path takes the record; without one, a new
/// element does. A file's element stays in the list after the file is deleted, and must not keep showing
/// (and later write back) the old file's values once a new file has that path.
TQVRDElement* takeIntoList(TQVRDElementList& list, TRDPFile record)
{
    if (TQVRDElement* known = list.FindByFileName(record.FileName)) {
        known->AdoptRecord(std::move(record));
        return known;
    }
    return list.Add(std::make_unique<TRDPFile>(std::move(record)));
}

TStatus outsideRoot(const QString& path, const QString& root)
{
    return TStatus::Failure(QStringLiteral("\"%1\" is not inside the connection folder \"%2\".").arg(path, root));
}
} // namespace

TExpected<TQVRDElement*> TConnectionFiles::AddServer(TQVRDElementList& list, const QString& root, const QString& folder,
                                                     const QString& name, TRDPFile record)
{
    const QString base = TPath::withTrailingDelimiter(folder);
    if (TStatus usable = CheckNewName(base, name); !usable)
        return usable;
    const QString path = base + name + QStringLiteral(".rdp");
    if (!TFolderFiles::IsInside(root, path))
        return outsideRoot(path, root);
    record.SetFileNameObserver(nullptr);
    record.LastWriteTime = QDateTime::currentDateTime();
    if (TStatus written = TFolderFiles::WriteNew(path, record.ToBytes()); !written)
        return written;
    record.FileName = path;
    return takeIntoList(list, std::move(record));
}

TStatus TConnectionFiles::DeleteServer(const QString& root, const QString& path)
{
    const TStatus failed = TStatus::Failure(
        QStringLiteral("Error deleting file \"%1\"! Check file rights and file attributes.").arg(path));
    if (!TFolderFiles::IsInside(root, path) || QFileInfo(path).isDir())
        return failed;
    // Without a trash (no desktop, a file system that has none) the file is deleted as before.
    if (QFile::moveToTrash(path) || QFile::remove(path))
        return {};
    return failed;
}

QString TConnectionFiles::DuplicatePath(const QString& path)
{
    return TPath::folder(path) + QStringLiteral("CopyOf") + TPath::fileName(path);
}

TStatus TConnectionFiles::Duplicate(TQVRDElementList& list, const QString& root, const QString& path)
{
    const QString copy = DuplicatePath(path);
    const auto failed = [](const QString& reason) {
        return TStatus::Failure(QStringLiteral("Error duplicate file!\n") + reason);
    };
    if (!TFolderFiles::IsInside(root, path) || !TFolderFiles::IsInside(root, copy))
        return failed(outsideRoot(path, root).error());
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly))
        return failed(QStringLiteral("Cannot read \"%1\": %2").arg(path, source.errorString()));
    const QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError)
        return failed(QStringLiteral("Cannot read \"%1\": %2").arg(path, source.errorString()));
    if (TStatus written = TFolderFiles::WriteNew(copy, bytes); !written)
        return failed(written.error());
    // The copy's values come from the copy itself, so that they are what the next scan would read.
    if (list.FindByFileName(copy)) {
        if (auto record = TRDPFile::Create(copy))
            takeIntoList(list, std::move(*record.value()));
    }
    return {};
}

TStatus TConnectionFiles::Save(TQVRDElement& element, TRDPFile edited, const QString& name)
{
    // The copy must not tell the list about a path before the element really has it.
    edited.SetFileNameObserver(nullptr);
    if (name == element.Name()) {
        if (TStatus saved = edited.Save(); !saved)
            return saved;
        element.AdoptRecord(std::move(edited));
        return {};
    }
    const QString folder = element.RdpFile().GetFolder();
    if (TStatus usable = CheckNewName(folder, name); !usable)
        return usable;
    const QString oldFile = element.RdpFile().FileName;
    const QString target = folder + name + QStringLiteral(".rdp");
    if (TStatus saved = edited.SaveAs(target); !saved)
        return saved;
    if (QFile old(oldFile); old.exists() && !old.remove()) {
        const QString reason = old.errorString();
        if (QFile copy(target); !copy.remove())
            return TStatus::Failure(QStringLiteral("The connection file \"%1\" could not be removed (%2), and its "
                                                   "renamed copy \"%3\" could not be removed either (%4).")
                                        .arg(oldFile, reason, target, copy.errorString()));
        return TStatus::Failure(
            QStringLiteral("The connection file \"%1\" could not be removed (%2); it was not renamed.")
                .arg(oldFile, reason));
    }
    element.AdoptRecord(std::move(edited));
    element.SetName(name);
    return {};
}
