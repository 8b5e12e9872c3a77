/*
 * Shows folders and servers as a tree on top of TTreeModel, where a node's data is 0 for a folder
 * and the server's number otherwise. A rebuild is bracketed by BeginRebuild and EndRebuild;
 * between them AddFolder and AddServer append nodes and fill the number-to-node lookup that
 * ServerNode and the Set methods walk. Nodes are also addressed by their position in preorder,
 * which drag data, selection restoring and FindServer use. Drops are only checked here, because
 * dropMimeData accepts nothing.
 */
#include "TServerTreeModel.h"

#include "TQVRDElement.h"
#include "support/TPath.h"

#include <QDataStream>
#include <QIODevice>
#include <QMimeData>

#include <algorithm>

// Must be followed by EndRebuild; emptying m_serversByNumber here keeps it from pointing at nodes
// of the old tree.
void TServerTreeModel::BeginRebuild()
{
    beginResetModel();
    m_rebuilding = true;
    m_serversByNumber.clear();
    clearNodes();
}

void TServerTreeModel::EndRebuild()
{
    m_rebuilding = false;
    endResetModel();
}

Qt::ItemFlags TServerTreeModel::flags(const QModelIndex& index) const
{
    // An invalid index is the area under the root, which takes drops as a folder does.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    // Only folders, with data 0, accept drops; servers can be dragged but are never targets.
    if (nodeOf(index)->data == 0)
        flags |= Qt::ItemIsDropEnabled;
    return flags;
}

QStringList TServerTreeModel::mimeTypes() const
{
    return {QLatin1String(NodeMimeType)};
}

QMimeData* TServerTreeModel::mimeData(const QModelIndexList& indexes) const
{
    // Only the first valid index is packed, so a multiple selection drags a single node.
    const auto it = std::find_if(indexes.begin(), indexes.end(), [](const QModelIndex& i) { return i.isValid(); });
    if (it == indexes.end())
        return nullptr;
    // The absolute index finds the node again; number and name tell whether it is still the same node.
    const Node* node = nodeOf(*it);
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // For example the third node in preorder, a server numbered 12 named "db", is written as 2,
    // 12, "db".
    out << qint32(AbsoluteIndex(*it)) << qint32(node->data) << node->name;
    auto* data = new QMimeData;
    data->setData(QLatin1String(NodeMimeType), bytes);
    return data;
}

QModelIndex TServerTreeModel::DraggedNode(const QMimeData* data) const
{
    if (!data || !data->hasFormat(QLatin1String(NodeMimeType)))
        return {};
    QDataStream in(data->data(QLatin1String(NodeMimeType)));
    qint32 absoluteIndex = -1;
    qint32 number = 0;
    QString name;
    in >> absoluteIndex >> number >> name;
    if (in.status() != QDataStream::Ok)
        return {};
    // A tree rebuilt since the drag began may hold another node at that place.
    const QModelIndex index = NodeAtAbsoluteIndex(absoluteIndex);
    // Both the number and the name must still match, so a node that was moved or renamed since the
    // drag began is rejected.
    if (!index.isValid() || nodeOf(index)->data != number || nodeOf(index)->name != name)
        return {};
    return index;
}

bool TServerTreeModel::canDropMimeData(const QMimeData* data, Qt::DropAction action, int, int,
                                       const QModelIndex& parent) const
{
    // Accepts only moves, onto a folder or the top level, and only with data that DraggedNode can
    // still resolve.
    return action == Qt::MoveAction && (flags(parent) & Qt::ItemIsDropEnabled) && DraggedNode(data).isValid();
}

bool TServerTreeModel::dropMimeData(const QMimeData*, Qt::DropAction, int, int, const QModelIndex&)
{
    // Returning false means the model itself changes nothing on a drop.
    return false;
}

TTreeModel::Node* TServerTreeModel::AddFolder(Node* parent, const QString& name)
{
    // A null parent means the root; folders get the number 0.
    return appendNode(parent ? parent : root(), name, FolderImageIndex, FolderSelectedImageIndex, 0, m_rebuilding);
}

TTreeModel::Node* TServerTreeModel::AddServer(Node* parent, const QString& name, int number, bool connected)
{
    Node* node = appendNode(parent ? parent : root(), name, connected ? ConnectedImageIndex : ServerImageIndex,
                            connected ? ConnectedImageIndex : ServerSelectedImageIndex, number, m_rebuilding);
    // Several nodes may share a number; all of them stay in the lookup, and the Set methods update
    // each one.
    m_serversByNumber.insert(number, node);
    return node;
}

int TServerTreeModel::AbsoluteIndex(const QModelIndex& index) const
{
    if (!index.isValid())
        return -1;
    const Node* target = nodeOf(index);
    // Linear in the node count: the whole preorder list is built on each call.
    const std::vector<Node*> nodes = preorder();
    const auto it = std::find(nodes.begin(), nodes.end(), target);
    return it == nodes.end() ? -1 : int(it - nodes.begin());
}

QModelIndex TServerTreeModel::NodeAtAbsoluteIndex(int absoluteIndex) const
{
    const std::vector<Node*> nodes = preorder();
    if (absoluteIndex < 0 || absoluteIndex >= int(nodes.size()))
        return {};
    return indexOf(nodes[size_t(absoluteIndex)]);
}

