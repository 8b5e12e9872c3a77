#pragma once

#include <QTreeView>

/// The favorites or the history list: one column of entries that always fills the list's width, and a second
/// column with each entry's file that only the debug mode shows, with the column headers.
class TQuickListView : public QTreeView
{
    Q_OBJECT

public:
    explicit TQuickListView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;

    /// The debug mode's look: the column headers and the file column (50 pixels wide) shown, or both hidden.
    void SetDetailsShown(bool shown);
    void SetHeadersShown(bool shown);
    /// The file column's width; 0 while it is hidden.
    int PathColumnWidth() const;
    void SetPathColumnWidth(int width);
};
