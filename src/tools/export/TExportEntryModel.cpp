/*
 * Holds the wizard's rows as text lists with one tick each and serves them to a table view. Column
 * 0 carries the check box, every column shows its text, and each header shows its caption plus a
 * sort image on the column sorted last. Ticks change through setData, SetTicked or TickAll, which
 * report only the check-state role of column 0. Sorting reorders the rows in place under a model
 * reset, so ticks travel with their rows and TickedRows returns them in the shown order.
 */
#include "TExportEntryModel.h"

#include "core/TOverviewColumns.h"
#include "mainwindow/widgets/TImageList.h"
#include "support/TAscii.h"

#include <algorithm>

TExportEntryModel::TExportEntryModel(const TImageList& images, QObject* parent)
    : QAbstractTableModel(parent)
    , m_images(images)
    , m_sort(TOverviewColumns::Count, Sort::None)
{}

void TExportEntryModel::SetRows(QList<QStringList> rows, const QList<bool>& ticked)
{
    beginResetModel();
    m_rows.clear();
    m_rows.reserve(rows.size());
    for (qsizetype row = 0; row < rows.size(); ++row)
        m_rows.append({std::move(rows[row]), ticked.value(row)});
    m_sort.assign(TOverviewColumns::Count, Sort::None);
    m_sortColumn = -1;
    m_sortImage = -1;
    endResetModel();
    // A model reset does not cover the headers, so they are told separately that the sort image
    // has gone.
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, TOverviewColumns::Count - 1);
}

void TExportEntryModel::SetTicked(int row, bool ticked)
{
    // Out-of-range rows and unchanged ticks emit nothing.
    if (row < 0 || row >= rowCount() || m_rows.at(row).ticked == ticked)
        return;
    m_rows[row].ticked = ticked;
    const QModelIndex cell = index(row, 0);
    Q_EMIT dataChanged(cell, cell, {Qt::CheckStateRole});
}

void TExportEntryModel::TickAll(std::optional<bool> tick)
{
    if (m_rows.isEmpty())
        return;
    for (TRow& row : m_rows)
        row.ticked = tick ? *tick : !row.ticked;
    Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::CheckStateRole});
}

QList<QStringList> TExportEntryModel::TickedRows() const
{
    QList<QStringList> rows;
    for (const TRow& row : m_rows) {
        if (row.ticked)
            rows.append(row.cells);
    }
    return rows;
}

void TExportEntryModel::ColumnClick(int column)
{
    if (column < 0 || column >= TOverviewColumns::Count)
        return;
    Sort& sort = m_sort[column];
    // A column that is unsorted or ascending turns descending, and a descending one turns
    // ascending. Each column keeps its own direction, so coming back to a column carries on from
    // where it was.
    sort = sort == Sort::Descending ? Sort::Ascending : Sort::Descending;
    const bool descending = sort == Sort::Descending;
    const int previous = m_sortColumn;
    m_sortColumn = column;
    m_sortImage = descending ? TImageList::SortDescending : TImageList::SortAscending;
    beginResetModel();
    // The stable sort keeps rows with equal text in their previous order; a missing cell compares
    // as empty text.
    std::stable_sort(m_rows.begin(), m_rows.end(), [column, descending](const TRow& a, const TRow& b) {
        const int result = TAscii::compareIgnoringCase(a.cells.value(column), b.cells.value(column));
        return descending ? result > 0 : result < 0;
    });
    endResetModel();
    // Repaints the old and the new sorted header; with no previous column only the new one is
    // told, and a repeated click on one column tells it twice.
    for (const int changed : {previous, column}) {
        if (changed >= 0)
            Q_EMIT headerDataChanged(Qt::Horizontal, changed, changed);
    }
}

int TExportEntryModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TExportEntryModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : TOverviewColumns::Count;
}

QVariant TExportEntryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const TRow& row = m_rows.at(index.row());
    if (role == Qt::DisplayRole)
        return row.cells.value(index.column());
    if (role == Qt::CheckStateRole && index.column() == 0)
        return row.ticked ? Qt::Checked : Qt::Unchecked;
    return {};
}

bool TExportEntryModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != 0 || role != Qt::CheckStateRole)
        return false;
    // Any value but Qt::Checked unticks, partly checked included.
    SetTicked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags TExportEntryModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == 0)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant TExportEntryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= TOverviewColumns::Count)
        return {};
    if (role == Qt::DisplayRole)
        return TOverviewColumns::Caption(section);
    // The icon comes only for the column sorted last.
    if (role == Qt::DecorationRole && HeaderImage(section) >= 0)
        return m_images.Icon(HeaderImage(section));
    return {};
}
