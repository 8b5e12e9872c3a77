/*
 * Keeps a flat table of rows, a header per day followed by its entries, in step with the element
 * list while sending as few model signals as it can. Rebuild asks the list for its history groups
 * and hands the new rows to apply. apply removes rows whose key vanished, then reorders the
 * survivors under a layout change that remaps persistent indexes, then inserts the newcomers.
 * keyOf gives each row its identity across these steps. data reads captions, paths and pictures
 * from the elements at display time, so rows hold only pointers, days and texts.
 */
#include "THistoryModel.h"

#include "TPathColumns.h"
#include "TQVRDElementList.h"
#include "TServerTreeModel.h"
#include "persist/TOptions.h"
#include "support/TDateFormat.h"

#include <QHash>
#include <QScopedValueRollback>
#include <QSet>

// A header for Julian day 2460000 gets key 4920001. The two test rows get all ones, or all ones
// but bit 1.
quintptr THistoryModel::keyOf(const Row& row)
{
    if (row.Element)
        return quintptr(row.Element);
    // Element addresses are even: days and the rows added for a look are odd, days being small numbers.
    if (row.Text.isEmpty())
        return (quintptr(row.Day) << 1) | 1;
    // A test header and a test entry each get a fixed odd key, so their kind is recognised across
    // rebuilds.
    return row.Header ? ~quintptr(0) : ~quintptr(2);
}

THistoryModel::THistoryModel(const TDateFormat& dates, const TOptions& options, QObject* parent)
    : QAbstractTableModel(parent)
    , m_dates(dates)
    , m_options(options)
{}

int THistoryModel::rowCount(const QModelIndex& parent) const
{
    // Only the invisible root has children, which keeps the table flat.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int THistoryModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant THistoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return TPathColumns::HeaderData(section, orientation, role);
}

QVariant THistoryModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const Row& row = m_rows[size_t(index.row())];
    // The path column is filled only for entries, and only for display, tooltip and the path role.
    // Headers leave it empty.
    if (index.column() == PathColumn) {
        const bool shown = row.Element && (role == Qt::DisplayRole || role == Qt::ToolTipRole || role == PathRole);
        return shown ? QVariant(row.Element->RdpFile().FileName) : QVariant();
    }
    if (!row.Element) {
        switch (role) {
        case Qt::DisplayRole:
            // A rebuilt header formats the Julian day kept in its row, while a test row shows its
            // own text.
            return row.Text.isEmpty() ? m_dates.formatShortDate(QDate::fromJulianDay(row.Day)) : row.Text;
        case HeaderRole:
            return row.Header;
        default:
            return {};
        }
    }
    switch (role) {
    case Qt::DisplayRole:
        // The caption is built from the current template each time it is read, which is why
        // CaptionsChanged only has to signal.
        return TServerTreeModel::MakeCaption(m_options.HistoryCaption, *row.Element);
    case Qt::ToolTipRole:
    case PathRole:
        return row.Element->RdpFile().FileName;
    case TItemRoles::ImageIndex:
    case TItemRoles::SelectedImageIndex:
        return row.Element->ImageIndex;
    case HeaderRole:
        return false;
    default:
        return {};
    }
}

Qt::ItemFlags THistoryModel::flags(const QModelIndex& index) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return Qt::NoItemFlags;
    // Headers are enabled but not selectable, so a selection can only land on entries.
    return m_rows[size_t(index.row())].Header ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

bool THistoryModel::Rebuild(TQVRDElementList& list)
{
    // A view reacting to the signals of apply may call Rebuild again. That nested call returns
    // false at once.
    if (m_rebuilding)
        return false;
    // The rollback clears the flag on every way out of this method.
    const QScopedValueRollback rebuilding(m_rebuilding, true);
    std::vector<Row> rows;
    rows.reserve(m_rows.size() + 2);
    for (const THistoryGroup& group : list.FillHistoryList()) {
        // Headers keep the group's Julian day and entries keep day 0, so the same history yields
        // equal rows on every rebuild.
        rows.push_back({nullptr, group.Day.toJulianDay(), {}, true});
        for (TQVRDElement* e : group.Elements)
            rows.push_back({e, 0, {}, false});
    }
    // Rows that are equal and in the same order send no signal at all.
    if (rows == m_rows)
        return false;
    apply(std::move(rows));
    return true;
}

