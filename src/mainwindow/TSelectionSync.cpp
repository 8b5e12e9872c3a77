/*
 * Keeps the server tree, the overview and the log in step. A change of the tree's current node can
 * set the overview's filter text and shows the selected element there; a row picked in the
 * overview, or a log line with a level, selects that server's node in the tree. That reverse
 * direction works only while the core is ready, not closing, and AutoselectServer is on.
 */
#include "mainwindow/TSelectionSync.h"

#include "core/TAppCore.h"
#include "mainwindow/TServerSelection.h"
#include "mainwindow/log/TLogView.h"
#include "mainwindow/overview/TFrameOverview.h"

#include <QLineEdit>
#include <QTabWidget>

TSelectionSync::TSelectionSync(const TGuiServices& services, TFrameOverview& overview, TLogView& log, QTabWidget& pages,
                               std::function<bool()> splashShowing, QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_overview(overview)
    , m_pages(pages)
    , m_splashShowing(std::move(splashShowing))
{
    connect(&services.Selection, &TServerSelection::currentChanged, this, &TSelectionSync::TreeViewRDPChange);
    connect(&overview, &TFrameOverview::rowSelected, this, &TSelectionSync::FrameOverviewListViewOverviewFilterChange);
    connect(&log, &TLogView::rowSelected, this, &TSelectionSync::ListViewLogChange);
}

bool TSelectionSync::following() const
{
    const TAppCore& core = m_services.Core;
    return core.Ready() && !core.Closing() && core.Options.AutoselectServer;
}

void TSelectionSync::TreeViewRDPChange(const QModelIndex& current)
{
    if (!current.isValid())
        return;
    const TAppCore& core = m_services.Core;
    if (core.Options.AutoFilter) {
        const TQVRDElement* e = m_services.Selection.GetSelectedElement();
        // With AutoFilterFolder off and an element selected, the filter is that element's RDP file
        // name; otherwise, for a folder node or with the option on, it is the node's folder below
        // the connection root.
        m_overview.FilterBox().setText(e && !core.Options.AutoFilterFolder
                                           ? e->RdpFile().FileName
                                           : core.Tree.GetNodeFolder(current, core.ConnectionRootFolder()));
    }
    ShowOverviewItem();
}

void TSelectionSync::ShowOverviewItem()
{
    if (const TQVRDElement* e = m_services.Selection.GetSelectedElement())
        m_overview.ShowItem(e);
}

void TSelectionSync::FrameOverviewListViewOverviewFilterChange(TQVRDElement* element)
{
    // Also ignored while the splash shows, while a page other than the overview is current, or for
    // a null element.
    if (!following() || m_splashShowing() || m_pages.currentWidget() != &m_overview || !element)
        return;
    m_services.Selection.SelectServerNode(element);
}

void TSelectionSync::ListViewLogChange(const QString& server, bool hasLevel)
{
    if (following() && hasLevel)
        m_services.Selection.SelectServerNode(m_services.Core.List->FindByName(server));
}
