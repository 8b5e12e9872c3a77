#include "TConnectionFiles.h"

#include "TQVRDElement.h"
#include "support/TSingleLine.h"

#include <QFile>
#include <QFileInfo>

TStatus TConnectionFiles::CheckNewName(const QString& folder, const QString& name)
{
    // The name becomes a file name in the connection's folder: it must stay one plain name there.
    const bool unusable = name.isEmpty() || name.contains(u'/') || name == QStringLiteral(".") ||
                          name == QStringLiteral("..") || std::any_of(name.cbegin(), name.cend(), [](QChar c) {
                              return c.unicode() < 32 || TSingleLine::isLineBreak(c);
                          });
    if (unusable)
        return TStatus::Failure(
            QStringLiteral("\"%1\" cannot be used as a connection name.").arg(TSingleLine::flatten(name)));
    const QString target = folder + name + QStringLiteral(".rdp");
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
        return TStatus::Failure(
            QStringLiteral("The connection file \"%1\" already exists. Choose another name; nothing was changed.")
                .arg(target));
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