void THistoryModel::apply(std::vector<Row> rows)
{
    // A current row whose key is missing from this set is removed below.
    QSet<quintptr> wanted;
    wanted.reserve(qsizetype(rows.size()));
    for (const Row& row : rows)
        wanted.insert(keyOf(row));

    // Rows that are gone, in runs from the bottom so that the rows above keep their numbers.
    for (int end = int(m_rows.size()) - 1; end >= 0;) {
        if (wanted.contains(keyOf(m_rows[size_t(end)]))) {
            --end;
            continue;
        }
        // This extends the run upward while the row above is also unwanted, so one removal signal
        // covers it. With keys A,x,y,B where x and y are gone, rows 1 to 2 are removed in one
        // call.
        int first = end;
        while (first > 0 && !wanted.contains(keyOf(m_rows[size_t(first - 1)])))
            --first;
        beginRemoveRows({}, first, end);
        m_rows.erase(m_rows.begin() + first, m_rows.begin() + end + 1);
        endRemoveRows();
        // Checking resumes just above the removed run.
        end = first - 1;
    }

    // The rows that stay, in their new order.
    std::vector<Row> staying;
    staying.reserve(m_rows.size());
    QHash<quintptr, int> stayingAt;
    stayingAt.reserve(qsizetype(m_rows.size()));
    // Keys of the rows that survived removal, which are exactly the new rows that already exist.
    QSet<quintptr> kept;
    kept.reserve(qsizetype(m_rows.size()));
    for (const Row& row : m_rows)
        kept.insert(keyOf(row));
    for (const Row& row : rows) {
        const quintptr key = keyOf(row);
        // staying takes the survivors in their new order, and stayingAt maps a key to its index
        // there for remapping persistent indexes.
        if (kept.contains(key)) {
            stayingAt.insert(key, int(staying.size()));
            staying.push_back(row);
        }
    }
    // The layout change is sent only when the survivors' order actually differs.
    if (staying != m_rows) {
        Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        const QModelIndexList before = persistentIndexList();
        QModelIndexList after;
        after.reserve(before.size());
        for (const QModelIndex& index : before) {
            // Persistent indexes still point into the old order, so each one is mapped through its
            // row's key to its new row, keeping its column.
            const Row& row = m_rows[size_t(index.row())];
            after.append(this->index(stayingAt.value(keyOf(row)), index.column()));
        }
        // The swap sits between the two layout signals, as Qt expects for a layout change.
        m_rows = std::move(staying);
        changePersistentIndexList(before, after);
        Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }

    // The new rows, in runs from the top: the rows above each run are already those of the result.
    for (int first = 0; first < int(rows.size());) {
        if (kept.contains(keyOf(rows[size_t(first)]))) {
            ++first;
            continue;
        }
        // The run grows while the following rows are new too. With new rows H,a,b where only H is
        // kept, rows 1 to 2 are inserted in one call.
        int last = first;
        while (last + 1 < int(rows.size()) && !kept.contains(keyOf(rows[size_t(last + 1)])))
            ++last;
        beginInsertRows({}, first, last);
        // The insert uses the same index as in rows, because everything before first already
        // matches rows.
        m_rows.insert(m_rows.begin() + first, rows.begin() + first, rows.begin() + last + 1);
        endInsertRows();
        first = last + 1;
    }
}

void THistoryModel::AddTestEntry(const QString& header, const QString& caption)
{
    // Appends a header and an entry after the existing rows under one insert signal.
    const int first = int(m_rows.size());
    beginInsertRows({}, first, first + 1);
    m_rows.push_back({nullptr, 0, header, true});
    m_rows.push_back({nullptr, 0, caption, false});
    endInsertRows();
}

void THistoryModel::Clear()
{
    if (m_rows.empty())
        return;
    // A reset is used because every row goes at once.
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

int THistoryModel::RowOf(const TQVRDElement* element) const
{
    // A null element has no row.
    if (!element)
        return -1;
    // A linear search that returns the first matching row.
    const auto found =
        std::find_if(m_rows.cbegin(), m_rows.cend(), [element](const Row& r) { return r.Element == element; });
    return found == m_rows.cend() ? -1 : int(found - m_rows.cbegin());
}

TQVRDElement* THistoryModel::ElementAt(int row) const
{
    // Out-of-range rows and headers give null.
    return row >= 0 && row < int(m_rows.size()) ? m_rows[size_t(row)].Element : nullptr;
}

void THistoryModel::ElementChanged(const TQVRDElement* element)
{
    // The whole row is refreshed in every role, the path column included.
    if (const int row = RowOf(element); row >= 0)
        Q_EMIT dataChanged(index(row, 0), index(row, PathColumn));
}

void THistoryModel::CaptionsChanged()
{
    // Only the caption column's display text is refreshed, over every row, headers included.
    if (!m_rows.empty())
        Q_EMIT dataChanged(index(0, 0), index(int(m_rows.size()) - 1, 0), {Qt::DisplayRole});
}
