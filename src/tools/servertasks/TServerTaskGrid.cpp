/*
 * A two-column table of server tasks that always keeps one row after the last task for typing the
 * next one. SetTasks fills it and Tasks reads back the rows that have a name. MoveUp, MoveDown and
 * header drags all reorder by swapping cell items between neighbouring rows through swapRows, so a
 * row's model number stays its visible place. keyPressEvent adds and removes empty rows at the
 * end.
 */
#include "TServerTaskGrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QSignalBlocker>

TServerTaskGrid::TServerTaskGrid(QWidget* parent)
    : QTableWidget(0, 2, parent)
{
    setObjectName(QStringLiteral("StringGrid"));
    setAccessibleName(QStringLiteral("Server Tasks"));
    setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Command")});
    horizontalHeader()->setStretchLastSection(false);
    verticalHeader()->setDefaultSectionSize(RowHeight);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionsMovable(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // With all triggers, typing into a selected cell starts editing at once.
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    connect(verticalHeader(), &QHeaderView::sectionMoved, this, &TServerTaskGrid::rowDragged);
}

void TServerTaskGrid::SetTasks(const QList<TServerTask>& tasks, int nameWidth, int commandWidth)
{
    clearContents();
    // One row more than tasks: for three tasks, rows 0 to 2 hold them and row 3 stays empty.
    setRowCount(int(tasks.size()) + 1);
    for (int row = 0; row < int(tasks.size()); ++row) {
        setItem(row, 0, new QTableWidgetItem(tasks[row].Name));
        setItem(row, 1, new QTableWidgetItem(tasks[row].Command));
    }
    setColumnWidth(0, nameWidth);
    setColumnWidth(1, commandWidth);
    setCurrentCell(0, 0);
}

QList<TServerTask> TServerTaskGrid::Tasks() const
{
    QList<TServerTask> tasks;
    for (int row = 0; row < rowCount(); ++row) {
        // A row with a command but no name is left out here, so its command is lost on reading
        // back.
        if (!cell(row, 0).isEmpty())
            tasks.append({cell(row, 0), cell(row, 1)});
    }
    return tasks;
}

QString TServerTaskGrid::cell(int row, int column) const
{
    const QTableWidgetItem* it = item(row, column);
    return it ? it->text() : QString();
}

bool TServerTaskGrid::rowEmpty(int row) const
{
    return cell(row, 0).isEmpty() && cell(row, 1).isEmpty();
}

void TServerTaskGrid::swapRows(int a, int b)
{
    for (int column = 0; column < columnCount(); ++column) {
        QTableWidgetItem* first = takeItem(a, column);
        // takeItem empties both cells before setItem puts them back, so neither item is deleted by
        // being overwritten.
        QTableWidgetItem* second = takeItem(b, column);
        setItem(a, column, second);
        setItem(b, column, first);
    }
}

void TServerTaskGrid::MoveDown()
{
    const int row = currentRow();
    // The row below must have a name, so a task never moves past the trailing empty row.
    if (row < 0 || row + 1 >= rowCount() || cell(row + 1, 0).isEmpty())
        return;
    swapRows(row, row + 1);
    setCurrentCell(row + 1, std::max(0, currentColumn()));
}

void TServerTaskGrid::MoveUp()
{
    const int row = currentRow();
    if (row < 1 || cell(row, 0).isEmpty())
        return;
    swapRows(row, row - 1);
    setCurrentCell(row - 1, std::max(0, currentColumn()));
}

void TServerTaskGrid::keyPressEvent(QKeyEvent* event)
{
    const int row = currentRow();
    const int last = rowCount() - 1;
    if (event->key() == Qt::Key_Down && event->modifiers() == Qt::NoModifier && row == last) {
        // The row is added before the base handler runs, so the default Down handling can move
        // into it.
        insertRow(rowCount());
    } else if (event->key() == Qt::Key_Up && event->modifiers() == Qt::NoModifier && last >= 1 && row == last - 1 &&
               rowEmpty(row) && rowEmpty(last)) {
        // Only an empty last row goes: a task typed there is never thrown away by a key.
        removeRow(last);
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void TServerTaskGrid::rowDragged(int logical, int oldVisual, int newVisual)
{
    Q_UNUSED(logical);
    {
        // Signals are blocked while the drag is undone, so moveSection does not call this handler
        // again.
        const QSignalBlocker blocker(verticalHeader());
        // Undoing the header move puts visual and model order back in step, and the swaps below
        // move the cells instead. Dragging from 1 to 3 swaps rows 1 and 2, then 2 and 3: the
        // dragged task ends at 3 and the tasks that were at 2 and 3 move up one.
        verticalHeader()->moveSection(newVisual, oldVisual);
    }
    const int step = newVisual > oldVisual ? 1 : -1;
    for (int row = oldVisual; row != newVisual; row += step)
        swapRows(row, row + step);
    setCurrentCell(newVisual, std::max(0, currentColumn()));
}
