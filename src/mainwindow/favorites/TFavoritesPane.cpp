/*
 * Connects the favorites list view to the shared favorites model. It routes the add, remove and
 * move actions to model calls, and enables the popup's actions from the current selection. It also
 * takes connections dragged in from the server tree. The selected row is the first selected index,
 * or -1 when nothing is selected. Clicks and the other list reactions go to a TQuickListReactions
 * object, which turns a row into its element through the favorites model and the core's connection
 * list.
 */
#include "mainwindow/favorites/TFavoritesPane.h"

#include "core/TAppCore.h"
#include "mainwindow/TMainActions.h"
#include "mainwindow/TServerSelection.h"
#include "mainwindow/TStatusUpdater.h"
#include "mainwindow/favorites/TQuickListReactions.h"
#include "mainwindow/favorites/TQuickListView.h"
#include "mainwindow/servers/TServerTreeView.h"
#include "mainwindow/widgets/TImageListDelegate.h"
#include "support/IPrompt.h"

#include <QAction>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>

TFavoritesPane::TFavoritesPane(const TGuiServices& services, TQuickListView& view, QMenu& popup, TNavBar& serverPane,
                               int serverGroup, TStatusUpdater& status, QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_view(view)
    , m_viewport(view.viewport())
    , m_status(status)
{
    view.setModel(&services.Core.Favorites);
    view.setItemDelegate(new TImageListDelegate(services.Images, &view));
    view.setAcceptDrops(true);
    view.viewport()->setAcceptDrops(true);
    // Drag and drop events of an item view arrive at its viewport, so the filter watches the
    // viewport and not the view.
    view.viewport()->installEventFilter(this);
    m_reactions = new TQuickListReactions(
        services, view, serverPane, serverGroup,
        [this](const QModelIndex& index) -> TQVRDElement* {
            const TAppCore& core = m_services.Core;
            // While no connection list is loaded, no row can be turned into an element, and the
            // reactions get null.
            return core.List ? core.Favorites.ElementAt(index.row(), *core.List) : nullptr;
        },
        this);

    const TMainActions& a = services.Actions;
    connect(a.acFavAdd, &QAction::triggered, this, &TFavoritesPane::acFavAddExecute);
    connect(a.acFavRemove, &QAction::triggered, this, &TFavoritesPane::acFavRemoveExecute);
    connect(a.pomFavMoveup, &QAction::triggered, this, &TFavoritesPane::pomFavMoveupClick);
    connect(a.pomFavMovedown, &QAction::triggered, this, &TFavoritesPane::pomFavMovedownClick);
    connect(&popup, &QMenu::aboutToShow, this, &TFavoritesPane::pomFavPopup);
}

int TFavoritesPane::selectedRow() const
{
    const QModelIndexList selected = m_view.selectionModel()->selectedIndexes();
    // Only the first selected index counts; any further selected rows are ignored.
    return selected.isEmpty() ? -1 : selected.first().row();
}

void TFavoritesPane::acFavAddExecute()
{
    TAppCore& core = m_services.Core;
    // A folder, nothing selected or a connection that is a favorite already: nothing to add.
    const TQVRDElement* e = m_services.Selection.GetSelectedElement();
    if (!e || !core.Favorites.Add(*e, m_services.Selection.CurrentNode().data().toString()))
        return;
    // Add returns false when nothing was added, and the status is refreshed only after a real
    // addition.
    m_status.UpdateStatus();
}

void TFavoritesPane::acFavRemoveExecute()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    TFavoritesModel& favorites = m_services.Core.Favorites;
    const QString caption = favorites.index(row, 0).data().toString();
    if (!m_services.Prompt.Confirm(QStringLiteral("Confirm delete"),
                                   QStringLiteral("Do you realy want to delete Entry \"%1\"?").arg(caption)))
        return;
    // The reactions are held off while the row is removed and resumed right after it.
    m_reactions->SetSuspended(true);
    favorites.Remove(row);
    m_reactions->SetSuspended(false);
    m_status.UpdateStatus();
}

void TFavoritesPane::pomFavMoveupClick()
{
    move(-1);
}

void TFavoritesPane::pomFavMovedownClick()
{
    move(+1);
}

void TFavoritesPane::move(int delta)
{
    const int row = selectedRow();
    if (row < 0 || !m_services.Core.Favorites.Move(row, delta))
        return;
    // Move succeeded, so the row now sits at row + delta; for example, row 2 moved up lands at row
    // 1, and the selection follows it there. A refused move leaves the selection alone.
    const QModelIndex moved = m_services.Core.Favorites.index(row + delta, 0);
    m_view.selectionModel()->setCurrentIndex(moved, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TFavoritesPane::pomFavPopup()
{
    const int row = selectedRow();
    const int count = m_services.Core.Favorites.rowCount();
    const TMainActions& a = m_services.Actions;
    a.acFavRemove->setEnabled(row >= 0);
    // With three rows, row 0 can only move down and row 2 can only move up; with no selection,
    // remove and both moves are disabled.
    a.pomFavMoveup->setEnabled(row > 0);
    a.pomFavMovedown->setEnabled(row >= 0 && row < count - 1);
}

bool TFavoritesPane::acceptsDrag(const QEvent* event) const
{
    // DragEnter, DragMove and Drop events all derive from QDropEvent, and the filter calls this
    // only for those.
    const auto* drag = static_cast<const QDropEvent*>(event);
    const TServerTreeView& tree = m_services.Selection.Tree();
    // The dragged data is never read: only the source, the format and the tree's current node are
    // checked, and the current node is what gets added.
    return drag->source() == &tree && drag->mimeData()->hasFormat(QLatin1String(TServerTreeModel::NodeMimeType)) &&
           TServerTreeModel::IsServerNode(m_services.Selection.CurrentNode());
}

bool TFavoritesPane::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_viewport)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDropEvent*>(event);
        if (acceptsDrag(event)) {
            drag->acceptProposedAction();
        } else {
            drag->ignore();
        }
        // Returning true keeps the view's own drag handling out of these events, whether the drag
        // was accepted or not.
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!acceptsDrag(event)) {
            drop->ignore();
            return true;
        }
        // The tree offers a move; nothing may leave it, so the drop says it took nothing.
        drop->setDropAction(Qt::IgnoreAction);
        drop->accept();
        // The drop goes down the same path as the add action, so a folder or an existing favorite
        // adds nothing.
        acFavAddExecute();
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}
