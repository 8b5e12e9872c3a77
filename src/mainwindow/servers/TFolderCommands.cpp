/*
 * Connects the server tree's move requests and the expand and collapse actions. A drag and drop is
 * planned from the two indexes, confirmed by the user, carried out on disk, and then the tree is
 * read again.
 */
#include "mainwindow/servers/TFolderCommands.h"

#include "core/TAppCore.h"
#include "core/TTreeMove.h"
#include "mainwindow/TMainActions.h"
#include "mainwindow/TServerSelection.h"
#include "mainwindow/servers/TServerTreeView.h"
#include "mainwindow/servers/TTreeRefresh.h"
#include "support/IPrompt.h"

#include <QAction>

TFolderCommands::TFolderCommands(const TGuiServices& services, TTreeRefresh& refresh, QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_refresh(refresh)
{
    TServerTreeView& tree = services.Selection.Tree();
    connect(&tree, &TServerTreeView::moveRequested, this, &TFolderCommands::TreeViewRDPDragDrop);
    connect(services.Actions.acFullExpand, &QAction::triggered, &tree, &TServerTreeView::FullExpand);
    connect(services.Actions.acFullCollapse, &QAction::triggered, &tree, &TServerTreeView::FullCollapse);
}

void TFolderCommands::TreeViewRDPDragDrop(const QModelIndex& dragged, const QModelIndex& target)
{
    TAppCore& core = m_services.Core;
    // With no connection list loaded there is nothing to plan against.
    if (!core.List)
        return;
    const auto move = TTreeMove::Plan(core.Tree, *core.List, dragged, target, core.ConnectionRootFolder());
    // An empty plan means the drop is not a valid move, so no question is asked.
    if (!move || !m_services.Prompt.Confirm(QStringLiteral("Confirm Move"), move->Question))
        return;
    const TStatus moved = move->Execute();
    // On failure the error is shown and the tree is not refreshed.
    if (!moved) {
        m_services.Prompt.ShowMessage(moved.error(), IPrompt::Kind::Error);
        return;
    }
    core.NoteFilesChanged();
    m_refresh.RefreshConnections();
}
