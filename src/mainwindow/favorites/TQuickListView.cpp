/*
 * Sets up a flat, single-selection tree view for the quick lists, whose first column stretches and
 * whose second column stays hidden unless a positive width is given.
 */
#include "mainwindow/favorites/TQuickListView.h"

#include <QHeaderView>

TQuickListView::TQuickListView(QWidget* parent)
    : QTreeView(parent)
{
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setItemsExpandable(false);
    setSelectionMode(SingleSelection);
    setSelectionBehavior(SelectRows);
    setHeaderHidden(true);
    // With last-section stretch left on, the second column, once shown, would take the spare width
    // instead of the first.
    header()->setStretchLastSection(false);
}

void TQuickListView::setModel(QAbstractItemModel* model)
{
    // Section resize modes belong to the current model's header sections, so they are set again
    // after each model change.
    QTreeView::setModel(model);
    // The entries take the width the file column leaves.
    header()->setSectionResizeMode(0, QHeaderView::Stretch);
    SetPathColumnWidth(0);
}

void TQuickListView::SetDetailsShown(bool shown)
{
    SetHeadersShown(shown);
    SetPathColumnWidth(shown ? 50 : 0);
}

void TQuickListView::SetHeadersShown(bool shown)
{
    setHeaderHidden(!shown);
}

int TQuickListView::PathColumnWidth() const
{
    return isColumnHidden(1) ? 0 : columnWidth(1);
}

void TQuickListView::SetPathColumnWidth(int width)
{
    // A width of zero or less hides the column and leaves its stored width untouched.
    setColumnHidden(1, width <= 0);
    if (width > 0)
        setColumnWidth(1, width);
}
