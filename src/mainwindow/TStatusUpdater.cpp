/*
 * Keeps the command actions, the window title, the two status-bar panels (connect time and file
 * path), the Save button and the tray hint in step with the tree selection and the sessions. A
 * selection change runs both `UpdateStatus` and `showSelection`; element events and tree data
 * changes refresh only the title and path. `UpdateStatus` fills a `TSelectionState`, lets
 * `TCommandStates::For` derive every enabled state, and queues `updateFollowers` at most once per
 * event-loop turn through `m_followersPending`. Every step does nothing before the core is ready
 * or once it is closing.
 */
#include "mainwindow/TStatusUpdater.h"

#include "core/TAppCore.h"
#include "core/TCommandStates.h"
#include "mainwindow/TMainActions.h"
#include "mainwindow/TServerSelection.h"
#include "mainwindow/widgets/TTrayIcon.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QStatusBar>

#include <utility>

TStatusUpdater::TStatusUpdater(const TGuiServices& services, QMainWindow& window, TTrayIcon& tray,
                               QPushButton& saveButton, QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_window(window)
    , m_tray(tray)
    , m_saveButton(saveButton)
    , m_connectTime(new QLabel)
    , m_path(new QLabel)
{
    m_connectTime->setMinimumWidth(250);
    window.statusBar()->addWidget(m_connectTime);
    // Stretch factor 1 gives the path panel the bar's remaining width.
    window.statusBar()->addWidget(m_path, 1);
    // Hidden until `UpdateStatus` finds `ConnectTimeVisible` set.
    m_connectTime->hide();
    // The slot takes no index; both steps re-read the selection themselves.
    connect(&services.Selection, &TServerSelection::currentChanged, this, &TStatusUpdater::TreeViewRDPChange);
    // The title and the path follow a renamed or moved connection, and a caption made anew.
    connect(&services.Core.Events, &TConnectionEvents::elementChanged, this, &TStatusUpdater::showSelection);
    connect(&services.Core.Tree, &QAbstractItemModel::dataChanged, this, &TStatusUpdater::showSelection);
}

void TStatusUpdater::TreeViewRDPChange()
{
    // The commands follow every change, also to no selection at all.
    UpdateStatus();
    showSelection();
}

void TStatusUpdater::showSelection()
{
    const TAppCore& core = m_services.Core;
    if (!core.Ready() || core.Closing())
        return;
    const QString product = core.AppInfo.ProductName();
    const QModelIndex current = m_services.Selection.CurrentNode();
    // With nothing selected, the title is just the product name and the path panel is emptied.
    if (!current.isValid()) {
        m_window.setWindowTitle(product);
        m_path->clear();
        return;
    }
    // For a node captioned "web01" the title becomes "web01 - " followed by the product name. A
    // folder node shows its caption too, but its path stays empty because it has no element.
    m_window.setWindowTitle(current.data().toString() + QStringLiteral(" - ") + product);
    const TQVRDElement* e = m_services.Selection.GetSelectedElement();
    m_path->setText(e ? e->RdpFile().FileName : QString());
}

void TStatusUpdater::UpdateStatus()
{
    TAppCore& core = m_services.Core;
    if (!core.Ready() || core.Closing())
        return;
    const QModelIndex current = m_services.Selection.CurrentNode();
    TQVRDElement* e = m_services.Selection.GetSelectedElement();
    TSelectionState selection;
    selection.NodeSelected = current.isValid();
    selection.HasElement = e != nullptr;
    // Children are counted in the core tree model, so this relies on the selection's index coming
    // from that model.
    selection.HasChildren = current.isValid() && core.Tree.rowCount(current) > 0;
    if (e) {
        selection.Connected = e->Connected;
        selection.Connecting = e->Connecting;
        selection.ConnectTimeText = e->ConnectTimeText;
        // Favourite when the favourites list has a row for this element.
        selection.IsFavorite = core.Favorites.RowOf(*e) >= 0;
    }
    const TCommandStates states = TCommandStates::For(selection);
    const TMainActions& a = m_services.Actions;
    const std::pair<QAction*, bool> enabled[] = {
        {a.acServerConnect, states.ServerConnect},
        {a.acServerDisconnect, states.ServerDisconnect},
        {a.acSessionScreenshot, states.ServerDisconnect},
        {a.acServerConnectNewWindow, states.ServerConnectNewWindow},
        {a.acServerDel, states.ServerDel},
        {a.acServerEdit, states.ServerEdit},
        {a.acServerDuplicate, states.ServerDuplicate},
        {a.acGroupDel, states.GroupDel},
        {a.acGroupRen, states.GroupRen},
        {a.acServerRunGroup, states.ServerRunGroup},
        {a.acFavAdd, states.FavAdd},
        {a.acFavRemove, states.FavRemove},
    };
    for (const auto& [action, on] : enabled)
        action->setEnabled(on && action->property("available").toBool());
    // Save needs a selected connection whose file exists on disk.
    m_saveButton.setEnabled(e && QFileInfo::exists(e->RdpFile().FileName));
    // Run after every session event: the connection's row shows its state and connect time.
    if (e)
        Q_EMIT core.Events.stateChanged(e);
    m_connectTime->setVisible(states.ConnectTimeVisible);
    m_connectTime->setText(states.ConnectTimeText);
    // The status bar's visibility is only changed while the window is shown.
    if (m_window.isVisible())
        m_window.statusBar()->setVisible(!core.Options.HideStatusbar);
    // What walks every connection (the tray's count, the lists that follow) runs once per turn of the event
    // loop: a command that connects ten servers updates the status thirty times.
    if (!std::exchange(m_followersPending, true))
        QMetaObject::invokeMethod(this, &TStatusUpdater::updateFollowers, Qt::QueuedConnection);
}

void TStatusUpdater::updateFollowers()
{
    // Cleared first so that any `UpdateStatus` after this point, including one run by a
    // `statusUpdated` handler, can queue the next pass.
    m_followersPending = false;
    const TAppCore& core = m_services.Core;
    // Without a list there is no connected count, so the tray and the followers are left as they
    // are.
    if (!core.Ready() || core.Closing() || !core.List)
        return;
    m_tray.SetHint(TCommandStates::TrayHint(core.AppInfo.ProductName(), core.List->ConnectedCount()));
    Q_EMIT statusUpdated();
}

QString TStatusUpdater::ConnectTimePanelText() const
{
    return m_connectTime->text();
}

bool TStatusUpdater::ConnectTimePanelVisible() const
{
    // `isHidden` reports the panel's own flag, so the answer holds even while the window itself is
    // not shown.
    return !m_connectTime->isHidden();
}

QString TStatusUpdater::PathPanelText() const
{
    return m_path->text();
}
