/*
 * Keeps the favorites as caption, file path and linked element number, and serves them as a
 * two-column table model. Load fills unlinked entries from stored pairs, and LinkFavorites then
 * takes each entry's number from the element list by file path. Lookups prefer the number and fall
 * back to the path, so an entry still finds its element after a rename once FollowElement has
 * updated it. Entries gives back the caption and path pairs to store.
 */
#include "TFavoritesModel.h"

#include "TPathColumns.h"
#include "TQVRDElementList.h"

int TFavoritesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

int TFavoritesModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TFavoritesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return TPathColumns::HeaderData(section, orientation, role);
}

QVariant TFavoritesModel::data(const QModelIndex& index, int role) const
{
    // The IndexIsValid check turns away invalid indexes and any row or column out of range before
    // the entry is read.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const Entry& entry = m_entries[index.row()];
    // The path column answers only with the path. The caption column adds the caption for display
    // and image index 0 for both image roles.
    if (index.column() == PathColumn)
        return role == Qt::DisplayRole || role == Qt::ToolTipRole || role == PathRole ? QVariant(entry.Path)
                                                                                      : QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return entry.Caption;
    case Qt::ToolTipRole:
    case PathRole:
        return entry.Path;
    case TItemRoles::ImageIndex:
    case TItemRoles::SelectedImageIndex:
        return 0;
    default:
        return {};
    }
}

void TFavoritesModel::Load(const QList<TNamedPath>& entries)
{
    beginResetModel();
    m_entries.clear();
    for (const TNamedPath& entry : entries)
        m_entries.append({entry.Name, entry.Path, 0});
    endResetModel();
}

void TFavoritesModel::LinkFavorites(const TQVRDElementList& list)
{
    for (Entry& entry : m_entries) {
        const TQVRDElement* e = list.FindByFileName(entry.Path);
        // An entry whose file is not in the list is set back to 0, so a number from an earlier
        // link cannot linger.
        entry.Number = e ? e->Number() : 0;
    }
}

bool TFavoritesModel::Add(const TQVRDElement& element, const QString& caption)
{
    if (RowOf(element) >= 0)
        return false;
    const int row = int(m_entries.size());
    beginInsertRows({}, row, row);
    m_entries.append({caption, element.RdpFile().FileName, element.Number()});
    endInsertRows();
    return true;
}

void TFavoritesModel::Remove(int row)
{
    if (row < 0 || row >= m_entries.size())
        return;
    beginRemoveRows({}, row, row);
    m_entries.removeAt(row);
    endRemoveRows();
}

bool TFavoritesModel::Move(int row, int delta)
{
    // For row 2 and delta 1, the target is 3 and Qt is told 4. For row 2 and delta -1, the target
    // and the destination are both 1.
    const int target = row + delta;
    if (delta == 0 || row < 0 || row >= m_entries.size() || target < 0 || target >= m_entries.size())
        return false;
    // Qt counts the destination before the move: one further when moving down.
    if (!beginMoveRows({}, row, row, {}, delta > 0 ? target + 1 : target))
        return false;
    m_entries.move(row, target);
    endMoveRows();
    return true;
}

int TFavoritesModel::RowOf(const TQVRDElement& element) const
{
    const QString& path = element.RdpFile().FileName;
    for (qsizetype row = 0; row < m_entries.size(); ++row) {
        const Entry& entry = m_entries[row];
        // A linked entry matches on its number alone. Only an unlinked entry (number 0) matches on
        // its file path.
        if (entry.Number == element.Number() || (entry.Number == 0 && entry.Path == path))
            return int(row);
    }
    return -1;
}

TQVRDElement* TFavoritesModel::ElementAt(int row, const TQVRDElementList& list) const
{
    if (row < 0 || row >= m_entries.size())
        return nullptr;
    const Entry& entry = m_entries[row];
    if (entry.Number != 0) {
        // A number whose element is no longer in the list falls through to the file path.
        if (TQVRDElement* linked = list.FindByNumber(entry.Number))
            return linked;
    }
    return list.FindByFileName(entry.Path);
}

void TFavoritesModel::SetCaption(const TQVRDElement& element, const QString& caption)
{
    const int row = RowOf(element);
    if (row < 0 || m_entries[row].Caption == caption)
        return;
    m_entries[row].Caption = caption;
    Q_EMIT dataChanged(index(row, 0), index(row, 0), {Qt::DisplayRole});
}

void TFavoritesModel::FollowElement(const TQVRDElement& element)
{
    const int row = RowOf(element);
    if (row < 0)
        return;
    Entry& entry = m_entries[row];
    // The number is set even when the path is unchanged, which links an entry that had been
    // matched only by its path.
    entry.Number = element.Number();
    if (entry.Path == element.RdpFile().FileName)
        return;
    entry.Path = element.RdpFile().FileName;
    Q_EMIT dataChanged(index(row, 0), index(row, PathColumn), {Qt::DisplayRole, Qt::ToolTipRole, PathRole});
}

QList<TNamedPath> TFavoritesModel::Entries() const
{
    QList<TNamedPath> entries;
    entries.reserve(m_entries.size());
    for (const Entry& entry : m_entries)
        entries.append({entry.Caption, entry.Path});
    return entries;
}
