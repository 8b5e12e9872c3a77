/*
 * Rebuilds the server tree in one of two ways: at once, for code that has just changed files, or
 * from a background listing for the Refresh action. Both paths go through rebuildTree. It records
 * the absolute index of the current node before the scan and afterwards selects the index the
 * model derives from it and the new node count.
 */
#include "mainwindow/servers/TTreeRefresh.h"

#include "core/TAppCore.h"
#include "mainwindow/TMainActions.h"
#include "mainwindow/TServerSelection.h"
#include "mainwindow/servers/TServerTreeView.h"

#include <QAction>
#include <QApplication>

TTreeRefresh::TTreeRefresh(const TGuiServices& services, QObject* parent)
    : QObject(parent)
    , m_services(services)
{
    connect(services.Actions.acRefresh, &QAction::triggered, this, &TTreeRefresh::acRefreshExecute);
}

void TTreeRefresh::RefreshConnections()
{
    QAction* command = m_services.Actions.acRefresh;
    const bool wasEnabled = command->isEnabled();
    command->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    rebuildTree([this] { m_services.Core.RefreshConnections(); });
    QApplication::restoreOverrideCursor();
    // The previous enabled state is restored, so a refresh run while the action was disabled does
    // not enable it.
    command->setEnabled(wasEnabled);
}

void TTreeRefresh::acRefreshExecute()
{
    // The disk is read on a worker thread; the window stays usable and only the rebuild runs here.
    m_services.Actions.acRefresh->setEnabled(false);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    takeListing();
}

void TTreeRefresh::takeListing()
{
    m_services.Core.TakeListingInBackground([this](TFolderListing* listing) {
        // Files changed while the disk was read: what the listing says may be gone already, so read again.
        if (!listing) {
            // A retry does not set the cursor again, so the single restore below still matches the
            // one override.
            takeListing();
            return;
        }
        QApplication::restoreOverrideCursor();
        rebuildTree([this, listing] { m_services.Core.ApplyListing(*listing); });
        m_services.Actions.acRefresh->setEnabled(true);
        Q_EMIT refreshed();
    });
}

void TTreeRefresh::rebuildTree(const std::function<void()>& scan)
{
    TAppCore& core = m_services.Core;
    TServerTreeView& tree = m_services.Selection.Tree();
    const int selected = core.Tree.AbsoluteIndex(tree.currentIndex());
    scan();
    const int restored = TServerTreeModel::RestoredSelectionIndex(selected, core.Tree.NodeCount());
    // A negative result leaves the selection as the rebuild left it.
    if (restored >= 0)
        tree.SelectAbsolute(restored);
}
