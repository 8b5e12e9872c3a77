/*
 * Presents the entries read from an import document as a flat table, keeping one tick per row in
 * m_ticked beside m_entries. SetEntries and Clear replace both together inside a model reset, so
 * they keep the same length; the tick setters change only m_ticked and report that as a
 * check-state change in column 0. A refused entry is never ticked and is shown disabled.
 */
#include "TImportEntryModel.h"

#include "core/import/TImportNames.h"
#include "support/TSingleLine.h"

TImportEntryModel::TImportEntryModel(QObject* parent)
    : QAbstractTableModel(parent)
{}

void TImportEntryModel::SetEntries(QList<TImportEntry> entries, const QSet<QString>& knownAddresses)
{
    beginResetModel();
    m_entries = std::move(entries);
    m_ticked.assign(m_entries.size(), 0);
    for (qsizetype row = 0; row < m_entries.size(); ++row) {
        const TImportEntry& entry = m_entries.at(row);
        // A row starts ticked only if it is not refused and the key HostKey makes of its host is
        // not in knownAddresses.
        m_ticked[row] = !entry.Refused && !knownAddresses.contains(TImportNames::HostKey(entry.Host));
    }
    endResetModel();
}

void TImportEntryModel::Clear()
{
    beginResetModel();
    m_entries.clear();
    m_ticked.clear();
    endResetModel();
}

void TImportEntryModel::SetTicked(int row, bool ticked)
{
    // Out-of-range rows, ticking a refused row and a tick that already has the wanted state are
    // ignored, so dataChanged goes out only for a real change.
    if (row < 0 || row >= rowCount() || (ticked && m_entries.at(row).Refused) || IsTicked(row) == ticked)
        return;
    m_ticked[row] = ticked;
    const QModelIndex cell = index(row, 0);
    Q_EMIT dataChanged(cell, cell, {Qt::CheckStateRole});
}

void TImportEntryModel::TickAll(std::optional<bool> tick)
{
    // An empty model returns early, since the changed range below would end at row -1.
    if (m_entries.isEmpty())
        return;
    for (qsizetype row = 0; row < m_entries.size(); ++row)
        m_ticked[row] = !m_entries.at(row).Refused && (tick ? *tick : m_ticked[row] == 0);
    Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::CheckStateRole});
}

QList<int> TImportEntryModel::TickedRows() const
{
    QList<int> rows;
    for (int row = 0; row < rowCount(); ++row) {
        if (IsTicked(row))
            rows.append(row);
    }
    return rows;
}

int TImportEntryModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

int TImportEntryModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : TImportEntry::ColumnCount;
}

QVariant TImportEntryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const TImportEntry& entry = m_entries.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return TSingleLine::flatten(entry.Text(index.column()));
    case Qt::CheckStateRole:
        if (index.column() != 0)
            return {};
        return IsTicked(index.row()) ? Qt::Checked : Qt::Unchecked;
    case Qt::ToolTipRole:
        return entry.Note.isEmpty() ? QVariant() : QVariant(entry.Note);
    default:
        return {};
    }
}

bool TImportEntryModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != 0 || role != Qt::CheckStateRole || Entry(index.row()).Refused)
        return false;
    // Returns true even when the tick already had that state and nothing changed.
    SetTicked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags TImportEntryModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // A refused row shows why in its hint, and greyed out, since nothing can be made of it.
    if (Entry(index.row()).Refused)
        return Qt::ItemIsSelectable;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == 0)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant TImportEntryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return TImportEntry::Caption(section);
}
