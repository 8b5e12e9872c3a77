/*
 * Sets up the event log's table over the TEventLog model: read-only single-row selection, level
 * pictures drawn by the image-list delegate, fixed widths for timestamp and server, and message
 * and details stretched. Selecting and activating a row become signals that carry the server
 * column's text.
 */
#include "mainwindow/log/TLogView.h"

#include "mainwindow/widgets/TImageListDelegate.h"
#include "persist/TEventLog.h"

#include <QHeaderView>
#include <QKeyEvent>

TLogView::TLogView(TEventLog& log, const TImageList& images, QWidget* parent)
    : QTableView(parent)
{
    setModel(&log);
    setItemDelegate(new TImageListDelegate(images, this));
    setEditTriggers(NoEditTriggers);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setShowGrid(true);
    setWordWrap(false);
    verticalHeader()->hide();
    // Rows are the font height plus 6 pixels, since the vertical header is hidden and sets no size
    // of its own.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->resizeSection(TEventLog::TimestampColumn, 150);
    horizontalHeader()->resizeSection(TEventLog::ServerColumn, 100);
    horizontalHeader()->setSectionResizeMode(TEventLog::MessageColumn, QHeaderView::Stretch);
    horizontalHeader()->setSectionResizeMode(TEventLog::DetailsColumn, QHeaderView::Stretch);
    // currentRowChanged fires only when the row changes, not on moves between cells of one row;
    // the level flag is always read from column 0, whatever column is current.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        if (current.isValid())
            Q_EMIT rowSelected(serverOf(current), current.siblingAtColumn(0).data(TEventLog::HasLevelRole).toBool());
    });
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { Q_EMIT rowActivated(serverOf(index)); });
}

QString TLogView::serverOf(const QModelIndex& index) const
{
    // Whatever cell was clicked, the server name comes from the same row's server column.
    return index.siblingAtColumn(TEventLog::ServerColumn).data().toString();
}

void TLogView::keyPressEvent(QKeyEvent* event)
{
    // Enter on a valid current row activates it like a double click and is consumed; any other
    // key, and Enter with no current row, goes to the table's own handling.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        Q_EMIT rowActivated(serverOf(currentIndex()));
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}
