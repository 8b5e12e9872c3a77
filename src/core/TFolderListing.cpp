/*
 * Reads a folder from the disk into a TFolderListing: its subfolders and connection files, each
 * group sorted by name, with subfolders scanned depth first when recursive. A chain of canonical
 * paths of the folders being entered stops a symbolic link from leading back into that chain.
 * Entries with undecodable names become files carrying an error, and an isKnown callback makes
 * every unknown file read ahead.
 */
#include "TFolderListing.h"

#include "support/TDirListing.h"
#include "support/TPath.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>

namespace {
using Entry = TDirListing::Entry;

void sortByName(std::vector<Entry>& entries)
{
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        // Names are ordered ignoring case, and an exact comparison breaks ties, so the order is
        // fixed: "A", "a", "b".
        const int folded = QString::compare(a.name, b.name, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a.name < b.name;
    });
}

void take(TFolderListing& listing, const QString& folder, bool recursive, QStringList& ancestors,
          const std::function<bool(const QString&)>& isKnown)
{
    std::vector<Entry> folders;
    std::vector<Entry> files;
    for (Entry& entry : TDirListing::list(folder)) {
        // An entry whose name does not decode cannot be reached by any path we could build, so it is
        // reported with the files that cannot be read; an undecodable folder is not entered.
        if (entry.isDir && !entry.undecodable)
            folders.push_back(std::move(entry));
        else if ((entry.isFile && TFolderListing::IsConnectionFileName(entry.name)) ||
                 (entry.isDir && entry.undecodable && recursive))
            files.push_back(std::move(entry));
    }
    sortByName(folders);
    sortByName(files);

    if (recursive) {
        for (Entry& entry : folders) {
            TFolderListing::Folder& added = listing.Folders.emplace_back();
            added.Name = std::move(entry.name);
            // A link back to a folder being scanned would never end; show it, but do not enter it.
            const QString canonical = entry.isSymLink ? QFileInfo(folder + added.Name).canonicalFilePath()
                                                      : ancestors.last() + u'/' + added.Name;
            if (canonical.isEmpty() || ancestors.contains(canonical))
                continue;
            added.Listing = std::make_unique<TFolderListing>();
            ancestors.append(canonical);
            take(*added.Listing, folder + added.Name + u'/', recursive, ancestors, isKnown);
            // The path is popped once the subfolder is done, so the chain only ever holds the way
            // down from the top. Two sibling links to the same folder are therefore both entered.
            ancestors.removeLast();
        }
    }

    for (Entry& entry : files) {
        TFolderListing::File& added = listing.Files.emplace_back();
        added.Name = std::move(entry.name);
        const QString path = folder + added.Name;
        if (entry.undecodable) {
            added.Error = (entry.isDir ? QStringLiteral("The name of the folder \"%1\" is not valid in the file-name "
                                                        "encoding, so its connection files cannot be read.")
                                       : QStringLiteral("The name of \"%1\" is not valid in the file-name encoding, "
                                                        "so the file cannot be read."))
                              .arg(path);
            continue;
        }
        // Without isKnown nothing is read ahead. A file it knows is skipped as well, which leaves
        // both Record and Error empty.
        if (!isKnown)
            continue;
        if (isKnown(path))
            continue;
        auto record = TRDPFile::Create(path);
        if (record)
            added.Record = std::move(record.value());
        else
            added.Error = record.error();
    }
}
} // namespace

bool TFolderListing::IsConnectionFileName(const QString& fileName)
{
    return TPath::asciiLowerExtension(fileName) == QLatin1String("rdp");
}

TFolderListing TFolderListing::Take(const QString& folder, bool recursive,
                                    const std::function<bool(const QString&)>& isKnown)
{
    TFolderListing listing;
    // An empty folder name gives an empty listing without touching the disk.
    if (folder.isEmpty())
        return listing;
    QStringList ancestors{QFileInfo(folder).canonicalFilePath()};
    take(listing, TPath::withTrailingDelimiter(folder), recursive, ancestors, isKnown);
    return listing;
}
