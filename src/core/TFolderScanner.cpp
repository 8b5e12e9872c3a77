#include "TFolderScanner.h"

#include "TFolderListing.h"
#include "TQVRDElementList.h"
#include "support/TDirListing.h"
#include "support/TPath.h"

#include <QFileInfo>

#include <utility>

TFolderScanner::TFolderScanner(TQVRDElementList& list, TServerTreeModel& tree)
    : m_list(list)
    , m_tree(tree)
{}

QList<TScanError> TFolderScanner::RefreshConnections(const QString& rootFolder)
{
    TFolderListing listing = TFolderListing::Take(rootFolder, true);
    return Apply(rootFolder, listing);
}

QList<TScanError> TFolderScanner::Apply(const QString& rootFolder, TFolderListing& listing)
{
    m_errors.clear();
    m_created.clear();
    m_tree.BeginRebuild();
    if (!rootFolder.isEmpty()) {
        // A missing root is an empty catalogue (it is created at start), an unreadable one is not.
        if (listing.Folders.empty() && listing.Files.empty())
            reportUnreadableFolder(rootFolder);
        add(TPath::withTrailingDelimiter(rootFolder), listing, nullptr);
    }
    m_tree.EndRebuild();
    showPictures();
    return m_errors;
}

void TFolderScanner::showPictures()
{
    // Given once the tree is whole: a changed picture is an element event, whose handlers read the tree (and
    // the view's current node, which pointed into the tree being replaced).
    for (const auto& [element, imageIndex] : std::exchange(m_pictures, {}))
        element->SetImageIndex(imageIndex);
}

void TFolderScanner::ScanFolder(const QString& folder, TTreeModel::Node* parent, bool recursive)
{
    if (folder.isEmpty())
        return;
    TFolderListing listing = TFolderListing::Take(folder, recursive);
    add(TPath::withTrailingDelimiter(folder), listing, parent);
    showPictures();
}

void TFolderScanner::add(const QString& folder, TFolderListing& listing, TTreeModel::Node* parent)
{
    for (TFolderListing::Folder& entry : listing.Folders) {
        TTreeModel::Node* node = m_tree.AddFolder(parent, entry.Name);
        if (!entry.Listing)
            continue;
        if (entry.Listing->Folders.empty() && entry.Listing->Files.empty())
            reportUnreadableFolder(folder + entry.Name);
        add(folder + entry.Name + u'/', *entry.Listing, node);
    }

    for (TFolderListing::File& entry : listing.Files) {
        const QString path = folder + entry.Name;
        // A name the listing could not read stands escaped in `path`: it must not match a real file's name.
        if (!entry.Error.isEmpty() && !entry.Record) {
            m_errors.append({path, entry.Error});
            continue;
        }
        TQVRDElement* element = m_list.FindByFileName(path);
        if (!element) {
            if (entry.Record) {
                element = m_list.Add(std::move(entry.Record));
            } else if (!QFileInfo::exists(path)) {
                // Gone since it was listed: a missing file would read as a new connection with default values.
                continue;
            } else if (auto added = m_list.Add(path)) {
                element = added.value();
            } else {
                m_errors.append({path, added.error()});
                continue;
            }
            m_created.append(element);
            if (m_elementCreated)
                m_elementCreated(element);
        }
        const TTreeModel::Node* node =
            m_tree.AddServer(parent, TPath::connectionName(entry.Name), element->Number(), element->Connected);
        m_pictures.append({element, node->imageIndex});
    }
}

void TFolderScanner::reportUnreadableFolder(const QString& folder)
{
    // A listing does not tell an unreadable folder from an empty one; asking again costs one open for each
    // empty folder only.
    const QString error = TDirListing::listError(folder);
    if (error.isEmpty())
        return;
    m_errors.append({folder, QStringLiteral("The folder \"%1\" cannot be read (%2), so its connection files are "
                                            "left out.")
                                 .arg(folder, error)});
}
