#pragma once

#include "support/TItemRoles.h"

#include <QAbstractTableModel>
#include <QDate>

#include <vector>

class TDateFormat;
class TOptions;
class TQVRDElement;
class TQVRDElementList;

/// The history list: a header row per day, most recent first, each followed by the connections last used
/// that day. Rebuilt on every status update, so a rebuild that finds the same rows changes nothing, and one
/// that finds others removes, moves and inserts just those rows: views keep their selection and scroll
/// position. Captions and pictures are read from the elements when shown. A second column holds each entry's
/// file, shown in the debug mode only.
class THistoryModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Role {
        PathRole = TItemRoles::FirstCustom,
        /// True on a day's header row.
        HeaderRole,
    };

    enum Column { CaptionColumn, PathColumn, ColumnCount };

    THistoryModel(const TDateFormat& dates, const TOptions& options, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    /// Fills the rows from the last-used days of the list's elements; whether any row changed. A call from
    /// a view's reaction to a change in progress does nothing.
    bool Rebuild(TQVRDElementList& list);
    /// Drops every row (the elements are about to go).
    void Clear();
    /// The element's row; -1 when it has none.
    int RowOf(const TQVRDElement* element) const;
    /// The connection of an entry row; none for a header.
    TQVRDElement* ElementAt(int row) const;
    /// A day's header with `header` and an entry `caption` under it, for looking at how the list shows them;
    /// the next rebuild takes both away.
    void AddTestEntry(const QString& header, const QString& caption);
    /// The element's caption or picture changed.
    void ElementChanged(const TQVRDElement* element);
    /// The caption template changed: every entry is shown anew.
    void CaptionsChanged();

private:
    /// An entry carries its element; a day's header its day. Rows added for a look carry a text instead.
    struct Row
    {
        TQVRDElement* Element = nullptr;
        qint64 Day = 0;
        QString Text;
        bool Header = false;
        friend bool operator==(const Row&, const Row&) = default;
    };

    /// A row's identity across rebuilds: its element, or its day for a header.
    static quintptr keyOf(const Row& row);
    void apply(std::vector<Row> rows);

    const TDateFormat& m_dates;
    const TOptions& m_options;
    std::vector<Row> m_rows;
    bool m_rebuilding = false;
};
