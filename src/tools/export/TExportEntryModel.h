#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

#include <optional>
#include <vector>

class TImageList;

/// The export wizard's own copy of the overview list: the texts of every row, each with a tick that says
/// whether it is exported. A header click sorts the copy as the overview sorts: by the column's text with
/// ASCII letters folded, the first click on a column descending, every further one the other way.
class TExportEntryModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit TExportEntryModel(const TImageList& images, QObject* parent = nullptr);

    /// Replaces every row in one go (one text per overview column), ticked as `ticked` says; the columns
    /// forget how they were sorted.
    void SetRows(QList<QStringList> rows, const QList<bool>& ticked);

    const QStringList& Row(int row) const { return m_rows.at(row).cells; }
    bool IsTicked(int row) const { return m_rows.at(row).ticked; }
    void SetTicked(int row, bool ticked);
    /// Ticks every row (`tick` true), none (false) or inverts each (nullopt).
    void TickAll(std::optional<bool> tick);
    /// The texts of the ticked rows, in the list's order.
    QList<QStringList> TickedRows() const;

    /// Sorts by the column, turning its direction round (none yet: descending).
    void ColumnClick(int column);
    /// The picture shown in a column's header (-1 for none).
    int HeaderImage(int column) const { return column == m_sortColumn ? m_sortImage : -1; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    struct TRow
    {
        QStringList cells;
        bool ticked = false;
    };
    enum class Sort { None, Ascending, Descending };

    const TImageList& m_images;
    QList<TRow> m_rows;
    std::vector<Sort> m_sort;
    int m_sortColumn = -1;
    int m_sortImage = -1;
};
