/*
 * Sets up a tree view over the server model with single selection, no in-place editing, internal
 * move drags and a custom context menu. Keys, drops and tooltips become signals or provider calls;
 * the view does not act on them itself. Every expand and collapse is written back to the model.
 * Selection always goes through the current index: a click on empty space clears both, a right
 * click sets it before the menu, and Ctrl never deselects. A drop only emits the dragged and
 * target indexes and leaves the view and model as they are.
 */
#include "mainwindow/servers/TServerTreeView.h"

#include "core/TServerTreeModel.h"
#include "core/TTreeMove.h"
#include "mainwindow/widgets/TImageListDelegate.h"

#include <QDropEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QToolTip>

TServerTreeView::TServerTreeView(TServerTreeModel& model, const TImageList& images, QWidget* parent)
    : QTreeView(parent)
    , m_model(model)
{
    setModel(&model);
    setItemDelegate(new TImageListDelegate(images, this));
    setHeaderHidden(true);
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The model hears of every expand and collapse so that it can keep the state the folder
    // pictures follow.
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) { m_model.SetExpanded(index, true); });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& index) { m_model.SetExpanded(index, false); });
}

void TServerTreeView::SelectAbsolute(int absoluteIndex)
{
    // If the model maps the absolute index to an invalid index, SelectNode leaves everything as it
    // is.
    SelectNode(m_model.NodeAtAbsoluteIndex(absoluteIndex));
}

void TServerTreeView::SelectNode(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    setCurrentIndex(index);
    scrollTo(index);
}

QItemSelectionModel::SelectionFlags TServerTreeView::selectionCommand(const QModelIndex& index,
                                                                      const QEvent* event) const
{
    // Ctrl+click or Ctrl+Space would deselect the selected node and leave it current, which the window still
    // takes for the selection: pointing at a node selects it, with or without Ctrl.
    QItemSelectionModel::SelectionFlags command = QTreeView::selectionCommand(index, event);
    if (command.testFlag(QItemSelectionModel::Deselect)) {
        command.setFlag(QItemSelectionModel::Deselect, false);
        command |= QItemSelectionModel::ClearAndSelect;
    }
    return command;
}

void TServerTreeView::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (event->key() == Qt::Key_Delete) {
        Q_EMIT deleteRequested();
    } else if (event->key() == Qt::Key_Insert) {
        Q_EMIT insertRequested();
    } else if (enter && event->modifiers() == Qt::AltModifier) {
        Q_EMIT editRequested();
    } else if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        Q_EMIT connectRequested();
    } else {
        QTreeView::keyPressEvent(event);
        return;
    }
    // Handled keys are accepted so they do not travel on to the parent widget.
    event->accept();
}

void TServerTreeView::mousePressEvent(QMouseEvent* event)
{
    // A press on empty space clears the selection; a right press selects before the menu opens.
    const QModelIndex under = indexAt(event->position().toPoint());
    if (!under.isValid()) {
        clearSelection();
        // The current index is cleared as well, since the window reads it as the selection and
        // clearSelection alone would leave it set.
        setCurrentIndex(QModelIndex());
    } else if (event->button() == Qt::RightButton) {
        setCurrentIndex(under);
    }
    QTreeView::mousePressEvent(event);
}

QModelIndex TServerTreeView::draggedNode(const QDropEvent& event) const
{
    // Drags from other widgets or programs give an invalid node, so dropTarget refuses them.
    return event.source() == this ? m_model.DraggedNode(event.mimeData()) : QModelIndex();
}

QModelIndex TServerTreeView::dropTarget(const QDropEvent& event) const
{
    const QModelIndex dragged = draggedNode(event);
    const QModelIndex target = indexAt(event.position().toPoint());
    // A node dropped onto itself, or onto an index that TTreeMove does not accept, has no target.
    if (!dragged.isValid() || target == dragged || !TTreeMove::AcceptsDrop(target))
        return {};
    return target;
}

void TServerTreeView::dragMoveEvent(QDragMoveEvent* event)
{
    if (dropTarget(*event).isValid())
        event->acceptProposedAction();
    else
        event->ignore();
    // Near the edges the tree scrolls, so that a folder out of sight can be reached.
    const int margin = autoScrollMargin();
    // Example with a margin of 16 and a 400 by 300 viewport: only positions outside the inner
    // rectangle from (16,16) to (384,284) start the scroll.
    if (hasAutoScroll() &&
        !viewport()->rect().adjusted(margin, margin, -margin, -margin).contains(event->position().toPoint()))
        startAutoScroll();
}

void TServerTreeView::dropEvent(QDropEvent* event)
{
    // The auto-scroll started while dragging is stopped first, so the tree does not keep scrolling
    // after the drop.
    stopAutoScroll();
    const QModelIndex dragged = draggedNode(*event);
    const QModelIndex target = dropTarget(*event);
    // The window moves the file on disk and rebuilds the tree; the model takes no rows from the drop.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    if (target.isValid())
        Q_EMIT moveRequested(dragged, target);
}

bool TServerTreeView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && m_hint) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString hint = m_hint(indexAt(help->pos()));
        if (hint.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), hint, viewport());
        // Returning true keeps the base class from showing a tooltip of its own. An empty hint
        // hides any tooltip still on screen, and so does empty space, where indexAt gives an
        // invalid index.
        return true;
    }
    return QTreeView::viewportEvent(event);
}
