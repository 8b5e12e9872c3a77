#pragma once

#include "persist/TQVSettings.h"
#include "support/TItemRoles.h"

#include <QAbstractTableModel>

class TQVRDElement;
class TQVRDElementList;

/// The favorites list in the user's order: a caption and a connection file per entry, each linked to the
/// element of its file while the program runs. A connection has at most one entry. A second column holds each
/// entry's file, shown in the debug mode only.
class TFavoritesModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Role {
        PathRole = TItemRoles::FirstCustom,
    };

    enum Column { CaptionColumn, PathColumn, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    /// The stored entries, captioned by their keys and linked to nothing yet.
    void Load(const QList<TNamedPath>& entries);
    /// Links every entry to the element of its file; entries without one stay unlinked.
    void LinkFavorites(const TQVRDElementList& list);
    /// Appends an entry for the element unless it has one; whether it was appended.
    bool Add(const TQVRDElement& element, const QString& caption);
    void Remove(int row);
    /// Swaps the entry with its neighbour above (-1) or below (+1); false at either end.
    bool Move(int row, int delta);
    /// The row of the element's entry; -1 when it has none.
    int RowOf(const TQVRDElement& element) const;
    /// The element an entry stands for: the linked one, else the one of its file; none when neither is loaded.
    TQVRDElement* ElementAt(int row, const TQVRDElementList& list) const;
    /// Gives the element's entry, if it has one, a new caption.
    void SetCaption(const TQVRDElement& element, const QString& caption);
    /// The element was saved, perhaps under another file name: its entry follows it.
    void FollowElement(const TQVRDElement& element);
    /// Caption and file of every entry, in list order.
    QList<TNamedPath> Entries() const;

private:
    struct Entry
    {
        QString Caption;
        QString Path;
        /// The linked element's number; 0 for none.
        int Number = 0;
    };

    QList<Entry> m_entries;
};
