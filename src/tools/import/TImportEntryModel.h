#pragma once

#include "core/import/TImportEntry.h"

#include <QAbstractTableModel>
#include <QList>
#include <QSet>

#include <optional>
#include <vector>

/// The import wizard's entry list: one row per connection of the document, with a tick that says whether it
/// is imported. Rows of servers already known start unticked; refused rows cannot be ticked at all.
class TImportEntryModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit TImportEntryModel(QObject* parent = nullptr);

    /// Replaces every row in one go. A row starts ticked unless it is refused or its host (with "/" and "\"
    /// as blanks) equals one of `knownAddresses` exactly.
    void SetEntries(QList<TImportEntry> entries, const QSet<QString>& knownAddresses);
    void Clear();

    const TImportEntry& Entry(int row) const { return m_entries.at(row); }
    bool IsTicked(int row) const { return m_ticked.at(row) != 0; }
    void SetTicked(int row, bool ticked);
    /// Ticks every row (`tick` true), none (false) or inverts each (nullopt); refused rows stay unticked.
    void TickAll(std::optional<bool> tick);
    /// The ticked rows in list order.
    QList<int> TickedRows() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<TImportEntry> m_entries;
    std::vector<char> m_ticked;
};
