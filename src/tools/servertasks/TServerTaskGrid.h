#pragma once

#include "persist/TOptions.h"

#include <QTableWidget>

/// The task grid of the options: one task a row (name, command), always one empty row after the last task for
/// the next one. Rows move with the buttons or by dragging their header; a row whose name is empty is no task.
///
/// Keys: Down on the last row adds an empty row and moves into it; Up on the second-to-last row, when it and
/// the last row are both empty, takes the last row away and stays.
class TServerTaskGrid : public QTableWidget
{
    Q_OBJECT

public:
    static constexpr int RowHeight = 18;

    explicit TServerTaskGrid(QWidget* parent = nullptr);

    /// The tasks and the column widths, with one empty row after the tasks.
    void SetTasks(const QList<TServerTask>& tasks, int nameWidth, int commandWidth);
    /// The rows with a name, in their order.
    QList<TServerTask> Tasks() const;

    /// The current task changes place with the task below it, and stays current; nothing when the row below
    /// holds no task.
    void MoveDown();
    /// The current task changes place with the row above it, and stays current; nothing on the first row or
    /// for a row without a name (the empty row stays last).
    void MoveUp();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString cell(int row, int column) const;
    bool rowEmpty(int row) const;
    void swapRows(int a, int b);
    /// A row dragged to another place moves there for good, so that row numbers stay the order.
    void rowDragged(int logical, int oldVisual, int newVisual);
};
