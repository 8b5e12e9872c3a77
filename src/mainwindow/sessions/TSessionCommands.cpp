#include "mainwindow/sessions/TSessionCommands.h"

#include "core/TAppCore.h"
#include "mainwindow/TMainActions.h"
#include "mainwindow/TServerSelection.h"
#include "mainwindow/log/TLogView.h"
#include "mainwindow/overview/TFrameOverview.h"
#include "mainwindow/servers/TServerSearch.h"
#include "mainwindow/servers/TServerTreeView.h"

#include <QAction>

TSessionCommands::TSessionCommands(const TGuiServices& services, TServerSearch& search, TFrameOverview& overview,
                                   TLogView& log, QObject* parent)
    : QObject(parent)
    , m_services(services)
{
    TServerTreeView& tree = services.Selection.Tree();
    TMainActions& a = services.Actions;
    // A disabled command ignores trigger(): the key and mouse requests below need no test of their own.
    connect(&tree, &TServerTreeView::connectRequested, a.acServerConnect, &QAction::trigger);
    connect(&search, &TServerSearch::connectRequested, a.acServerConnect, &QAction::trigger);
    connect(&tree, &QAbstractItemView::doubleClicked, a.acServerConnectToggle, [&a](const QModelIndex& index) {
        if (TServerTreeModel::IsServerNode(index))
            a.acServerConnectToggle->trigger();
    });
    connect(&overview, &TFrameOverview::rowActivated, this, &TSessionCommands::SelectAndConnectOrShow);
    connect(&log, &TLogView::rowActivated, this, &TSessionCommands::ListViewLogDblClick);
}

void TSessionCommands::SelectAndConnectOrShow(const TQVRDElement* element)
{
    if (!m_services.Selection.SelectServerNode(element))
        return;
    m_services.Selection.FocusServerTree();
    m_services.Actions.acServerConnectToggle->trigger();
}

void TSessionCommands::ListViewLogDblClick(const QString& server)
{
    if (!server.isEmpty() && m_services.Core.List &&
        m_services.Selection.SelectServerNode(m_services.Core.List->FindByName(server)))
        m_services.Actions.acServerConnect->trigger();
}
