#include "mainwindow/favorites/THistoryPane.h"

#include "core/TAppCore.h"
#include "mainwindow/TMainActions.h"
#include "mainwindow/favorites/THistoryDelegate.h"
#include "mainwindow/favorites/TQuickListReactions.h"
#include "mainwindow/favorites/TQuickListView.h"

#include <QAction>
#include <QMenu>
#include <QScrollBar>

THistoryPane::THistoryPane(const TGuiServices& services, TQuickListView& view, QMenu& popup, TNavBar& serverPane,
                           int serverGroup, QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_view(view)
{
    view.setModel(&services.Core.HistoryList);
    view.setItemDelegate(new THistoryDelegate(services.Images, &view));
    m_reactions = new TQuickListReactions(
        services, view, serverPane, serverGroup,
        [this](const QModelIndex& index) { return m_services.Core.HistoryList.ElementAt(index.row()); }, this);
    QAction* remove = services.Actions.acHistoryRemove;
    connect(remove, &QAction::triggered, this, &THistoryPane::acHistoryRemoveExecute);
    connect(&popup, &QMenu::aboutToShow, remove,
            [this, remove] { remove->setEnabled(m_view.selectionModel()->hasSelection()); });
}

void THistoryPane::RebuildHistory()
{
    TAppCore& core = m_services.Core;
    if (!core.Ready() || core.Closing() || !core.List)
        return;
    // A list scrolled down keeps showing the rows it showed; one at the top shows what comes on top.
    const bool scrolled = m_view.verticalScrollBar()->value() > 0;
    const QPersistentModelIndex top = scrolled ? m_view.indexAt(QPoint(1, 1)) : QModelIndex();
    // The rows that go take the view's current entry with them; the tree keeps what the user selected.
    m_reactions->SetSuspended(true);
    const bool changed = core.HistoryList.Rebuild(*core.List);
    m_reactions->SetSuspended(false);
    if (changed && top.isValid())
        m_view.scrollTo(top, QAbstractItemView::PositionAtTop);
}

void THistoryPane::acHistoryRemoveExecute()
{
    const QModelIndexList selected = m_view.selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return;
    // The list is made from the last-used days: without its day the connection stays out of it, also after
    // a restart.
    if (TQVRDElement* e = m_services.Core.HistoryList.ElementAt(selected.first().row())) {
        e->LastUsed = QDateTime();
        RebuildHistory();
    }
}