QModelIndex TServerTreeModel::ServerNode(int number) const
{
    const Node* first = nullptr;
    // Of several nodes with this number, the one that precedes ranks first is returned.
    for (auto it = m_serversByNumber.find(number); it != m_serversByNumber.end() && it.key() == number; ++it) {
        if (!first || precedes(it.value(), first))
            first = it.value();
    }
    return first ? indexOf(first) : QModelIndex();
}

int TServerTreeModel::NodeCount() const
{
    return int(preorder().size());
}

void TServerTreeModel::SetServerImages(int number, int imageIndex, int selectedImageIndex)
{
    for (auto it = m_serversByNumber.find(number); it != m_serversByNumber.end() && it.key() == number; ++it) {
        Node* node = it.value();
        // A negative index keeps that picture.
        const int image = imageIndex >= 0 ? imageIndex : node->imageIndex;
        const int selected = selectedImageIndex >= 0 ? selectedImageIndex : node->selectedImageIndex;
        if (node->imageIndex == image && node->selectedImageIndex == selected)
            continue;
        node->imageIndex = image;
        node->selectedImageIndex = selected;
        const QModelIndex index = indexOf(node);
        Q_EMIT dataChanged(index, index, {ImageIndexRole, SelectedImageIndexRole});
    }
}

// Clamps an old position to the new tree: old 7 with 5 nodes gives 4, and a negative position or
// an empty tree gives -1.
int TServerTreeModel::RestoredSelectionIndex(int oldAbsoluteIndex, int nodeCount)
{
    if (oldAbsoluteIndex < 0 || nodeCount <= 0)
        return -1;
    return std::min(oldAbsoluteIndex, nodeCount - 1);
}

void TServerTreeModel::SetServerCaption(int number, const QString& caption)
{
    // An empty caption is ignored, so a server never ends up without text.
    if (caption.isEmpty())
        return;
    for (auto it = m_serversByNumber.find(number); it != m_serversByNumber.end() && it.key() == number; ++it) {
        Node* node = it.value();
        if (node->text == caption)
            continue;
        node->text = caption;
        const QModelIndex index = indexOf(node);
        Q_EMIT dataChanged(index, index, {Qt::DisplayRole});
    }
}

// Reads the number through the index's data role; a number of 0 counts as a folder.
bool TServerTreeModel::IsServerNode(const QModelIndex& index)
{
    return index.isValid() && index.data(NodeDataRole).toInt() != 0;
}

QString TServerTreeModel::StripFolderCount(const QModelIndex& index) const
{
    // Gives the folder's name, which is its caption without the " (n)" count that
    // SetFolderCaptions may add.
    return index.isValid() ? nodeOf(index)->name : QString();
}

QString TServerTreeModel::GetNodePath(const QModelIndex& index) const
{
    QString path;
    for (const Node* node = nodeOf(index); index.isValid() && node && node != root(); node = node->parent)
        path.prepend(u'/' + (node->data == 0 ? node->name : node->text));
    return path;
}

QString TServerTreeModel::GetNodeFolder(const QModelIndex& index, const QString& rootFolder) const
{
    // With rootFolder "/data/" and that server the result is "/data/Lab"; the folder itself also
    // gives "/data/Lab", and an invalid index gives "/data".
    const QString base = TPath::withoutTrailingDelimiter(rootFolder);
    if (!index.isValid())
        return base;
    if (!IsServerNode(index))
        return base + GetNodePath(index);
    return base + GetNodePath(index.parent());
}

void TServerTreeModel::SetFolderCaptions(bool withCount)
{
    for (Node* node : preorder()) {
        if (node->data != 0)
            continue;
        const QString text =
            withCount ? QStringLiteral("%1 (%2)").arg(node->name).arg(node->children.size()) : node->name;
        if (node->text == text)
            continue;
        node->text = text;
        const QModelIndex index = indexOf(node);
        Q_EMIT dataChanged(index, index, {Qt::DisplayRole});
    }
}

void TServerTreeModel::SetExpanded(const QModelIndex& index, bool expanded)
{
    if (!index.isValid() || IsServerNode(index))
        return;
    Node* node = nodeOf(index);
    // Only folder pictures change, because servers are turned away above.
    node->imageIndex = expanded ? OpenFolderImageIndex : FolderImageIndex;
    node->selectedImageIndex = expanded ? OpenFolderSelectedImageIndex : FolderSelectedImageIndex;
    Q_EMIT dataChanged(index, index, {ImageIndexRole, SelectedImageIndexRole});
}

int TServerTreeModel::FindServer(const QString& text, int start) const
{
    if (text.isEmpty())
        return -1;
    const std::vector<Node*> nodes = preorder();
    // start is a preorder position, and a negative one is taken as 0; matching is case-insensitive
    // on the caption, and folders are skipped.
    for (int i = std::max(0, start); i < int(nodes.size()); ++i) {
        if (nodes[size_t(i)]->data != 0 && nodes[size_t(i)]->text.contains(text, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

QString TServerTreeModel::MakeCaption(const QString& pattern, const TQVRDElement& element, bool panel)
{
    const TRDPFile& file = element.RdpFile();
    QString caption = pattern;
    caption.replace(QLatin1String("%ALIAS%"), file.Alias);
    if (panel)
        caption.replace(QLatin1String("%FOLDER%"), TPath::fileName(TPath::withoutTrailingDelimiter(file.GetFolder())));
    caption.replace(QLatin1String("%HOSTNAME%"), element.Name());
    caption.replace(QLatin1String("%IP%"), file.FullAddress);
    return caption;
}
